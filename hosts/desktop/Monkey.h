// The random-input exerciser: plays random taps (mostly on buttons), swipes, back keys, trips to
// the background and clock jumps on whatever screen is showing, and checks the game's
// invariants after every event.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace engine {
class Application;
class Node;
}  // namespace engine

namespace host {

class Monkey {
public:
    // `step` runs at least one frame and at most the number it is given (a host playing fast joins
    // frames in which nothing but motion happens), and says how many it ran.
    Monkey(engine::Application& app, uint32_t seed, std::function<long(long most)> step);
    // Trips to the background go through these when set (a host records them), else straight to
    // the application.
    void setLifecycle(std::function<void()> toBackground, std::function<void()> toForeground) {
        _toBackground = std::move(toBackground);
        _toForeground = std::move(toForeground);
    }
    // Campaign levels open through this when set (a host records them), else through openLevel.
    void setLevelOpener(std::function<void(int level)> open) { _openLevel = std::move(open); }
    // Opens a campaign level through the loading screen at once, as the exerciser does.
    static void openLevel(int level);
    // Plays `events` events; false (with `failure` saying which event broke what) on a violation.
    bool run(long events, std::string& failure);
    // How many events fell on each kind of screen, e.g. "title 120, loading 40, game 800".
    std::string screensVisited() const;

private:
    void playOne(long index);
    void openCampaignLevel();
    void tapSomething();
    void swipe();
    void frames(int n);
    // Empty when every invariant holds, else what is wrong.
    std::string check() const;
    // After a swipe on a running board, the board must let the next swipe in soon.
    std::string checkTouchLockReleases();

    engine::Application& _app;
    std::mt19937 _random;
    std::function<long(long most)> _step;
    std::function<void()> _toBackground, _toForeground;
    std::function<void(int)> _openLevel;
    uint32_t _seed;
    long _onTitle = 0, _onLoading = 0, _onGame = 0, _onCampaign = 0, _inDialog = 0;
};

}  // namespace host
