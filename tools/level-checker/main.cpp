// The level checker: plays campaign levels on the game's own rules with a look-ahead bot and with
// random swipes, replays some of the bot's wins through the real screen, and reports.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/level-checker/CheckerOptions.h"
#include "tools/level-checker/LevelCheck.h"
#include "tools/level-checker/LevelReport.h"
#include "tools/level-checker/ScreenReplay.h"

namespace {

// Indexed directly with a MoveDir in showGames(), so the order of the names must follow the values
// of that enum.
const char* const kDirNames[] = {"up", "down", "left", "right"};

const char* endText(GameResult::End end) {
    switch (end) {
        case GameResult::End::Won:
            return "won";
        case GameResult::End::Stuck:
            return "lost, stuck";
        case GameResult::End::OutOfSteps:
            return "lost, out of steps";
        case GameResult::End::OutOfTime:
            return "lost, out of time";
        case GameResult::End::TooLong:
            return "given up, too long";
    }
    // Reached only by a value that matches no case; the switch has no default, which lets a
    // compiler warn when a new End lacks its text.
    return "";
}

// One game of each level, move by move.
int showGames(const CheckerOptions& options, const std::vector<int>& levels) {
    int status = 0;
    for (int level : levels) {
        LevelSetup setup;
        std::string error;
        if (!LevelSetup::load(level, setup, error)) {
            std::cout << "level " << level << ": cannot be played: " << error << "\n";
            status = 1;
            continue;
        }
        const int game = *options.show;
        // The board and the plan come from the game number by the same calls as in the replay loop
        // of main(). With the same options, a game number named in a replay message can therefore
        // be shown here.
        const BoardState start = setup.startBoard(setup.boardSeed(game), options.plays);
        const GameResult r = LevelGame::play(start, LevelCheck::planFor(setup, options, game, GamePlan::Player::Bot));
        std::cout << "level " << level << ", game " << game << ": " << endText(r.end) << " after " << r.moves
                  << " moves (" << r.stepsUsed << " steps, " << r.secondsUsed << " s), " << r.score << " points, "
                  << r.stars << " stars\nstart:\n"
                  << start.toText() << "swipes:";
        for (MoveDir dir : r.played) std::cout << " " << kDirNames[dir];
        std::cout << "\n\n";
        if (!r.won()) status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CheckerOptions options;
    std::string error;
    // Exit status 2 stands for bad options or asset folders, 1 for a run that found failures or
    // couldn't finish.
    if (!parseCheckerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "level-checker: " << error << "\n" << checkerUsage();
        return 2;
    }
    if (options.help) {
        std::cout << checkerUsage();
        return 0;
    }
    if (options.assetDirs.empty()) options.assetDirs.push_back(MM_LEVEL_CHECKER_ASSETS);
    bool tables = false;
    for (const std::string& dir : options.assetDirs) {
        // With an error_code these calls return false instead of throwing, so a folder that can't
        // be examined is reported as one that does not exist.
        std::error_code ignored;
        if (!std::filesystem::is_directory(dir, ignored)) {
            std::cerr << "level-checker: the asset folder " << dir << " does not exist\n";
            return 2;
        }
        // One folder with the level table is enough; the others may lack it.
        tables |= std::filesystem::is_regular_file(dir + "/xml/level.xml", ignored);
    }
    if (!tables) {
        std::cerr << "level-checker: no asset folder given holds xml/level.xml\n";
        return 2;
    }
    // The game runs headless here: no window, no sound.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ScreenReplay screen(options.assetDirs);

    std::vector<int> levels = options.levels.empty() ? LevelSetup::recordedLevels() : options.levels;
    if (levels.empty()) {
        std::cerr << "level-checker: xml/level.xml holds no level\n";
        return 1;
    }
    if (options.show) return showGames(options, levels);

    const bool tty = isatty(STDERR_FILENO);
    LevelCheck check(options);
    const std::vector<LevelCheckResult> results = check.run(
        levels,
        [&](const std::string& line) {
            // On a terminal, \r goes back to the line's start and \x1b[K erases what a longer
            // earlier text left, so progress stays on one line. Elsewhere each progress text gets
            // its own line.
            if (!options.quiet) std::cerr << (tty ? "\r" : "") << line << (tty ? "\x1b[K" : "\n") << std::flush;
        },
        [&](const LevelCheckResult& r) {
            // Wipes the progress text first, because the result goes to stdout and may land on the
            // same terminal line.
            if (tty && !options.quiet) std::cerr << "\r\x1b[K" << std::flush;
            std::cout << LevelReport::line(r) << std::endl;
        });

    int failures = 0;
    for (const LevelCheckResult& r : results) {
        // A loaded level fails here if its wins are zero. It can count a second time below for
        // being trivial, which does no harm: the exit status only asks whether failures is above
        // zero.
        if (!r.loaded || r.stats.wins == 0) ++failures;
        if (r.loaded && options.trivialFrom && r.level >= *options.trivialFrom && r.stats.trivial()) {
            std::cout << "level " << r.level << ": random swipes win it " << r.stats.randomWins << " times in "
                      << r.stats.randomGames << "\n";
            ++failures;
        }
    }

    // Some wins of each level again, through the real screens.
    int replayed = 0, disagreed = 0;
    long replayFrames = 0;
    if (options.replays > 0) {
        std::string problem;
        if (!screen.start(problem)) {
            std::cout << "replay on screen: " << problem << "\n";
            // Counted as a disagreement too, so that the note on the report page can't say every
            // replayed game ended in a win.
            ++failures;
            ++disagreed;
        } else {
            for (const LevelCheckResult& r : results) {
                // Only wins use up this budget. With replays at 2 and wins at indexes 0, 3 and 4,
                // games 1 and 4 are replayed and game 5 is not.
                int left = options.replays;
                for (size_t g = 0; g < r.bot.size() && left > 0; ++g) {
                    if (!r.bot[g].won()) continue;
                    --left;
                    // Games are numbered from 1 but r.bot is indexed from 0. The seed depends on
                    // this number, so an offset here would replay the swipes on another board.
                    const int game = static_cast<int>(g) + 1;
                    const BoardState start = r.setup.startBoard(r.setup.boardSeed(game), options.plays);
                    const GamePlan plan = LevelCheck::planFor(r.setup, options, game, GamePlan::Player::Bot);
                    ++replayed;
                    const std::string picture = options.pictureDir.empty()
                                                    ? ""
                                                    : options.pictureDir + "/level" + std::to_string(r.level) +
                                                          "-game" + std::to_string(game) + ".png";
                    if (!screen.replay(r.setup, start, plan, r.bot[g], problem, picture)) {
                        std::cout << "replay on screen of level " << r.level << ", game " << game << ": " << problem
                                  << "\n";
                        ++disagreed;
                        ++failures;
                    }
                }
            }
            // Stays 0 when nothing was replayed or the screen didn't start, and the frame figure
            // is then left out.
            replayFrames = screen.frames();
            std::cout << "replayed " << replayed << (replayed == 1 ? " win" : " wins") << " through the screen: "
                      << (disagreed == 0 ? "each was won there too"
                                         : std::to_string(disagreed) + " did not end as in the checker")
                      << "\n";
        }
    }

    // The speed: of one thread's play, and of the whole run on its threads.
    LevelStats all;
    int played = 0;
    for (const LevelCheckResult& r : results) {
        all.botSwipes += r.stats.botSwipes;
        all.lookedAt += r.stats.lookedAt;
        all.botSeconds += r.stats.botSeconds;
        all.randomSwipes += r.stats.randomSwipes;
        all.randomSeconds += r.stats.randomSeconds;
        played += r.loaded ? 1 : 0;
    }
    // The floor of 1e-6 here and below avoids a division by zero; with no swipes and no time a
    // rate comes out as 0.
    const double seconds = std::max(1e-6, check.seconds());
    const double botRate = all.botSwipes / std::max(1e-6, all.botSeconds);
    // Adds the moves looked at to those played, over the same bot time, so it is never below
    // botRate.
    const double triedRate = (all.botSwipes + all.lookedAt) / std::max(1e-6, all.botSeconds);
    const double randomRate = all.randomSwipes / std::max(1e-6, all.randomSeconds);
    // A jobs value of zero or less is reported as the number of available cores.
    const int threads = options.jobs > 0 ? options.jobs : availableCores();
    std::printf(
        "checked %d level%s in %.1f s on %d thread%s (%.0f levels a minute); a thread plays %.0f bot swipes a "
        "second (%.0f moves tried with the look-ahead) and %.0f random swipes a second\n",
        played, played == 1 ? "" : "s", seconds, threads, threads == 1 ? "" : "s", played * 60 / seconds, botRate,
        triedRate, randomRate);
    if (options.figures) {
        std::printf("figure: checker_bot_moves_per_s %.3f moves/s\n", botRate);
        std::printf("figure: checker_lookahead_moves_per_s %.3f moves/s\n", triedRate);
        std::printf("figure: checker_random_moves_per_s %.3f moves/s\n", randomRate);
        std::printf("figure: checker_levels_per_min %.3f levels/min\n", played * 60 / seconds);
        if (replayFrames > 0) std::printf("figure: checker_replay_frames %ld count\n", replayFrames);
    }
    std::fflush(stdout);

    if (!options.reportPath.empty()) {
        std::filesystem::path page(options.reportPath);
        std::filesystem::path picture = page;
        // The picture lies beside the page under the same stem: out/report.html gives
        // out/report.svg.
        picture.replace_extension(".svg");
        std::string note = options.replays > 0
                               ? "Up to " + std::to_string(options.replays) +
                                     " won games a level were played again through the real screens, headless: " +
                                     (disagreed == 0 ? "every one ended in the win dialog there with the same "
                                                       "score and stars."
                                                     : "some did not end as in the checker (see its output).")
                               : std::string("No game was replayed through the screen for this page.");
        // The picture is written first, and if that fails the page is not written. The page gets
        // only the picture's file name, not its folder, so the two files have to be moved
        // together.
        if (!LevelReport::writeFile(picture.string(), LevelReport::plot(results), error) ||
            !LevelReport::writeFile(page.string(),
                                    LevelReport::page(results, options, picture.filename().string(), note), error)) {
            std::cerr << "level-checker: " << error << "\n";
            return 1;
        }
        std::cout << "wrote " << page.string() << " and " << picture.string() << "\n";
    }
    return failures > 0 ? 1 : 0;
}
