// The random-input exerciser: plays random taps (mostly on buttons), swipes, back keys, trips to
// the background and clock jumps on whatever screen is showing, and checks the game's
// invariants after every event. It keeps what the player last saw, so that a life of the game can
// end at a chosen moment and the next life can check that a relaunch shows it again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/base/Geometry.h"
#include "hosts/desktop/SeenState.h"

namespace engine {
class Application;
}  // namespace engine

namespace host {

class Monkey {
public:
    enum class Outcome { Finished, Ended, Failed };
    // How many events fell on each kind of screen.
    struct Visits {
        // The map's dialogs, each counted while it is the front-most one open.
        static constexpr int kMetaDialogs = 11;
        static const char* const kMetaDialogNames[kMetaDialogs];
        long title = 0, map = 0, loading = 0, game = 0, campaign = 0, dialog = 0;
        long meta[kMetaDialogs] = {};
        void add(const Visits& other);
        // E.g. "title 120, map 60, loading 40, game 800 (on a campaign level 300, with a dialog open
        // 90); the map's dialogs: sign-in 4, shop 12, ...".
        std::string describe() const;
    };

    // `step` runs at least one frame and at most the number it is given (a host playing fast joins
    // frames in which nothing but motion happens), and says how many it ran. `seed` is the run's,
    // named in every failure; `life` counts the game's launches within the run, each of which plays
    // its own stream of events.
    Monkey(engine::Application& app, uint32_t seed, int life, std::function<long(long most)> step);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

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
    // The gold a purchase needs goes through this when set (a host records it), else giveGold.
    void setGoldGiver(std::function<void(int gold)> give) { _giveGold = std::move(give); }
    // Gives the player gold at once, as the exerciser tops up a purchase.
    static void giveGold(int gold);

    // This run is one life of several: it ends at the first frame after which `quitAsked` holds, and
    // now and then within a few seconds of a dialog opening on a game (where a result is being kept).
    void liveOnce(std::function<bool()> quitAsked) { _quitAsked = std::move(quitAsked); }
    // The life ends `frame` frames after event `event` began (or at once for 0), if not before.
    void endLifeAt(long event, int frame);
    // The life ends at the `write`-th write to the store from event `event` on, if not before (and
    // between two frames if none comes for ten seconds): the file stays as a kill right after that
    // write leaves it, and the frame plays out in memory, so that what it would have shown is known.
    void endLifeAtWrite(long event, int write);
    // Plays events `first` to `until` - 1: Ended when the life ended on the way, Failed (with `failure`
    // saying which event broke what) on a violation.
    Outcome run(long first, long until, std::string& failure);
    // The first thing a relaunched game is put through: waits for the title, compares the profile
    // with `before`, opens the endless game as the player would and compares it too (a stuck board
    // must come back on its end). Empty when everything came back, else what did not.
    // `orBefore`, when given, is as good a match (a life ended between two writes may come back as it
    // was before their frame, or after it, but not as a mix of the two).
    std::string checkRelaunch(const SeenState& before, const std::optional<SeenState>& orBefore);

    const Visits& visits() const { return _visits; }
    // What the player saw when the life ended (for a life ended between two writes: once the frame
    // of those writes had played out).
    const SeenState& seen() const { return _seen; }
    // For a life ended between two writes: what the player saw before the frame of those writes.
    std::optional<SeenState> seenBeforeWrite() const { return _detached ? _lastShown : std::nullopt; }
    long endedEvent() const { return _event; }
    // Frames of that event that had run when it ended.
    long endedFrame() const { return _frames - _eventStart; }
    bool endedByQuit() const { return _endedByQuit; }

private:
    void playOne(long index);
    void openCampaignLevel();
    // Opens one of the map's dialogs as its button or its occasion would, for those a fresh
    // profile meets late or never (energy past level 16, the lucky draw's chances, the offer).
    void openMapDialog();
    void tapSomething();
    void tap(const engine::Vec2& at);
    void swipe();
    void frames(int n);
    // One frame (or, played fast, up to `most` joined), then what it shows is noted, then the life
    // may end; the frames it ran.
    long stepFrame(long most = 1);
    // Keeps what a relaunch must show of the endless game, and may bring the life's end closer.
    void observe();
    void endBy(long frame);
    void end(bool byQuit);
    // The store's write hook while a life is to end at a write.
    void onWrite();
    // Steps frames until `shown` holds; false when it does not within `limit` frames.
    bool waitFor(const std::function<bool()>& shown, int limit);
    // Empty when every invariant holds, else what is wrong.
    std::string check() const;
    // After a swipe on a running board, the board must let the next swipe in soon.
    std::string checkTouchLockReleases();

    engine::Application& _app;
    std::mt19937 _random;
    std::function<long(long most)> _step;
    std::function<void()> _toBackground, _toForeground;
    std::function<void(int)> _openLevel;
    std::function<void(int)> _giveGold;
    uint32_t _seed;
    Visits _visits;
    SeenState _seen;
    long _event = -1;
    long _frames = 0;
    long _eventStart = 0;
    std::optional<long> _endEvent;
    int _endFrame = 0;
    std::optional<long> _endAtFrame;
    std::optional<int> _endWrite;  // the write to end at, counted from the start of `_endEvent`
    int _writesLeft = 0;
    bool _detached = false;
    // While the life waits for its write: what the last frame showed.
    std::optional<SeenState> _lastShown;
    std::function<bool()> _quitAsked;
    bool _dialogShown = false;
    bool _ended = false;
    bool _endedByQuit = false;
};

}  // namespace host
