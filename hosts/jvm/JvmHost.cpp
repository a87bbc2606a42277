// The game driven by a Java activity.
#include "hosts/jvm/JvmHost.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/jni/JavaBridge.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "game/app/AppDelegate.h"
#include "hosts/desktop/script/NodeFinder.h"
#include "hosts/desktop/script/SceneDump.h"

namespace host {

namespace {
// Set while this thread runs the game (a start, a frame, a shutdown, a lookup).
thread_local bool insideGame = false;

// Clears the flag on every way out of a call, early returns included. It sets false rather than
// the earlier value, so two must not be nested on one thread; asking outsideGame() first prevents
// that.
class InsideGame {
public:
    InsideGame() { insideGame = true; }
    ~InsideGame() { insideGame = false; }
};

// As java.util.Properties writes a value: backslashes and line breaks escaped.
std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        // The backslash needs escaping too, or a text holding a backslash and an "n" would read
        // back as a line break. Escaped line breaks keep each value on its one line.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out.push_back(c);
        }
    }
    return out;
}
}  // namespace

// C++ makes a static local once even when several threads get here first together, which matters
// because input may come from any thread.
JvmHost& JvmHost::getInstance() {
    // Never destroyed: the process may end after the VM, when its Java side can no longer be let go.
    static JvmHost* host = new JvmHost();
    return *host;
}

JvmHost::JvmHost() = default;

// Defined here, where AppDelegate and Renderer are complete types; the header only declares them,
// and unique_ptr needs the whole type to delete it.
JvmHost::~JvmHost() = default;

bool JvmHost::outsideGame(const char* what) const {
    // Must be asked before _gameMutex is locked: a std::mutex cannot be locked twice by one
    // thread, so a call from inside the game would hang instead of being refused. The flag belongs
    // to the thread, so a call from another thread passes and waits at the lock.
    if (!insideGame) return true;
    engine::log("GameNative: %s was called from inside the game's own frame (by Java code the game called); ignored",
                what);
    return false;
}

bool JvmHost::start(const LaunchSettings& settings, std::unique_ptr<engine::JavaSide> javaSide, std::string& error) {
    if (!outsideGame("nativeStart")) {
        error = "the game cannot be started from inside itself";
        return false;
    }
    std::lock_guard<std::mutex> lock(_gameMutex);
    InsideGame inside;
    if (_app) {
        error = "the game is already running";
        return false;
    }
    if (!settings.frame) {
        error = "no frame size";
        return false;
    }
    // In place before the launch, so that the game can reach Java while it starts; taken away
    // again if the launch fails.
    engine::JavaBridge::getInstance().setJavaSide(std::move(javaSide));
    auto app = std::make_unique<AppDelegate>();
    app->setTargetPlatform(engine::TargetPlatform::Phone);
    if (launchApplication(settings, *app, error) != LaunchResult::Launched) {
        engine::JavaBridge::getInstance().setJavaSide(nullptr);
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    // Read back from the view after the launch, so the renderer is made in the size the view
    // holds.
    const engine::Size frame = director->getView()->getFrameSize();
    _renderer = engine::Renderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    director->setRenderer(_renderer.get());
    // Set only once all else has worked, as the other methods take a non-null _app to mean that a
    // game is running.
    _app = std::move(app);
    // The game before this one may have been shut down while in the background.
    _inBackground = false;
    return true;
}

void JvmHost::step(double seconds) {
    if (!outsideGame("nativeStep")) return;
    std::lock_guard<std::mutex> lock(_gameMutex);
    InsideGame inside;
    // Comes before the checks, so a step of 0 seconds still carries out requests, and a return to
    // the foreground is handled before the director is asked whether it is animating.
    _requests.drain();
    // A NaN fails the comparison too.
    if (!_app || !(seconds > 0)) return;
    engine::Director* director = engine::Director::getInstance();
    // After a long pause the game moves on by the longest step at most, not by the whole gap.
    if (director->isAnimating()) director->mainLoop(std::min(seconds, kLongestFrameStep));
}

void JvmHost::shutDown() {
    if (!outsideGame("nativeShutdown")) return;
    std::lock_guard<std::mutex> lock(_gameMutex);
    InsideGame inside;
    if (!_app) return;
    // The director was given a bare pointer, so it must drop it before _renderer is reset.
    engine::Director::getInstance()->setRenderer(nullptr);
    shutDownApplication();
    _renderer.reset();
    _app.reset();
    // With the game gone, what was still asked finds nothing to act on.
    _requests.drain();
    // Last, so that the game can still reach Java while it is being taken down.
    engine::JavaBridge::getInstance().setJavaSide(nullptr);
}

void JvmHost::touch(engine::TouchPhase phase, float x, float y) {
    // The tests and the change from frame pixels to design points are made inside the task,
    // because _app, _inBackground and the view belong to the game thread.
    _requests.post([this, phase, x, y] {
        // Input from the background would play out, stale, on coming back.
        if (!_app || _inBackground) return;
        engine::Director* director = engine::Director::getInstance();
        director->getEventDispatcher()->queueTouch(phase, director->getView()->frameToDesign(engine::Vec2(x, y)));
    });
}

void JvmHost::key(engine::KeyCode key, bool pressed) {
    _requests.post([this, key, pressed] {
        if (_app && !_inBackground) engine::Director::getInstance()->getEventDispatcher()->queueKey(key, pressed);
    });
}

void JvmHost::enterBackground() {
    _requests.post([this] {
        if (!_app || _inBackground) return;
        _inBackground = true;
        // A finger on the screen when the activity left is lifted: the first frame back cancels it.
        engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
        // Queued straight on the dispatcher: touch() would drop it, as _inBackground is already
        // set.
        if (input->hasActiveTouch()) input->queueTouch(engine::TouchPhase::Cancelled, engine::Vec2());
        _app->applicationDidEnterBackground();
    });
}

void JvmHost::enterForeground() {
    _requests.post([this] {
        if (!_app || !_inBackground) return;
        _inBackground = false;
        _app->applicationWillEnterForeground();
    });
}

std::optional<std::string> JvmHost::describeNode(const std::string& name) {
    if (!outsideGame("nativeDescribeNode")) return std::nullopt;
    std::lock_guard<std::mutex> lock(_gameMutex);
    InsideGame inside;
    engine::Director* director = engine::Director::getInstance();
    // With no game or no running scene the pointers below stay null, and the answer is nothing.
    engine::Scene* scene = _app ? director->getRunningScene() : nullptr;
    engine::Node* node = scene ? findNodeByName(scene, name, true) : nullptr;
    if (!node) return std::nullopt;
    // Turned back into frame pixels, the units touch() takes, so a test can tap the node with
    // these numbers.
    const engine::Vec2 centre = director->getView()->designToFrame(centreOf(node));
    std::string lines = "x=" + std::to_string(centre.x) + "\ny=" + std::to_string(centre.y) + "\n";
    const auto dumped = dumpNode(node);
    // Only nodes whose dump holds a text get this line, so a reader must allow for its absence.
    if (dumped.contains("text")) lines += "text=" + escaped(dumped["text"].get<std::string>()) + "\n";
    if (auto* box = dynamic_cast<engine::ui::CheckBox*>(node)) {
        lines += std::string("selected=") + (box->isSelected() ? "true" : "false") + "\n";
    }
    return lines;
}

}  // namespace host
