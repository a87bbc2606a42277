// Parsing scripts.
#include "hosts/desktop/script/Script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace host {

namespace {
// Turns script text into a list of commands, checking everything before any of it can run. Each
// line loses its comment and outer blanks, its first word picks the command, and the arguments are
// checked and stored in the fields that command uses. The script-level pass then checks where the
// run settings stand, which a single line cannot tell. The first fault stops the parse with the
// script's name and line number. The number helpers here accept only text that is consumed to its
// end and gives a finite value.
bool toNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// A whole, non-negative number of frames.
bool toFrames(const std::string& text, long& frames) {
    double n = 0;
    // Going through a double lets "1e3" stand for 1000 while 2.5 is refused. The limit of 1e9
    // keeps the cast in range even where long has 32 bits.
    if (!toNumber(text, n) || n < 0 || n != std::floor(n) || n > 1e9) return false;
    frames = static_cast<long>(n);
    return true;
}

bool hasExtension(const std::string& name, const char* extension) {
    const std::string tail(extension);
    // The name must be longer than the extension, so ".png" alone is refused. Case counts: ".PNG"
    // does not match.
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// The line without its comment and surrounding blanks.
std::string content(const std::string& line) {
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        // A # starts a comment only at the beginning or after a blank, so a node name such as
        // Item#3 stays whole.
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            end = i;
            break;
        }
    }
    const size_t first = line.find_first_not_of(" \t\r");
    // Covers blank lines and lines that are all comment. It also returns whenever end is 0, so end
    // - 1 below cannot wrap around.
    if (first == std::string::npos || first >= end) return "";
    const size_t last = line.find_last_not_of(" \t\r", end - 1);
    return line.substr(first, last - first + 1);
}

