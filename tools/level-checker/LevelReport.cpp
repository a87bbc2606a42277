// The checker's console lines, its page of levels and the plot.
#include "tools/level-checker/LevelReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Takes a share from 0 to 1 and rounds to whole percent: 0.456 gives "46 %". A rate just under 1
// can therefore show as "100 %".
std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", share * 100);
    return text;
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The unit follows the limit of the built board. A level without a clock shows steps, whatever its
// limit.
std::string usedText(const LevelCheckResult& r) {
    return r.setup.built.limitKind == kLimitTime ? std::to_string(r.stats.medianSeconds) + " s"
                                                 : std::to_string(r.stats.medianSteps) + " steps";
}

// The index is the number of stars, so entry 0 is passed over.
std::string starsText(const LevelStats& s) {
    return std::to_string(s.starWins[1]) + " / " + std::to_string(s.starWins[2]) + " / " +
           std::to_string(s.starWins[3]);
}

std::string thresholds(const BoardState& b) {
    return std::to_string(b.starScores[1]) + " / " + std::to_string(b.starScores[2]) + " / " +
           std::to_string(b.starScores[3]);
}

// A round number at or above `value` for the top of an axis.
int axisTop(int value) {
    const int steps[] = {10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 5000, 10000};
    for (int s : steps) {
        if (value <= s) return s;
    }
    // Past the table the next multiple of 10000 is taken, even from an exact one: 12000 gives
    // 20000, and 20000 gives 30000. Within the table an exact value stays, so 50 gives 50 and 37
    // also gives 50.
    return (value / 10000 + 1) * 10000;
}

// An empty list gives an empty text; the page checks for that itself and writes "none" or drops
// the line.
std::string joinLevels(const std::vector<int>& levels) {
    std::string text;
    for (int level : levels) text += (text.empty() ? "" : ", ") + std::to_string(level);
    return text;
}

}  // namespace

std::string LevelReport::line(const LevelCheckResult& r) {
    // A level that did not load has no stats worth showing, so only its error is told.
    if (!r.loaded) return "level " + std::to_string(r.level) + ": cannot be played: " + r.error;
    const LevelStats& s = r.stats;
    std::ostringstream out;
    out << "level " << r.level << " (" << r.setup.limitText() << ", " << r.setup.goalText() << "): ";
    // The medians are of won games, so without a win they would say nothing; the ways the games
    // were lost are told instead.
    if (s.wins == 0) {
        out << "NEVER WON in " << s.games << " games (stuck " << s.stuck << ", out of steps " << s.outOfSteps
            << ", out of time " << s.outOfTime << ")";
    } else {
        out << "won " << s.wins << " of " << s.games << " (" << percent(s.winRate()) << ")";
        out << ", median " << s.medianMoves << " moves, " << usedText(r) << " used, " << s.medianScore << " points";
        out << ", stars 1/2/3 " << s.starWins[1] << "/" << s.starWins[2] << "/" << s.starWins[3];
    }
    // Left out when no random games were played, so that a missing trial does not read as a rate
    // of 0 %.
    if (s.randomGames > 0) out << "; random swipes win " << percent(s.randomRate());
    // Each warning goes on a further line, so the text can span several lines; it has no newline
    // at its end.
    for (const std::string& w : r.setup.warnings) out << "\n  map warning: " << w;
    return out.str();
}

