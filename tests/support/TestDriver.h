// Drives the engine headless for tests: frames of exactly 1/60 s, input through the real
// dispatcher, node lookup by name, a temporary writable folder, an empty store in memory, and
// silent sound that records what was asked.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/core/KeyCode.h"
#include "engine/scene/Image.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class TestDriver {
public:
    static constexpr double kFrameStep = 1.0 / 60;

    // A view of the given frame with the game's design width; the asset root is the source tree's
    // assets/ with the test fixtures behind it.
    explicit TestDriver(engine::Size frame = engine::Size(480, 800), engine::Size design = engine::Size(640, 1066));
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Runs a scene as the first one (it enters at once).
    void runScene(engine::Scene* scene);
    engine::Scene* scene() const;

    void runFrames(int frames);
    void runSeconds(double seconds);
    // Runs at least one and at most `most` frames and gives how many: one unless playing fast.
    long runUpTo(long most);
    // Played fast, frames in which nothing but motion happens run as one step (the game does the
    // same; see Director::framesUntilNextEvent).
    void setFastForward(bool fast) { _fast = fast; }
    bool isFastForward() const { return _fast; }
    unsigned long frame() const;

    // Each input step is queued and dispatched by one frame.
    void touchDown(const engine::Vec2& at);
    void touchMove(const engine::Vec2& to);
    void touchUp(const engine::Vec2& at);
    void touchCancel();
    void tap(const engine::Vec2& at);
    // Down at `from`, moves spread over `frames` frames, up at `to`.
    void swipe(const engine::Vec2& from, const engine::Vec2& to, int frames = 6);
    // A key press and release (the game listens for releases).
    void pressKey(engine::KeyCode key);

    // The front-most node of that name whose whole branch is visible, or null.
    engine::Node* findNode(const std::string& name) const;
    // Any node of that name, shown or not, front-most first.
    engine::Node* findAnyNode(const std::string& name) const;
    // The centre of a node in design coordinates.
    static engine::Vec2 centreOf(const engine::Node* node);
    // Taps the centre of the front-most visible node of that name; false when there is none.
    bool tapNode(const std::string& name);

    // The running scene drawn off-screen at the frame's pixel size (rows from the top).
    std::optional<engine::Image> capture() const;
    // Saves that picture as PNG (or JPEG for ".jpg"); false on failure.
    bool screenshot(const std::string& path) const;

    // Runs commands of the host's --script language here, frame by frame; false, with `error`
    // naming the line, when the text is not a script or a command fails. `quit` ends it early.
    bool runScript(const std::string& text, std::string* error = nullptr);

    const std::string& dataDir() const { return _dataDir; }
    // Content is read from `root` instead of the source tree's assets/ (the test fixtures stay
    // behind it), for runs on a changed copy of the content.
    void setAssetRoot(const std::string& root);
    static std::string sourceAssetRoot();

private:
    std::string _dataDir;
    bool _fast = false;
};

}  // namespace testing_support