// Parses one command; false with `what` naming the fault.
bool parseCommand(const std::string& line, ScriptCommand& c, std::string& what) {
    std::istringstream in(line);
    // The line must hold at least one word, since words[0] is read unchecked; parseScript skips
    // empty lines before calling.
    std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    // The arguments as written, with the blanks between words kept, for names and paths that
    // contain spaces. It relies on the line being trimmed, so that the verb starts at position 0.
    auto rest = [&]() {
        const size_t at = line.find_first_not_of(" \t", verb.size());
        return at == std::string::npos ? std::string() : line.substr(at);
    };
    if (verb == "wait") {
        if (args != 1 || !toFrames(words[1], c.frames)) {
            what = "wait wants a whole number of frames";
            return false;
        }
        c.kind = ScriptCommand::Kind::Wait;
    } else if (verb == "wait-for") {
        // A number as the last word is the limit; the name is what comes before it, blanks and all.
        c.kind = ScriptCommand::Kind::WaitFor;
        c.text = rest();
        c.frames = ScriptCommand::kDefaultWaitFrames;
        bool ok = args >= 1;
        double n = 0;
        // Needs two arguments, so in "wait-for 90" the 90 is the node's name. A last word that is
        // a number but no whole count, as in "wait-for Door 2.5", is a fault and not part of the
        // name.
        if (args >= 2 && toNumber(words.back(), n)) {
            ok = toFrames(words.back(), c.frames);
            // Cuts the limit and the blanks before it off the name. For "Big Door 90" the search
            // starts at index 8, the last name character is at 7, and erasing from 8 leaves "Big
            // Door".
            const size_t nameEnd = c.text.find_last_not_of(" \t", c.text.size() - words.back().size() - 1);
            c.text.erase(nameEnd + 1);
        }
        if (!ok) {
            what = "wait-for wants a node name and, after it, a limit in frames";
            return false;
        }
    } else if (verb == "seconds") {
        if (args != 1 || !toNumber(words[1], c.seconds) || c.seconds < 0 || c.seconds > 1e7) {
            what = "seconds wants a number of seconds";
            return false;
        }
        c.kind = ScriptCommand::Kind::Seconds;
    } else if (verb == "swipe") {
        static const struct {
            const char* name;
            engine::Vec2 direction;
        } kDirections[] = {{"up", {0, 1}}, {"down", {0, -1}}, {"left", {-1, 0}}, {"right", {1, 0}}};
        c.kind = ScriptCommand::Kind::Drag;
        c.fromCentre = true;
        bool known = false;
        for (const auto& d : kDirections) {
            if (args == 1 && words[1] == d.name) {
                // Here the field holds an offset from the centre and not a point: left gives
                // (-200, 0). The flag fromCentre tells the two kinds of drag apart.
                c.to = d.direction * 200;
                known = true;
            }
        }
        if (!known) {
            what = "swipe wants up, down, left or right";
            return false;
        }
    } else if (verb == "drag") {
        double v[4];
        if (args != 4 || !toNumber(words[1], v[0]) || !toNumber(words[2], v[1]) || !toNumber(words[3], v[2]) ||
            !toNumber(words[4], v[3])) {
            what = "drag wants X1 Y1 X2 Y2";
            return false;
        }
        c.kind = ScriptCommand::Kind::Drag;
        c.from = engine::Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
        c.to = engine::Vec2(static_cast<float>(v[2]), static_cast<float>(v[3]));
    } else if (verb == "tap") {
        double x = 0, y = 0;
        // Two numbers make a point; anything else with an argument is a name, so "tap 5" and "tap
        // 3 Door" both look for nodes.
        if (args == 2 && toNumber(words[1], x) && toNumber(words[2], y)) {
            c.kind = ScriptCommand::Kind::TapPoint;
            c.from = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        } else if (args >= 1) {
            c.kind = ScriptCommand::Kind::TapName;
            c.text = rest();
        } else {
            what = "tap wants X Y or a node name";
            return false;
        }
    } else if (verb == "key") {
        // One word after the verb is a whole press of the key, while down or up before it gives a
        // single key event.
        if (args == 1 && words[1] == "back") {
            c.kind = ScriptCommand::Kind::KeyBack;
        } else if (args == 2 && (words[1] == "down" || words[1] == "up") && words[2] == "back") {
            c.kind = ScriptCommand::Kind::Key;
            c.pressed = words[1] == "down";
        } else {
            what = "key knows only back";
            return false;
        }
    } else if (verb == "screenshot") {
        c.kind = ScriptCommand::Kind::Screenshot;
        c.text = rest();
        // A missing file name is caught here too, as empty text has no extension.
        if (!hasExtension(c.text, ".png") && !hasExtension(c.text, ".jpg")) {
            what = "screenshot wants a file name ending in .png or .jpg";
            return false;
        }
    } else if (verb == "dump") {
        c.kind = ScriptCommand::Kind::Dump;
        c.text = rest();
        if (c.text.empty()) {
            what = "dump wants a file name";
            return false;
        }
    } else if (verb == "clock") {
        // The plus sign is required and is removed before the number is read. The length test
        // refuses a lone "+", and the sign test after it refuses "+-5".
        if (args != 1 || words[1].size() < 2 || words[1][0] != '+' || !toNumber(words[1].substr(1), c.seconds) ||
            c.seconds < 0) {
            what = "clock wants +SECONDS";
            return false;
        }
        c.kind = ScriptCommand::Kind::Clock;
    } else if (verb == "touch") {
        static const char* const kPhases[] = {"down", "move", "up"};
        double x = 0, y = 0;
        c.kind = ScriptCommand::Kind::Touch;
        // Minus one marks an unknown phase. A phase is set only when there are three arguments, so
        // once the test below gets past it, words[2] and words[3] exist.
        c.phase = -1;
        for (int p = 0; p < 3; ++p) {
            if (args == 3 && words[1] == kPhases[p]) c.phase = p;
        }
        if (c.phase < 0 || !toNumber(words[2], x) || !toNumber(words[3], y)) {
            what = "touch wants down, move or up and then X Y";
            return false;
        }
        c.from = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    } else if (verb == "gold") {
        // The amount travels in the frames field and is parsed as a frame count, so it must be
        // whole and not negative.
        if (args != 1 || words[1].size() < 2 || words[1][0] != '+' || !toFrames(words[1].substr(1), c.frames) ||
            c.frames > 1000000000) {
            what = "gold wants +N";
            return false;
        }
        c.kind = ScriptCommand::Kind::Gold;
    } else if (verb == "map-dialog") {
        double choice = 0;
        // The kind goes into frames and the choice into seed. The upper bound is 2^32 - 1, the
        // largest value that fits an unsigned long of 32 bits.
        if (args != 2 || !toFrames(words[1], c.frames) || c.frames > 5 || !toNumber(words[2], choice) || choice < 0 ||
            choice != std::floor(choice) || choice > 4294967295.0) {
            what = "map-dialog wants a kind from 0 to 5 and a choice from 0 to 4294967295";
            return false;
        }
        c.kind = ScriptCommand::Kind::MapDialog;
        c.seed = static_cast<unsigned long>(choice);
    } else if (verb == "play-on") {
        if (args != 0) {
            what = "play-on takes nothing";
            return false;
        }
        c.kind = ScriptCommand::Kind::PlayOn;
    } else if (verb == "background" || verb == "foreground") {
        if (args != 0) {
            what = verb + " takes nothing";
            return false;
        }
        c.kind = verb == "background" ? ScriptCommand::Kind::Background : ScriptCommand::Kind::Foreground;
    } else if (verb == "frame") {
        long w = 0, h = 0;
        // Splits at the first x: "1280x720" splits at index 4 into 1280 and 720. A missing half,
        // as in "1280x", fails because an empty text is no number.
        const size_t x = args == 1 ? words[1].find('x') : std::string::npos;
        if (x == std::string::npos || !toFrames(words[1].substr(0, x), w) || !toFrames(words[1].substr(x + 1), h) ||
            w <= 0 || h <= 0 || w > 8192 || h > 8192) {
            what = "frame wants WIDTHxHEIGHT in pixels";
            return false;
        }
        c.kind = ScriptCommand::Kind::Frame;
        c.from = engine::Vec2(static_cast<float>(w), static_cast<float>(h));
    } else if (verb == "level") {
        // The level is kept in the frames field, and the range is checked here so that a bad level
        // stops the script before it runs.
        if (args != 1 || !toFrames(words[1], c.frames) || c.frames < 1 || c.frames > 100) {
            what = "level wants a level from 1 to 100";
            return false;
        }
        c.kind = ScriptCommand::Kind::Level;
    } else if (verb == "seed") {
        double n = 0;
        // Read as a double so that the sign, the fraction and the range can all be checked before
        // the cast to an unsigned type.
        if (args != 1 || !toNumber(words[1], n) || n < 0 || n != std::floor(n) || n > 4294967295.0) {
            what = "seed wants a whole number from 0 to 4294967295";
            return false;
        }
        c.kind = ScriptCommand::Kind::Seed;
        c.seed = static_cast<unsigned long>(n);
    } else if (verb == "start-clock") {
        c.kind = ScriptCommand::Kind::StartClock;
        // Only an empty time is refused at this point; the text is passed on as written, blanks
        // included, because a date and time may be two words.
        c.text = rest();
        if (c.text.empty()) {
            what = "start-clock wants a date and time";
            return false;
        }
    } else if (verb == "quit") {
        if (args != 0) {
            what = "quit takes nothing";
            return false;
        }
        c.kind = ScriptCommand::Kind::Quit;
    } else {
        what = "unknown command \"" + verb + "\"";
        return false;
    }
    return true;
}
}  // namespace

