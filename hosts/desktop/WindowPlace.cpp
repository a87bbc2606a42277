// Keeping the window's size and full-screen state between runs.
#include "hosts/desktop/WindowPlace.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace host {

namespace {
// Turns the window's width, height and full-screen flag into short "key value" text and back, and
// keeps that text in a file in the writable folder. Loading reads the whole file and passes it to
// the parser, which either accepts every line or reports the first problem; a rejected file is
// logged and replaced by a default place. Saving writes the text produced from the current fields.
// The constant below is the largest width or height the parser accepts.
constexpr long kLargest = 16384;

bool readNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    // The end pointer shows where the parse stopped, so "800x" is refused because it stops at the
    // x. A value too large for long is clamped by strtol and then fails the caller's range check.
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0';
}
}  // namespace

std::string WindowPlace::toText() const {
    return "width " + std::to_string(width) + "\nheight " + std::to_string(height) + "\nfullscreen " +
           (fullscreen ? "1" : "0") + "\n";
}

bool WindowPlace::fromText(const std::string& text, WindowPlace& place, std::string& problem) {
    // Lines fill a local copy, so a fault further down leaves the caller's place untouched.
    WindowPlace read;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The file is read in binary, so a CR LF ending leaves its CR here; left in, a blank line
        // would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string key, value, extra;
        long n = 0;
        words >> key >> value;
        // True only for exactly two words with a numeric second, so "width 800 600" is refused. A
        // repeated key is allowed and its last value wins.
        const bool one = !(words >> extra) && readNumber(value, n);
        if (one && (key == "width" || key == "height") && n > 0 && n <= kLargest) {
            (key == "width" ? read.width : read.height) = static_cast<int>(n);
        } else if (one && key == "fullscreen" && (n == 0 || n == 1)) {
            read.fullscreen = n == 1;
        } else {
            problem = "line " + std::to_string(number) + " is not \"width N\", \"height N\" or \"fullscreen 0|1\"";
            return false;
        }
    }
    // Zero means the size was not given. Both may be missing, as in an empty text, but 800 by 0 is
    // no usable size.
    if ((read.width == 0) != (read.height == 0)) {
        problem = "it gives a width without a height or a height without a width";
        return false;
    }
    place = read;
    return true;
}

WindowPlace WindowPlace::load() {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + kFileName;
    std::ifstream in(path, std::ios::binary);
    WindowPlace place;
    if (!in) return place;
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    if (!fromText(text.str(), place, problem)) {
        engine::log("%s: %s; the window opens as it would the first time", path.c_str(), problem.c_str());
        return WindowPlace();
    }
    return place;
}

bool WindowPlace::save() const {
    const std::string text = toText();
    const bool ok =
        engine::FileUtils::getInstance().writeToWritablePath(kFileName, std::vector<uint8_t>(text.begin(), text.end()));
    if (!ok)
        engine::log("cannot keep the window's place in %s%s",
                    engine::FileUtils::getInstance().getWritablePath().c_str(), kFileName);
    return ok;
}

}  // namespace host
