// What the checker tells: a line a level on the console, and the page of every level with the plot
// of the difficulty curve (docs/levels.md and docs/levels.svg).
#pragma once

#include <string>
#include <vector>

#include "tools/level-checker/CheckerOptions.h"
#include "tools/level-checker/LevelCheck.h"

class LevelReport {
public:
    // One level's result in a line: its limit and goals, how often the bot and random swipes won,
    // the medians and the stars.
    static std::string line(const LevelCheckResult& result);
    // The page: how it was made, the plot, the table and what stands out. `plotName` is the
    // plot's file name beside the page; `replayNote` says what the replays on screen showed.
    static std::string page(const std::vector<LevelCheckResult>& results, const CheckerOptions& options,
                            const std::string& plotName, const std::string& replayNote);
    // Win rates (the bot's and random swipes') and median moves per level, as an SVG picture.
    static std::string plot(const std::vector<LevelCheckResult>& results);
    // Writes `text` to `path`; false with `error` naming the file.
    static bool writeFile(const std::string& path, const std::string& text, std::string& error);
};