// Builds the whole page as Markdown in memory: the introduction with the run's options, a table
// row for each level, then the levels that stand out, gathered while the rows are written. The
// plot is only named here; its link must match the name under which the caller saves it.
std::string LevelReport::page(const std::vector<LevelCheckResult>& results, const CheckerOptions& o,
                              const std::string& plotName, const std::string& replayNote) {
    std::ostringstream out;
    out << "# The levels as the level checker plays them\n\n";
    out << "Written by the level checker (`build/tools/level-checker/level-checker --report docs/levels.md`); run it "
           "again after changing a level rather than editing this page. It plays each level on the game's own "
           "rules, built from the real map and record, with a bot that tries every swipe on copies of the board "
           "and looks "
        << o.bot.depth << " moves ahead over " << o.bot.samples
        << " guesses of the next tiles (it cannot see where they will fall), " << o.games
        << " games a level, and with random swipes (among those that slide something), " << o.randomGames
        << " games a level. Each game is a first try at the level (no props, no revive); on a level with a clock "
           "the swipes come at "
        << fixed(o.pace, 1) << " a second. " << replayNote << "\n\n";
    out << "![Win rate and median moves per level](" << plotName << ")\n\n";
    out << "| Level | Board | Goals | Limit | Won by the bot | Won by random swipes | Median moves | Median used | "
           "Median score | Star scores | Bot wins with 1 / 2 / 3 stars | Win scores, quarter – nine tenths |\n";
    // Twelve columns: the heading above, this rule and both kinds of row below must keep the same
    // number of cells.
    out << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    // Filled in the order of the results. A level can be in both `neverWon` and `trivial`, as one
    // is about the bot and the other about random swipes.
    std::vector<int> neverWon, unplayable, trivial;
    for (const LevelCheckResult& r : results) {
        if (!r.loaded) {
            unplayable.push_back(r.level);
            // The error takes the second cell and ten empty ones follow, which keeps the row at
            // twelve.
            out << "| " << r.level << " | cannot be played: " << r.error << " | | | | | | | | | | |\n";
            continue;
        }
        const LevelStats& s = r.stats;
        if (s.wins == 0) neverWon.push_back(r.level);
        if (s.trivial()) trivial.push_back(r.level);
        out << "| " << r.level << " | " << r.setup.featureText() << " | " << r.setup.goalText() << " | "
            << r.setup.limitText() << " | " << percent(s.winRate()) << " | "
            << (s.randomGames > 0 ? percent(s.randomRate()) : "–") << (s.trivial() ? " ⚠" : "") << " | "
            << s.medianMoves << " | " << usedText(r) << " | " << s.medianScore << " | " << thresholds(r.setup.built)
            << " | " << starsText(s) << " | ";
        // The range is made of winning scores, so it needs at least one win.
        if (s.wins > 0) {
            out << s.scoreLow << " – " << s.scoreHigh;
        } else {
            out << "–";
        }
        out << " |\n";
    }
    out << "\nMedians are of the won games. \"Median used\" is what the limit lost: steps, or seconds on a timed "
           "level. ⚠ marks a level that random swipes win more than nine times in ten.\n\n";
    out << "## What stands out\n\n";
    // Written even when there is nothing to name, so the page says outright that the check found
    // none; the line about unplayable levels appears only when there are some.
    out << "- Never won by the bot: " << (neverWon.empty() ? "none" : "levels " + joinLevels(neverWon)) << ".\n";
    if (!unplayable.empty()) out << "- Cannot be played: levels " << joinLevels(unplayable) << ".\n";
    out << "- Won by random swipes more than nine times in ten: "
        << (trivial.empty() ? "none" : "levels " + joinLevels(trivial)) << ".\n";
    return out.str();
}

