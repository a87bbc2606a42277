// Won games played again through the real screens.
#include "tools/level-checker/ScreenReplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardRules.h"
#include "game/board/GameLayer.h"
#include "game/data/LevelManage.h"
#include "game/screens/WinScene.h"
#include "tools/level-checker/LevelClock.h"
#include "tools/level-checker/LogCapture.h"

namespace {

constexpr int kWinDialog = 7;
constexpr int kTouchBlocker = 1000;
constexpr int kPlaying = 1;
constexpr int kLost = 2;

const char* const kDirNames[] = {"up", "down", "left", "right"};

// The last lines the game logged, to go with a problem.
std::string loggedText(const std::vector<std::string>& lines) {
    if (lines.empty()) return "";
    std::string text = "\nthe game logged:";
    for (size_t i = lines.size() > 10 ? lines.size() - 10 : 0; i < lines.size(); ++i) text += "\n  " + lines[i];
    return text;
}

}  // namespace

ScreenReplay::ScreenReplay(const std::vector<std::string>& assetDirs) : assetDirs(assetDirs) {
    engine::FileUtils::getInstance().setSearchPaths(assetDirs);
}

void ScreenReplay::runFrames(int n) { screen.driver().runFrames(n); }

bool ScreenReplay::runUntil(const std::function<bool()>& condition, int maxFrames) {
    return screen.runUntil(condition, maxFrames);
}

long ScreenReplay::frames() { return static_cast<long>(screen.driver().frame()); }

bool ScreenReplay::start(std::string& problem) {
    std::vector<std::string> logged;
    LogCapture capture(logged);
    screen.launch();
    if (!runUntil([this] { return screen.driver().findNode("kaishi1") != nullptr; }, 1200)) {
        problem = "the game's title did not come within 1200 frames" + loggedText(logged);
        return false;
    }
    return true;
}

bool ScreenReplay::openLevel(const LevelSetup& setup, std::string& problem) {
    const std::string level = "level " + std::to_string(setup.level);
    LevelManage* levels = LevelManage::getInstance();
    // The bot plays the level, not its tutorial: the level counts as won before, so that no guide
    // holds a swipe back or puts a tile of its own.
    if (!levels->getLevelInfo(setup.level)) {
        LevelInfo record;
        record.level = setup.level;
        levels->levelInfos.push_back(record);
    }
    levels->getLevelInfo(setup.level)->wins = std::max(1, levels->getLevelInfo(setup.level)->wins);
    levels->setLevel(setup.level);
    engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
    LoadingScene* loading = LoadingScene::getLoading();
    if (!loading || !runUntil([loading] { return loading->isRunning(); }, 240)) {
        problem = level + ": the loading screen did not come";
        return false;
    }
    if (!runUntil([&] { return !loading->isRunning() && screen.game() && screen.game()->isRunning(); }, 900)) {
        problem = level + ": the game screen did not come after loading";
        return false;
    }
    GameLayer* game = screen.game();
    // Before its first tiles, the screen's board must be the checker's build of the same map.
    if (game->getGameState() == 0) {
        const BoardState& shown = game->getBoard();
        BoardState built = setup.built;
        built.random = shown.random;
        built.plays = shown.plays;
        built.boardStepLeft = shown.boardStepLeft;
        if (built != shown) {
            problem = level + ": the screen built another board from " + setup.mapFile + ":\n" + shown.toText() +
                      "\nwhere the checker built:\n" + built.toText();
            return false;
        }
    }
    timersStarted = 0;
    if (!runUntil(
            [this, game] {
                if (!timersStarted && game->timersRunning()) timersStarted = screen.driver().frame();
                return game->getGameState() == kPlaying && !game->isTouchLocked() &&
                       !game->getChildByTag(kTouchBlocker);
            },
            1800)) {
        problem = level + ": the game did not start after its goal introduction";
        return false;
    }
    return true;
}

void ScreenReplay::swipeAndSettle(MoveDir dir, bool atOnce) {
    if (atOnce) {
        // The whole touch in one frame, so that the move lands in the frame after the choice.
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        const engine::Vec2 from(win.width / 2, win.height / 2);
        static const engine::Vec2 kSteps[] = {engine::Vec2(0, 200), engine::Vec2(0, -200), engine::Vec2(-200, 0),
                                              engine::Vec2(200, 0)};
        engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
        input->queueTouch(engine::TouchPhase::Began, from);
        input->queueTouch(engine::TouchPhase::Ended, from + kSteps[dir]);
        runFrames(1);
    } else {
        screen.swipe(dir);
    }
    GameLayer* game = screen.game();
    runUntil(
        [game] {
            return game->getGameState() != kPlaying || (!game->isTouchLocked() && !game->getChildByTag(kTouchBlocker));
        },
        240);
    runFrames(8);
}

bool ScreenReplay::replay(const LevelSetup& setup, const BoardState& start, const GamePlan& plan,
                          const GameResult& expected, std::string& problem, const std::string& picture) {
    std::vector<std::string> logged;
    LogCapture capture(logged);
    const bool agreed = play(setup, start, plan, expected, problem, picture);
    if (!agreed) problem += loggedText(logged);
    return agreed;
}

