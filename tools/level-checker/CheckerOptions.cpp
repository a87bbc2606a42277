// Parsing the level checker's command line.
#include "tools/level-checker/CheckerOptions.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

// Turns the words of the command line into a CheckerOptions in one pass from left to right,
// stopping at the first bad word with a message. Numbers go through two strict helpers that refuse
// empty text and anything left over after the number, so "12x" fails; limits are left to their
// callers. Words that are not options are read as levels and gathered in the order given. The
// usage text and the count of usable cores stand apart from the parsing and share no state with
// it.
bool parseLong(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}

// strtod also takes "nan" and "inf", so true says only that the whole text was read as a number;
// the caller must test the range.
bool parseDouble(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// "7" or "3-12", within 1 to 100.
bool parseLevels(const std::string& text, std::vector<int>& levels) {
    // Only the first dash splits. "3-12" gives 3 and 12; "3-" leaves an empty second half, which
    // parseLong refuses; "3--5" gives 3 and -5 and fails the order test below.
    const size_t dash = text.find('-');
    long first = 0, last = 0;
    if (dash == std::string::npos) {
        if (!parseLong(text, first)) return false;
        last = first;
    } else if (!parseLong(text.substr(0, dash), first) || !parseLong(text.substr(dash + 1), last)) {
        return false;
    }
    // Together the three tests bound both ends. They come before the first push, so refused text
    // adds nothing to the list, and a number too big for long, which strtol clamps, is refused
    // here too.
    if (first < 1 || last > 100 || first > last) return false;
    for (long n = first; n <= last; ++n) levels.push_back(static_cast<int>(n));
    return true;
}

}  // namespace

// The affinity mask comes first because a process may be held to fewer cores than the machine has.
// If it cannot be read, the hardware count is used, and as that may be 0 when unknown, the result
// is raised to at least 1.
int availableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string checkerUsage() {
    // The defaults and limits are repeated here as plain text. Nothing ties them to CheckerOptions
    // or to the parser, so a change there needs the same change here.
    return "Usage: level-checker [options] [LEVEL | FIRST-LAST ...]\n"
           "Plays campaign levels (all of xml/level.xml unless some are named) with a bot that looks ahead\n"
           "on copies of the board, and with random swipes, on the game's own rules; reports for each level\n"
           "whether it was won within its limits, how often, the median score and steps, and the stars.\n"
           "  --games N          bot games a level (default 100)\n"
           "  --random-games N   random-swipe games a level (default 1000; 0: none)\n"
           "  --show N           print game N of each level move by move (games count from 1)\n"
           "  -j N, --jobs N     threads (default: every core the checker may use)\n"
           "  --pace P           swipes a second on a level with a clock (default 1.5)\n"
           "  --depth D          moves the bot looks at, its first included (default 4)\n"
           "  --samples S        spawns the bot tries for each first move (default 4)\n"
           "  --plays N          play the player's N-th start of a level (default 1, a first try; crowded\n"
           "                     boards of a level started more than 3 times get helping spawns)\n"
           "  --replay N         wins a level replayed through the real screen, headless (default 2; 0: none)\n"
           "  --pictures DIR     save the win dialog of each replay there (levelL-gameN.png)\n"
           "  --assets DIR       content folder (default: the source tree's assets/); given again, the\n"
           "                     folders are searched in the order given\n"
           "  --report FILE.md   write the table of levels there and the plot beside it (FILE.svg)\n"
           "  --trivial-from N   also fail when a level from N on is won by random swipes more than 9\n"
           "                     times in 10\n"
           "  --figures          print the checker's speed as \"figure: NAME VALUE UNIT\" lines\n"
           "  --quiet            no progress lines\n"
           "  --help             this text\n"
           "Exit status: 0 when every level asked about was won at least once (and every replay agreed),\n"
           "1 when one was never won, cannot be read or built, or disagreed on screen, 2 for a bad option.\n";
}

// Fields are written as their words are read, so after a false return the options may be partly
// filled. A repeated option replaces its earlier value, except --assets, which adds a folder.
bool parseCheckerOptions(const std::vector<std::string>& args, CheckerOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        // This reference stays on the option's own word when value() moves i on, so messages still
        // name the option and not its value.
        const std::string& a = args[i];
        std::string v;
        auto value = [&]() {
            // A following word that starts with "--" is taken for the next option: "--games
            // --quiet" lacks a value. A single dash passes, so "-5" reaches the number check and
            // is refused there for its range.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            // Moving i here keeps the outer loop from reading the value again as a level.
            v = args[++i];
            return true;
        };
        // A whole number from `low` to `high` for the option just read.
        auto count = [&](int& out, long low, long high) {
            if (!value()) return false;
            long n = 0;
            // `out` is set only after this test, and since each caller's limits fit an int, the
            // cast below loses nothing.
            if (!parseLong(v, n) || n < low || n > high) {
                error = a + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not \"" + v + "\"";
                return false;
            }
            out = static_cast<int>(n);
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad word later in the line still makes the call
            // fail.
            o.help = true;
        } else if (a == "--games") {
            if (!count(o.games, 1, 1000000)) return false;
        } else if (a == "--random-games") {
            if (!count(o.randomGames, 0, 10000000)) return false;
        } else if (a == "--show") {
            // `show` is an optional and cannot be passed as the int that count() fills, hence the
            // local; it stays unset unless the number is good.
            int n = 0;
            if (!count(n, 1, 1000000)) return false;
            o.show = n;
        } else if (a == "-j" || a == "--jobs") {
            if (!count(o.jobs, 1, 1024)) return false;
        } else if (a == "--pace") {
            if (!value()) return false;
            // Written as a negated "within limits" so that NaN, which fails both comparisons, is
            // refused as well.
            if (!parseDouble(v, o.pace) || !(o.pace >= 0.1 && o.pace <= 20)) {
                error = "--pace wants swipes a second from 0.1 to 20, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--depth") {
            if (!count(o.bot.depth, 1, 6)) return false;
        } else if (a == "--samples") {
            if (!count(o.bot.samples, 1, 64)) return false;
        } else if (a == "--plays") {
            if (!count(o.plays, 1, 1000)) return false;
        } else if (a == "--replay") {
            if (!count(o.replays, 0, 1000)) return false;
        } else if (a == "--pictures") {
            if (!value()) return false;
            o.pictureDir = v;
        } else if (a == "--assets") {
            if (!value()) return false;
            o.assetDirs.push_back(v);
        } else if (a == "--report") {
            if (!value()) return false;
            o.reportPath = v;
        } else if (a == "--trivial-from") {
            int n = 0;
            if (!count(n, 1, 100)) return false;
            o.trivialFrom = n;
        } else if (a == "--figures") {
            o.figures = true;
        } else if (a == "--quiet") {
            // Tested after the known options and before the levels, so "-3" is reported as an
            // unknown option, not as a bad level. An empty word skips this and fails in
            // parseLevels.
            o.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option \"" + a + "\"";
            return false;
        } else if (!parseLevels(a, o.levels)) {
            error = "\"" + a + "\" is not a level (1 to 100) or a range of levels (3-12)";
            return false;
        }
    }
    return true;
}
