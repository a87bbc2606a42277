// Parsing scripts.
#include "hosts/desktop/script/Script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace host {

namespace {
bool toNumber(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// A whole, non-negative number of frames.
bool toFrames(const std::string& text, long& frames) {
    double n = 0;
    if (!toNumber(text, n) || n < 0 || n != std::floor(n) || n > 1e9) return false;
    frames = static_cast<long>(n);
    return true;
}

bool hasExtension(const std::string& name, const char* extension) {
    const std::string tail(extension);
    return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

// The line without its comment and surrounding blanks.
std::string content(const std::string& line) {
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            end = i;
            break;
        }
    }
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || first >= end) return "";
    const size_t last = line.find_last_not_of(" \t\r", end - 1);
    return line.substr(first, last - first + 1);
}

// Parses one command; false with `what` naming the fault.
bool parseCommand(const std::string& line, ScriptCommand& c, std::string& what) {
    std::istringstream in(line);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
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
        if (args >= 2 && toNumber(words.back(), n)) {
            ok = toFrames(words.back(), c.frames);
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
        if (args != 1 || words[1] != "back") {
            what = "key knows only back";
            return false;
        }
        c.kind = ScriptCommand::Kind::KeyBack;
    } else if (verb == "screenshot") {
        c.kind = ScriptCommand::Kind::Screenshot;
        c.text = rest();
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
        if (args != 1 || words[1].size() < 2 || words[1][0] != '+' || !toNumber(words[1].substr(1), c.seconds) ||
            c.seconds < 0) {
            what = "clock wants +SECONDS";
            return false;
        }
        c.kind = ScriptCommand::Kind::Clock;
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
    out.name = name;
    out.commands.clear();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    const std::string kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream lines(
        text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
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
        out.commands.push_back(std::move(c));
    }
    return true;
}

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
