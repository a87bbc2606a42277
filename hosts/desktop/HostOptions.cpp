// Parsing the command line of merge-meadow.
#include "hosts/desktop/HostOptions.h"

#include <cstdlib>

namespace host {

namespace {
// Turns the command line into a HostOptions, and supplies the usage text and the default language.
// parseHostOptions walks the arguments once, fetching values through a local lambda and checking
// numbers with parseLong. It stops at the first mistake with a message in `error`, leaving the
// options read so far in place. languageOfLocale serves both --lang and the environment lookup,
// which differ in how they treat a name it cannot reduce to a short code.
bool parseLong(const std::string& text, long& value) {
    // strtol would leave `end` on the terminator of an empty text, which would then pass as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up: "12" passes, while "12x" stops at the x and fails. `value`
    // is written even then, so callers test the result first.
    return end && *end == '\0';
}
}  // namespace

// `assetFolder` is the folder found on this machine, shown after the default; when empty, that
// part is left out.
std::string hostUsage(const std::string& assetFolder) {
    return "Usage: merge-meadow [options]\n"
           "  --headless          run without a window, 1/60 s per frame, as fast as possible\n"
           "  --fast              run headless as fast as possible: frames in which only motion happens are\n"
           "                      joined, and nothing is drawn but screenshots; the game plays the same\n"
           "  --frames N          stop after N frames (a headless run without a script stops after 600)\n"
           "  --frame WxH         frame size in pixels (default 480x800)\n"
           "  --assets DIR        asset folder (default: \"assets\" beside the program, else the data folder\n"
           "                      of the prefix it is installed in, else the build's copy" +
           (assetFolder.empty() ? std::string() : "; here " + assetFolder) +
           ")\n"
           "  --data-dir DIR      writable folder (default: $XDG_DATA_HOME/merge-meadow)\n"
           "  --clock TIME        start the calendar at TIME (\"2026-12-31 23:59:50\", local time, or with\n"
           "                      \"Z\" or \"+08:00\" for a fixed zone); it then runs with game time\n"
           "  --seed N            seed the game's random generator with N (0 to 4294967295)\n"
           "  --script FILE       run the commands of FILE, one a line (see the README):\n"
           "                        wait FRAMES, seconds S, swipe up|down|left|right, drag X1 Y1 X2 Y2,\n"
           "                        tap X Y, tap NAME, wait-for NAME [FRAMES], key back,\n"
           "                        screenshot FILE.png, dump FILE.json, clock +SECONDS, quit; and, as\n"
           "                        --record writes them: touch down|move|up X Y, key down|up back,\n"
           "                        background, foreground, frame WxH, level N, gold +N, play-on, and\n"
           "                        first seed N and start-clock TIME\n"
           "  --record FILE       write what the player does (touches, keys, trips to the background, moves\n"
           "                      of the calendar) with the seed and the calendar's start, as a script\n"
           "                      that --script FILE plays again on a fresh data folder\n"
           "  --monkey N          play N random events headless, checking the game after each one\n"
           "  --relaunch N        with --monkey: about every N events end the game at a random moment, killed\n"
           "                      or closed, and launch it again on the same data folder, checking that what\n"
           "                      was last seen comes back (board, score, bests, gold, silver, energy, levels)\n"
           "  --level N           open campaign level N (1 to 100) as soon as the title is ready\n"
           "  --preview LAYOUT    show only the layout file LAYOUT (an asset name), for content authors\n"
           "  --screenshot FILE   save a picture of the last frame as FILE (.png or .jpg) when the run ends\n"
           "  --lang CODE         the language of the texts: en or fr (default: the locale's, from LC_ALL,\n"
           "                      LC_MESSAGES or LANG; English for any other)\n"
           "  --help              this text\n";
}

// Reduces a locale name to its lower-case language: "fr_FR.UTF-8" gives "fr", and "C.UTF-8" gives
// "en". A character other than a letter before the first separator gives an empty string. The
// length is left to the callers.
std::string languageOfLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "en";
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        if (c < 'a' || c > 'z') {
            if (c < 'A' || c > 'Z') return "";
            c = static_cast<char>(c - 'A' + 'a');
        }
        code += c;
    }
    return code;
}

// The first variable that is set and not empty decides, in the order the C library gives them. If
// its value yields no two- or three-letter code the answer is "en", without trying the next
// variable.
std::string languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            const std::string code = languageOfLocale(value);
            return code.size() >= 2 && code.size() <= 3 ? code : "en";
        }
    }
    return "en";
}