bool ScreenReplay::play(const LevelSetup& setup, const BoardState& start, const GamePlan& plan,
                        const GameResult& expected, std::string& problem, const std::string& picture) {
    if (!openLevel(setup, problem)) return false;
    GameLayer* game = screen.game();
    game->setBoard(start);
    runFrames(2);
    const bool clock = setup.hasClock();
    const std::string level = "level " + std::to_string(setup.level);
    LevelBot bot(start, plan.bot, plan.playerSeed);
    const double framesPerSwipe = 60.0 / (plan.pace > 0 ? plan.pace : 1.0);
    // The checker counts the swipes' times from the start of the level's timers: a swipe and a
    // timed tile or second due close together come in the same order here only from there.
    const unsigned long first = clock && timersStarted ? timersStarted : screen.driver().frame();
    // A game on screen is given twice the swipes it took in the checker.
    const size_t most = expected.played.size() * 2 + 10;
    bool rulesWon = false;
    BoardState rules;
    // On a level with a clock, the game as the checker keeps its timers, while the screen keeps the
    // pace: a move that blocks touches for a while (a buff's flight) holds the next swipe back, and
    // from then on the screen's game goes its own way, to be won all the same.
    LevelClock timers(start, setup.timedSpawnSeconds);
    BoardState paced = start;
    bool onPace = clock;
    for (size_t k = 0; k < most; ++k) {
        if (clock) {
            // The swipe is chosen a frame after its time, when every timer due by then has fired,
            // even one that its running sum of frame times fires a frame late; it lands in the next
            // frame, before any timer due after it, as the checker has it.
            const unsigned long due = first + static_cast<unsigned long>(std::lround(k * framesPerSwipe)) + 1;
            while (screen.driver().frame() < due && game->getGameState() == kPlaying) runFrames(1);
        }
        if (game->getGameState() != kPlaying) break;
        const BoardState before = game->getBoard();
        if (onPace) {
            MoveOutcome ticks;
            timers.runUntil(paced, ticks, k / (plan.pace > 0 ? plan.pace : 1.0));
            // Chosen late, the screen may have had a timer that the checker's game has yet to see.
            const double chosenAt = static_cast<double>(screen.driver().frame() - first) / 60;
            if (timers.nextAt() <= chosenAt + 1.0 / 120) onPace = false;
        }
        if (onPace) {
            if (before != paced) {
                problem = level + ": before swipe " + std::to_string(k + 1) + ", at the pace, the screen's board is\n" +
                          before.toText() + "\nwhere the checker's timers give\n" + paced.toText();
                return false;
            }
        }
        const MoveDir dir = bot.choose(before);
        if (!clock && (k >= expected.played.size() || dir != expected.played[k])) {
            problem = level + ": at swipe " + std::to_string(k + 1) + " the bot chose " + kDirNames[dir] +
                      " on screen, another swipe than in the checker";
            return false;
        }
        rules = before;
        MoveOutcome out;
        BoardRules(rules, out).moveAll(dir);
        if (onPace) paced = rules;
        swipeAndSettle(dir, clock);
        // A winning swipe goes on into the win's conversion on screen; its board is compared after it.
        if (!clock && !out.won() && game->getBoard() != rules) {
            problem = level + ": after swipe " + std::to_string(k + 1) + " (" + kDirNames[dir] +
                      ") the screen's board is\n" + game->getBoard().toText() + "\nwhere the rules give\n" +
                      rules.toText();
            return false;
        }
        if (out.won()) {
            rulesWon = true;
            break;
        }
        if (out.lostReason() >= 0) break;
    }
    if (game->getGameState() == kLost || (game->getGameState() == kPlaying && !rulesWon)) {
        problem = level + ": the game was not won on screen";
        return false;
    }
    if (!runUntil([game] { return game->getChildByTag(kWinDialog) != nullptr; }, 3600)) {
        problem = level + ": the win dialog did not open";
        return false;
    }
    auto* dialog = dynamic_cast<WinScene*>(game->getChildByTag(kWinDialog));
    const BoardState& end = game->getBoard();
    if (!clock) {
        MoveOutcome conversion;
        BoardRules(rules, conversion).gameWin();
        if (end != rules) {
            problem = level + ": after the win's conversion the screen's board is\n" + end.toText() +
                      "\nwhere the rules give\n" + rules.toText();
            return false;
        }
        if (end.score != expected.score) {
            problem = level + ": the screen ended with " + std::to_string(end.score) + " points, the checker with " +
                      std::to_string(expected.score);
            return false;
        }
    }
    const int stars = clock ? BoardRules::countStars(end) : expected.stars;
    if (!dialog || dialog->getStars() != stars) {
        problem = level + ": the win dialog shows " + std::to_string(dialog ? dialog->getStars() : 0) +
                  " stars where the checker counts " + std::to_string(stars);
        return false;
    }
    if (!picture.empty()) {
        // The dialog drops in and its stars come one by one, half a second apart.
        runFrames(180);
        if (!screen.driver().screenshot(picture)) {
            problem = level + ": the picture " + picture + " cannot be written";
            return false;
        }
    }
    return true;
}