bool parseScript(const std::string& text, const std::string& name, Script& out, std::string& error) {
    // The output is reset first, so a Script can be reused. After a failure it holds the commands
    // that came before the faulty line.
    out.name = name;
    out.commands.clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    const std::string kByteOrderMark = "\xEF\xBB\xBF";
    // The mark is dropped before splitting, since it would otherwise stick to the first word and
    // make it an unknown command. A text shorter than the mark simply compares unequal.
    std::istringstream lines(
        text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    bool started = false;  // a command other than a run setting has come
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted as well, so the numbers in errors match what an
        // editor shows.
        ++number;
        const std::string command = content(line);
        if (command.empty()) continue;
        ScriptCommand c;
        c.line = number;
        std::string what;
        if (!parseCommand(command, c, what)) {
            error = name + ":" + std::to_string(number) + ": " + what;
            return false;
        }
        const bool setting = c.kind == ScriptCommand::Kind::Seed || c.kind == ScriptCommand::Kind::StartClock;
        // The lookup sees only earlier commands, because this one is added at the end of the loop.
        // A second seed is therefore refused, and so is a first seed that comes after a wait.
        if (setting && (started || out.setting(c.kind))) {
            error = name + ":" + std::to_string(number) + ": " +
                    (c.kind == ScriptCommand::Kind::Seed ? "seed" : "start-clock") +
                    " belongs once before every other command";
            return false;
        }
        // A frame does not count as a start, so "frame 800x600" may come before "seed 5". Once a
        // wait or other command has come, further frames are resizes during the run and may
        // repeat.
        if (!setting && c.kind != ScriptCommand::Kind::Frame) started = true;
        if (c.kind == ScriptCommand::Kind::Frame && !started) {
            // Before anything else a frame is the size the run starts at, given once.
            if (out.setting(c.kind)) {
                error = name + ":" + std::to_string(number) + ": the starting frame is given twice";
                return false;
            }
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

// Searches only the leading run of settings and stops at the first other command, so a resize
// later in the script is not mistaken for the starting frame. The pointer leads into the commands
// vector and is valid only until that vector changes.
const ScriptCommand* Script::setting(ScriptCommand::Kind kind) const {
    for (const ScriptCommand& c : commands) {
        if (c.kind == kind) return &c;
        const bool isSetting = c.kind == ScriptCommand::Kind::Seed || c.kind == ScriptCommand::Kind::StartClock ||
                               c.kind == ScriptCommand::Kind::Frame;
        if (!isSetting) break;
    }
    return nullptr;
}

// Reads the whole file and parses it, with the path as the script's name, so that faults are
// reported as the path, the line and the problem. When the file cannot be opened, the output is
// left as it was.
bool loadScript(const std::string& path, Script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseScript(text, path, out, error);
}

}  // namespace host
