// Keeps the engine's log lines while it lives, instead of printing them: what the game says while
// the checker reads a level or replays a game is told with the level, where it matters.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

class LogCapture {
public:
    explicit LogCapture(std::vector<std::string>& lines) {
        engine::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};
