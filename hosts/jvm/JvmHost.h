// The game inside the library a Java activity loads. The activity's game thread starts, steps and
// shuts the game down (one call at a time: a call waits for one on another thread to end);
// touches, keys and trips to the background may come from any thread and are carried out on the
// game thread at the start of its next step, so no other thread ever touches the game.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/core/EventDispatcher.h"
#include "engine/core/KeyCode.h"
#include "engine/core/TaskQueue.h"
#include "hosts/common/HostLaunch.h"

class AppDelegate;

namespace engine {
class JavaSide;
class Renderer;
}  // namespace engine

namespace host {

class JvmHost {
public:
    static JvmHost& getInstance();

    // Game thread. Puts `javaSide` behind the Java bridge and launches the game on a phone-sized
    // frame (`settings.frame` is required), drawn off-screen. False, with `error` saying why, when
    // it is already running or does not start.
    bool start(const LaunchSettings& settings, std::unique_ptr<engine::JavaSide> javaSide, std::string& error);
    // Game thread. Carries out what the other threads asked, then runs one frame of `seconds`
    // (at most kLongestFrameStep). No frame runs while the game is in the background, nor for a
    // step of 0 seconds or less, which only carries out what was asked.
    void step(double seconds);
    // Game thread. Ends the game and lets go of everything it made, the Java side included;
    // what other threads asked and was not yet carried out is dropped.
    void shutDown();

    // Any thread; carried out at the start of the next step. Points are frame pixels from the top
    // left, as the activity's view reports them.
    void touch(engine::TouchPhase phase, float x, float y);
    void key(engine::KeyCode key, bool pressed);
    // A second trip to the background before coming back (or a return without a trip) is ignored.
    void enterBackground();
    void enterForeground();

    // Game thread, for host tests: what the front-most shown node of that name looks like, as
    // lines of "key=value" (escaped as java.util.Properties reads them): its centre "x" and "y" in
    // frame pixels, "text" for labels and text widgets, "selected" for check boxes. Nothing when
    // no such node shows.
    std::optional<std::string> describeNode(const std::string& name);

private:
    JvmHost();
    ~JvmHost();
    // False (with a log line) when `what` is called from inside the game's own frame, for
    // example by Java code the game called, which would run the game inside itself.
    bool outsideGame(const char* what) const;

    std::mutex _gameMutex;
    engine::TaskQueue _requests;
    std::unique_ptr<AppDelegate> _app;
    std::unique_ptr<engine::Renderer> _renderer;
    bool _inBackground = false;
};

}  // namespace host
