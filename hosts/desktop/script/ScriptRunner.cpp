// Running scripts.
#include "hosts/desktop/script/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/script/NodeFinder.h"
#include "hosts/desktop/script/SceneCapture.h"
#include "hosts/desktop/script/SceneDump.h"

namespace host {

namespace {
// Plays a script's commands in order against the running game. Taps, drags and keys go into the
// director's input queue, and the host's frame step is then called so that the game takes them in;
// an empty answer from that step means the host has stopped, and the run ends there. Raw touches,
// key changes, clock moves and hook calls run no frame themselves, so they play out in the frames
// of later commands. A command that cannot be done ends the run with an error that starts with the
// script's name and line.
engine::EventDispatcher* input() { return engine::Director::getInstance()->getEventDispatcher(); }

std::string numberText(float value) {
    // Six significant digits are enough for a message: 412.5 stays "412.5" and a third reads
    // "0.333333".
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string pointText(const engine::Vec2& at) { return numberText(at.x) + "," + numberText(at.y); }

// What the window shows, in design points: no finger touches outside it.
engine::Rect frame() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return engine::Rect(origin.x, origin.y, size.width, size.height);
}

// Asked for the two tap commands only; drags and raw touches are queued wherever they point.
bool inFrame(const engine::Vec2& at) { return frame().containsPoint(at); }

std::string frameText() {
    const engine::Size size = frame().size;
    return "(" + numberText(size.width) + " x " + numberText(size.height) + ")";
}
}  // namespace

ScriptRunner::ScriptRunner(FrameStep stepFrame, Hooks hooks)
    : _stepFrame(std::move(stepFrame)), _hooks(std::move(hooks)) {
    // run() calls these first three hooks without a test, and calling an empty std::function
    // throws, so each needs a default. The other hooks are tested where they are called. The
    // member is looked at here because the parameter has been moved from.
    if (!_hooks.background) {
        _hooks.background = [] {
            if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
        };
    }
    if (!_hooks.foreground) {
        _hooks.foreground = [] {
            if (engine::Application* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
        };
    }
    if (!_hooks.resize) {
        _hooks.resize = [](int width, int height) {
            if (engine::View* view = engine::Director::getInstance()->getView()) {
                view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
            }
        };
    }
}

// Exactly one frame, since the host runs at least one and at most the number given. Gestures rely
// on this to give each touch event a frame of its own.
bool ScriptRunner::step() { return _stepFrame(1).has_value(); }

// A request below 1 is raised to 1, as the host's step runs at least one frame; the loops that
// call this therefore get ahead each time.
std::optional<ScriptRunner::Stepped> ScriptRunner::stepUpTo(long frames) { return _stepFrame(std::max(1L, frames)); }

// Seven frames in all: one for the touch down, five for the moves and one for the lift. From (0,0)
// to (60,0) the moves land on 10, 20, 30, 40 and 50, and the lift itself carries the finger to 60.
bool ScriptRunner::gesture(const engine::Vec2& from, const engine::Vec2& to) {
    input()->queueTouch(engine::TouchPhase::Began, from);
    if (!step()) return false;
    for (int i = 1; i < kGestureSteps; ++i) {
        input()->queueTouch(engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / kGestureSteps));
        if (!step()) return false;
    }
    input()->queueTouch(engine::TouchPhase::Ended, to);
    return step();
}

// Down and up get a frame each, both at the same point, even if what lies under it moves in
// between.
bool ScriptRunner::tap(const engine::Vec2& at) {
    input()->queueTouch(engine::TouchPhase::Began, at);
    if (!step()) return false;
    input()->queueTouch(engine::TouchPhase::Ended, at);
    return step();
}

ScriptRunner::Outcome ScriptRunner::run(const Script& script, std::string& error) {
    engine::Director* director = engine::Director::getInstance();
    // The run's settings were the program's to take at launch.
    bool settings = true;
    for (const ScriptCommand& c : script.commands) {
        const bool setting = c.kind == ScriptCommand::Kind::Seed || c.kind == ScriptCommand::Kind::StartClock ||
                             c.kind == ScriptCommand::Kind::Frame;
        // Turns false at the first command that is no setting and stays so. In "seed 7, frame
        // 800x600, wait 1, frame 600x800" the first frame is skipped here and the second reaches
        // the switch as a resize.
        settings = settings && setting;
        if (settings) continue;
        const std::string where = script.name + ":" + std::to_string(c.line) + ": ";
        bool running = true;
        switch (c.kind) {
            case ScriptCommand::Kind::Wait:
                // The host may run fewer frames than asked: if 100 are wanted and it runs 30, the
                // next turn asks for 70. A wait of 0 runs none.
                for (long left = c.frames; left > 0 && running;) {
                    const auto ran = stepUpTo(left);
                    running = ran.has_value();
                    if (ran) left -= ran->frames;
                }
                break;
            case ScriptCommand::Kind::Seconds: {
                double elapsed = 0;
                // The small slack keeps rounding in the summed frame times from costing one frame
                // too many.
                while (running && elapsed + 1e-6 < c.seconds) {
                    // What is left, in frames of 1/60 s, rounded up: half a second asks for 30.
                    // The host's own count of seconds decides when to stop, so window frames of
                    // another length only change the number of turns.
                    const auto ran = stepUpTo(static_cast<long>(std::ceil((c.seconds - elapsed - 1e-6) * 60)));
                    running = ran.has_value();
                    if (ran) elapsed += ran->seconds;
                }
                break;
            }
            case ScriptCommand::Kind::Drag: {
                const engine::Size window = director->getWinSize();
                const engine::Vec2 centre(window.width / 2, window.height / 2);
                // From the centre, `to` is an offset: in a 1280 x 720 window, (100,0) drags from
                // (640,360) to (740,360). Otherwise both ends are points as given.
                running = c.fromCentre ? gesture(centre, centre + c.to) : gesture(c.from, c.to);
                break;
            }
            case ScriptCommand::Kind::TapPoint:
                if (!inFrame(c.from)) {
                    error = where + "tap at " + pointText(c.from) + " is outside the frame " + frameText();
                    return Outcome::Failed;
                }
                running = tap(c.from);
                break;
            case ScriptCommand::Kind::TapName: {
                engine::Node* node = findNodeByName(director->getRunningScene(), c.text, true);
                if (!node) {
                    error = where + "no visible node is named \"" + c.text + "\"";
                    return Outcome::Failed;
                }
                const engine::Vec2 centre = centreOf(node);
                // A node can count as visible while its centre lies beyond the window's edge,
                // where a tap could not land.
                if (!inFrame(centre)) {
                    error = where + "the centre of \"" + c.text + "\", " + pointText(centre) +
                            ", is outside the frame " + frameText();
                    return Outcome::Failed;
                }
                running = tap(centre);
                break;
            }
            case ScriptCommand::Kind::WaitFor: {
                long waited = 0;
                // Looked for before any frame runs, so a node already showing costs nothing and a
                // limit of 0 still gets one look. With a limit of 10 there is a last look after
                // the tenth frame, before the command fails.
                while (!findNodeByName(director->getRunningScene(), c.text, true)) {
                    if (waited >= c.frames) {
                        error = where + "no node named \"" + c.text + "\" was shown within " +
                                std::to_string(c.frames) + " frames";
                        return Outcome::Failed;
                    }
                    const auto ran = stepUpTo(c.frames - waited);
                    if (!ran) return Outcome::Stopped;
                    waited += ran->frames;
                }
                break;
            }
            case ScriptCommand::Kind::KeyBack:
                // Press and release are both queued ahead of a single frame, unlike a tap, which
                // spends a frame on each.
                input()->queueKey(engine::KeyCode::Back, true);
                input()->queueKey(engine::KeyCode::Back, false);
                running = step();
                break;
            case ScriptCommand::Kind::Screenshot:
                if (!saveScreenshot(c.text)) {
                    error = where + "cannot write the screenshot " + c.text;
                    return Outcome::Failed;
                }
                break;
            case ScriptCommand::Kind::Dump:
                if (!dumpRunningScene(c.text)) {
                    error = where + "cannot write the dump " + c.text;
                    return Outcome::Failed;
                }
                break;
            case ScriptCommand::Kind::Clock:
                director->getClock().advance(c.seconds);
                break;
            case ScriptCommand::Kind::Quit:
                // The commands after this one are not run.
                return Outcome::Quit;
            case ScriptCommand::Kind::Touch: {
                static const engine::TouchPhase kPhases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                                             engine::TouchPhase::Ended};
                // `phase` indexes the table, so it must be 0 to 2. No frame runs here: the
                // script's own waits decide which events share a frame, which is how a record
                // keeps its timing.
                input()->queueTouch(kPhases[c.phase], c.from);
                break;
            }
            case ScriptCommand::Kind::Key:
                input()->queueKey(engine::KeyCode::Back, c.pressed);
                break;
            case ScriptCommand::Kind::Background:
                _hooks.background();
                break;
            case ScriptCommand::Kind::Foreground:
                _hooks.foreground();
                break;
            case ScriptCommand::Kind::Frame:
                // The width and height travel in `from`.
                _hooks.resize(static_cast<int>(c.from.x), static_cast<int>(c.from.y));
                break;
            case ScriptCommand::Kind::Gold:
                // The amount travels in `frames`, as do the dialog's kind and the level's number
                // below; the dialog's choice travels in `seed`.
                if (_hooks.giveGold) _hooks.giveGold(static_cast<int>(c.frames));
                break;
            case ScriptCommand::Kind::PlayOn:
                if (_hooks.playOn) _hooks.playOn();
                break;
            case ScriptCommand::Kind::MapDialog:
                if (_hooks.openMapDialog) {
                    _hooks.openMapDialog(static_cast<int>(c.frames), static_cast<uint32_t>(c.seed));
                }
                break;
            case ScriptCommand::Kind::Level:
                if (_hooks.openLevel) _hooks.openLevel(static_cast<int>(c.frames));
                break;
            // Reached only when one of these stands after another command; by then the game has
            // been launched, so it changes nothing.
            case ScriptCommand::Kind::Seed:
            case ScriptCommand::Kind::StartClock:
                break;
        }
        if (!running) return Outcome::Stopped;
    }
    return Outcome::Finished;
}

}  // namespace host