// Draws one slot for each level, in the order of the results: a bar for the median moves, read on
// the right axis, and two lines for the win rates, read on the left. SVG paints in the order of
// the text, so what is written later lies on top.
std::string LevelReport::plot(const std::vector<LevelCheckResult>& results) {
    std::vector<const LevelCheckResult*> shown;
    for (const LevelCheckResult& r : results) shown.push_back(&r);
    // At least 1, so that the slot width is defined when there are no results.
    const int n = std::max<int>(1, static_cast<int>(shown.size()));
    const double width = 960, height = 380, left = 64, right = 64, top = 48, bottom = 56;
    // The margins leave an area 832 wide and 276 high, from y 48 down to y 324; the axis labels
    // stand in the margins.
    const double plotW = width - left - right, plotH = height - top - bottom;
    // Starts at 1, so the moves axis has a height above zero even when nothing was won; the lowest
    // top is then 10.
    int mostMoves = 1;
    for (const LevelCheckResult* r : shown) mostMoves = std::max(mostMoves, r->loaded ? r->stats.medianMoves : 0);
    const int movesTop = axisTop(mostMoves);
    const double slot = plotW / n;
    // The middle of slot i: with 4 levels a slot is 208 wide and the first middle is at 64 + 104 =
    // 168.
    auto x = [&](int i) { return left + (i + 0.5) * slot; };
    // SVG counts y downwards, hence the 1 - share: a rate of 1 lands at 48, a rate of 0 at 324.
    auto yRate = [&](double share) { return top + plotH * (1 - share); };
    auto yMoves = [&](double moves) { return top + plotH * (1 - moves / movesTop); };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height
        << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg << "<text x=\"" << left
        << "\" y=\"20\" font-size=\"15\" font-weight=\"bold\">Win rate and median moves per "
           "level</text>\n";
    // The grid and the axes: win rate on the left, moves on the right.
    for (int k = 0; k <= 4; ++k) {
        const double y = yRate(k / 4.0);
        svg << "<line x1=\"" << left << "\" y1=\"" << y << "\" x2=\"" << width - right << "\" y2=\"" << y
            << "\" stroke=\"#dddddd\"/>\n";
        svg << "<text x=\"" << left - 8 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">" << k * 25 << " %</text>\n";
        // Both axes share the five grid lines. The moves labels are whole numbers, cut down where
        // the top is not a multiple of 4: a top of 50 gives 0, 12, 25, 37 and 50.
        svg << "<text x=\"" << width - right + 8 << "\" y=\"" << y + 4 << "\">" << movesTop * k / 4 << "</text>\n";
    }
    svg << "<text x=\"16\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(-90 16 " << top + plotH / 2
        << ")\" text-anchor=\"middle\">games won</text>\n";
    svg << "<text x=\"" << width - 14 << "\" y=\"" << top + plotH / 2 << "\" transform=\"rotate(90 " << width - 14
        << " " << top + plotH / 2 << ")\" text-anchor=\"middle\">median moves of a win</text>\n";
    // The more levels, the narrower the slots: at 60 levels one is under 14 wide, too tight for a
    // number under each.
    const int labelEvery = n <= 30 ? 1 : n <= 60 ? 5 : 10;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const LevelCheckResult& r = *shown[static_cast<size_t>(i)];
        // A level without a bar still keeps its slot, so bars, points and numbers stay in line.
        if (r.loaded && r.stats.medianMoves > 0) {
            const double y = yMoves(r.stats.medianMoves);
            // The bar fills the middle 70 % of its slot and reaches from its value down to the
            // bottom axis. A median of 25 under a top of 50 starts at y 186 and is 138 high.
            svg << "<rect x=\"" << x(i) - slot * 0.35 << "\" y=\"" << y << "\" width=\"" << slot * 0.7 << "\" height=\""
                << top + plotH - y << "\" fill=\"#9cc3ec\"/>\n";
        }
        if (i % labelEvery == 0 || r.level % labelEvery == 0) {
            svg << "<text x=\"" << x(i) << "\" y=\"" << top + plotH + 18 << "\" text-anchor=\"middle\">" << r.level
                << "</text>\n";
        }
    }
    svg << "<text x=\"" << left + plotW / 2 << "\" y=\"" << height - 12 << "\" text-anchor=\"middle\">level</text>\n";
    // Draws one player's line and then a dot on each of its levels. The dots also make a lone
    // level visible, since a line through a single point shows nothing.
    auto line = [&](bool bot, const char* colour, const char* dash) {
        svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2.5\"" << dash << " points=\"";
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            const LevelCheckResult& r = *shown[static_cast<size_t>(i)];
            // A skipped level leaves no gap: the line runs straight from the level before it to
            // the one after. The loop for the dots must skip the same levels.
            if (!r.loaded || (!bot && r.stats.randomGames == 0)) continue;
            svg << x(i) << "," << yRate(bot ? r.stats.winRate() : r.stats.randomRate()) << " ";
        }
        svg << "\"/>\n";
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            const LevelCheckResult& r = *shown[static_cast<size_t>(i)];
            if (!r.loaded || (!bot && r.stats.randomGames == 0)) continue;
            svg << "<circle cx=\"" << x(i) << "\" cy=\"" << yRate(bot ? r.stats.winRate() : r.stats.randomRate())
                << "\" r=\"3.5\" fill=\"" << colour << "\"/>\n";
        }
    };
    // The random player goes first, so that the bot's line lies over it where they meet; both lie
    // over the bars.
    line(false, "#8a8a8a", " stroke-dasharray=\"6 4\"");
    line(true, "#2e9d4a", "");
    // The legend.
    const double lx = left + 360;
    svg << "<rect x=\"" << lx << "\" y=\"10\" width=\"14\" height=\"10\" fill=\"#9cc3ec\"/><text x=\"" << lx + 20
        << "\" y=\"20\">median moves</text>\n";
    svg << "<line x1=\"" << lx + 130 << "\" y1=\"15\" x2=\"" << lx + 152 << "\" y2=\"15\" stroke=\"#2e9d4a\" "
        << "stroke-width=\"2.5\"/><text x=\"" << lx + 158 << "\" y=\"20\">won by the bot</text>\n";
    svg << "<line x1=\"" << lx + 280 << "\" y1=\"15\" x2=\"" << lx + 302 << "\" y2=\"15\" stroke=\"#8a8a8a\" "
        << "stroke-width=\"2.5\" stroke-dasharray=\"6 4\"/><text x=\"" << lx + 308
        << "\" y=\"20\">won by random swipes</text>\n";
    svg << "</svg>\n";
    return svg.str();
}

// Gives false and sets `error` on failure; on success `error` is left as it was.
bool LevelReport::writeFile(const std::string& path, const std::string& text, std::string& error) {
    // Written beside it first, so that a run that fails half-way leaves the old page whole.
    const std::string fresh = path + ".new";
    {
        // Binary keeps the newlines as they are on every platform, and truncating drops what an
        // earlier run may have left under this name.
        std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
        if (file) file << text;
        file.close();
        // Checked after the close, because the last buffered text is written only then and a full
        // disk may show up no sooner. A file that could not be opened is caught here too.
        if (!file) {
            std::remove(fresh.c_str());
            error = path + " cannot be written";
            return false;
        }
    }
    // The new file lies in the same directory as the page, so the rename stays within one file
    // system and needs no copying. The stream is closed by now, which some platforms require
    // before a rename.
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        error = path + " cannot be written";
        return false;
    }
    return true;
}