// An option given twice keeps its last value. --help does not end the parsing, so a bad option
// after it still fails.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A word starting with "--" is the next option, not this one's value.
        auto value = [&](std::string& out) {
            // A single dash is let through, so "--frames -5" reaches the range check and gets that
            // option's own message. An empty argument also counts as a value.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop's index too, so the value is not read again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
            // Nothing here sets headless back to false, so the order of --fast, --monkey and
            // --headless does not matter.
            o.headless = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseLong(v, n) || n < 0) {
                error = "--frames wants a whole number of frames, not \"" + v + "\"";
                return false;
            }
            o.frames = n;
        } else if (a == "--frame") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long w = 0, h = 0;
            // For "480x800" the x is at 3, giving "480" and "800". The npos test must come first,
            // since substr(x + 1) would wrap round to the whole text. A missing side, as in
            // "480x", is an empty text and fails in parseLong. The upper limit also keeps both
            // casts to int exact.
            if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) || w <= 0 ||
                h <= 0 || w > 8192 || h > 8192) {
                error = "--frame wants WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return false;
            }
            o.frameWidth = static_cast<int>(w);
            o.frameHeight = static_cast<int>(h);
            // Lets the host tell a size asked for from the default one, even when the two are
            // equal.
            o.frameGiven = true;
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--clock") {
            if (!value(v)) return false;
            o.clock = parseClockSetting(v);
            // A failed parse leaves the clock unset, the same state as when the option is not
            // given.
            if (!o.clock) {
                error = "--clock wants a date and time such as \"2026-12-31 23:59:50\", not \"" + v + "\"";
                return false;
            }
        } else if (a == "--seed") {
            long n = 0;
            if (!value(v)) return false;
            // The limit is the largest 32-bit value, so the cast below loses nothing.
            if (!parseLong(v, n) || n < 0 || n > 4294967295L) {
                error = "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
                return false;
            }
            o.seed = static_cast<uint32_t>(n);
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return false;
            // An empty argument gets past the lambda, as from an unset shell variable in quotes,
            // so it is refused here.
            if (o.scriptPath.empty()) {
                error = "--script needs a file";
                return false;
            }
        } else if (a == "--lang") {
            if (!value(v)) return false;
            const std::string code = languageOfLocale(v);
            // Comparing with the input accepts a bare lower-case code and nothing else: "fr_FR"
            // gives "fr" and "C" gives "en", both different from what was typed, so both are
            // refused. Whether texts exist for the language is not checked here.
            if (code.size() < 2 || code.size() > 3 || code != v) {
                error = "--lang wants a language code such as fr or en, not \"" + v + "\"";
                return false;
            }
            o.language = code;
        } else if (a == "--record") {
            if (!value(o.recordPath)) return false;
            if (o.recordPath.empty()) {
                error = "--record needs a file";
                return false;
            }
        } else if (a == "--monkey") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseLong(v, n) || n < 0) {
                error = "--monkey wants a number of events, not \"" + v + "\"";
                return false;
            }
            o.monkeyEvents = n;
            o.headless = true;
        } else if (a == "--relaunch") {
            long n = 0;
            if (!value(v)) return false;
            // Zero is refused here, unlike for --monkey, because it is the distance between
            // relaunches.
            if (!parseLong(v, n) || n < 1) {
                error = "--relaunch wants a number of events of 1 or more, not \"" + v + "\"";
                return false;
            }
            o.relaunchEvery = n;
        } else if (a == "--level") {
            long n = 0;
            if (!value(v)) return false;
            if (!parseLong(v, n) || n < 1 || n > 100) {
                error = "--level wants a level from 1 to 100, not \"" + v + "\"";
                return false;
            }
            o.startLevel = static_cast<int>(n);
        } else if (a == "--preview" || a == "--screenshot") {
            // Both options take a required name, so they share a branch; the reference picks the
            // field to fill.
            std::string& target = a == "--preview" ? o.previewLayout : o.screenshotPath;
            if (!value(target)) return false;
            if (target.empty()) {
                error = a + " needs a file";
                return false;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // Tested after the loop so that the two options may come in either order.
    if (o.relaunchEvery && !o.monkeyEvents) {
        error = "--relaunch goes with --monkey";
        return false;
    }
    return true;
}

}  // namespace host
