// The headless test driver.
#include "tests/support/TestDriver.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/audio/AudioService.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"
#include "engine/jni/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "hosts/desktop/script/NodeFinder.h"
#include "hosts/desktop/script/SceneCapture.h"
#include "hosts/desktop/script/ScriptRunner.h"

namespace testing_support {

using engine::Director;
using engine::Node;
using engine::TouchPhase;
using engine::Vec2;

// Puts the engine's process-wide singletons into a known state and then steps the director by
// hand. Since that state is shared, drivers are meant to follow one another, not to live side by
// side. Stepping by frames or seconds comes down to runUpTo, which calls the director's main loop
// with a computed time instead of a measured one. Input methods queue an event and run a frame to
// have it dispatched, so when they return the game has already seen it. Lookup, pictures and
// scripts are handed to the desktop host's own helpers.
TestDriver::TestDriver(engine::Size frame, engine::Size design) {
    char pattern[] = "/tmp/merge-meadow-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    // mkdtemp gives null when it fails, and the shared /tmp is then used directly; the destructor
    // tells the two apart.
    _dataDir = made ? made : "/tmp";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({MM_SOURCE_ASSET_DIR, MM_TEST_FIXTURE_DIR});
    files.setWritablePath(_dataDir);
    engine::resetLogOnce();
    // Each driver starts from an empty store; the game's singletons may be re-created over it to
    // stand for a restart.
    engine::KeyValueStore::getInstance().openInMemory();
    // No Java side unless a test puts stand-ins in place.
    engine::JavaBridge::getInstance().setJavaSide(nullptr);
    // Silent, with a fresh record of what the game asks to play.
    engine::AudioService::getInstance().useRecordingBackend();
    // A static local, so the backend is installed once in the process however many drivers are
    // made.
    static const bool backend = engine::sdl::installBackend();
    (void)backend;

    Director* director = Director::getInstance();
    director->purge();
    // The clock belongs to the shared director, and tests move it forward or change its offset, so
    // each driver sets both again.
    director->getClock().useSystemTime();
    director->getClock().setUtcOffset(std::nullopt);
    engine::View* view = engine::View::createWithRect("My Game", engine::Rect(0, 0, frame.width, frame.height));
    view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::FixedWidth);
    director->setView(view);
    director->setRenderer(nullptr);
    director->setAnimationInterval(kFrameStep);
}

TestDriver::~TestDriver() {
    Director::getInstance()->purge();
    engine::setLogSink(nullptr);
    std::error_code ignored;
    // Deletes only a folder that carries the constructor's own prefix. After the fallback the name
    // is plain /tmp, which must not be removed.
    if (_dataDir.rfind("/tmp/merge-meadow-test-", 0) == 0) std::filesystem::remove_all(_dataDir, ignored);
}

std::string TestDriver::sourceAssetRoot() { return MM_SOURCE_ASSET_DIR; }

void TestDriver::setAssetRoot(const std::string& root) {
    engine::FileUtils::getInstance().setSearchPaths({root, MM_TEST_FIXTURE_DIR});
}

void TestDriver::runScene(engine::Scene* scene) { Director::getInstance()->runWithScene(scene); }

engine::Scene* TestDriver::scene() const { return Director::getInstance()->getRunningScene(); }

void TestDriver::runFrames(int frames) {
    // One step may cover several frames, so the count goes down by what was really run. The
    // remainder is passed as the limit, which keeps the total exact; zero or a negative count runs
    // nothing.
    for (long left = frames; left > 0;) left -= runUpTo(left);
}

long TestDriver::runUpTo(long most) {
    Director* director = Director::getInstance();
    // In fast mode the director says how many frames can be taken together. Twelve frames then
    // become one main loop call of 12/60 = 0.2 s, where normal play makes twelve calls of 1/60 s.
    const long frames = _fast ? director->framesUntilNextEvent(kFrameStep, most) : 1;
    director->mainLoop(frames * kFrameStep);
    return frames;
}

// Adding 0.5 before the cast rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, where
// plain truncation would run 19.
void TestDriver::runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60 + 0.5)); }

unsigned long TestDriver::frame() const { return Director::getInstance()->getTotalFrames(); }

void TestDriver::touchDown(const Vec2& at) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::Began, at);
    runFrames(1);
}

void TestDriver::touchMove(const Vec2& to) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::Moved, to);
    runFrames(1);
}

void TestDriver::touchUp(const Vec2& at) {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::Ended, at);
    runFrames(1);
}

void TestDriver::touchCancel() {
    Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::Cancelled, Vec2());
    runFrames(1);
}

// Takes two frames, as the press and the release are each dispatched by their own.
void TestDriver::tap(const Vec2& at) {
    touchDown(at);
    touchUp(at);
}

void TestDriver::swipe(const Vec2& from, const Vec2& to, int frames) {
    touchDown(from);
    // Moves stop short of the end point, which the release supplies. With `frames` at 3 they fall
    // at 1/3 and 2/3 of the way, making four frames with press and release; with 1 there is no
    // move at all. The cast prevents an integer division that would give 0 each time.
    for (int i = 1; i < frames; ++i) touchMove(from + (to - from) * (static_cast<float>(i) / frames));
    touchUp(to);
}

void TestDriver::pressKey(engine::KeyCode key) {
    auto* input = Director::getInstance()->getEventDispatcher();
    // Press and release are queued together and share one frame.
    input->queueKey(key, true);
    input->queueKey(key, false);
    runFrames(1);
}

Node* TestDriver::findNode(const std::string& name) const {
    // Null until a scene runs, so a lookup made too early finds nothing instead of failing.
    Node* root = scene();
    return root ? host::findNodeByName(root, name, true) : nullptr;
}

Node* TestDriver::findAnyNode(const std::string& name) const {
    Node* root = scene();
    return root ? host::findNodeByName(root, name, false) : nullptr;
}

Vec2 TestDriver::centreOf(const Node* node) { return host::centreOf(node); }

bool TestDriver::tapNode(const std::string& name) {
    Node* node = findNode(name);
    if (!node) return false;
    // The touch goes to a point, not to the node: it lands where the node's centre is at this
    // moment.
    tap(centreOf(node));
    return true;
}

std::optional<engine::Image> TestDriver::capture() const { return host::captureRunningScene(); }

bool TestDriver::screenshot(const std::string& path) const { return host::saveScreenshot(path); }

bool TestDriver::runScript(const std::string& text, std::string* error) {
    host::Script script;
    std::string message;
    bool ok = host::parseScript(text, "script", script, message);
    if (ok) {
        // The runner advances time only through this callback, so scripts obey fast mode too. It
        // reports the frames and their length in seconds, and it never returns an empty value.
        host::ScriptRunner runner([this](long most) -> std::optional<host::ScriptRunner::Stepped> {
            const long frames = runUpTo(most);
            return host::ScriptRunner::Stepped{frames, frames * kFrameStep};
        });
        // Any outcome but Failed counts as success, which is how a script ended by `quit` passes.
        ok = runner.run(script, message) != host::ScriptRunner::Outcome::Failed;
    }
    if (error) *error = message;
    return ok;
}

}  // namespace testing_support
