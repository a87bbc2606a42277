// The director and the frame order.
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/View.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {
// Starts from a constant, so it already reads as null while other globals are being constructed.
Director*& instance() {
    static Director* director = nullptr;
    return director;
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes that outlive main still find it in their destructors.
    if (!instance()) instance() = new Director();
    return instance();
}

Director* Director::getInstanceIfExists() { return instance(); }

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

void Director::setView(View* view) { _view = view; }

Size Director::getWinSize() const { return _view ? _view->getVisibleSize() : Size::ZERO; }

// Enters the scene at once only when none is running. Otherwise replaceScene takes over: it
// ignores null and keeps any other scene for the end of a frame.
void Director::runWithScene(Scene* scene) {
    if (!scene || _runningScene) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retained before the waiting scene is released, so that passing the scene that already waits
    // cannot destroy it. Of several calls before the switch, the last one wins.
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(_runningScene) != nullptr; }

// Needs a waiting scene, which mainLoop checks. The reference held by _nextScene passes to
// _runningScene without another retain.
void Director::setNextScene() {
    Scene* next = _nextScene;
    // Cleared before any scene callback runs, so that a replaceScene made from onExit or onEnter
    // is kept for the next switch.
    _nextScene = nullptr;
    // A transition still running is cut short here, so that the scene leaving below is the one it
    // was bringing in, not the transition itself.
    if (isInTransition()) finishTransition();
    Scene* old = _runningScene;
    _runningScene = next;
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        // The transition holds the old scene until it ends.
        transition->begin(old);
        // Gives up the director's own reference, which must last until begin has been handed the
        // scene.
        if (old) old->release();
        transition->onEnter();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

// Passes the director's hold from the transition to the scene it brought in. That scene gets no
// onEnter here, only the notice that the transition is over.
void Director::finishTransition() {
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
    if (!transition) return;
    Scene* in = transition->getInScene();
    // This reference becomes the one _runningScene owns. It is taken first so that the scene
    // outlasts whatever the transition lets go of.
    in->retain();
    transition->finish();
    // Set before the callbacks below, so that isInTransition already answers for the new scene in
    // them.
    _runningScene = in;
    transition->onExit();
    transition->cleanup();
    transition->release();
    in->onEnterTransitionDidFinish();
}

void Director::addFrameStep(const void* owner, std::function<void(double)> step,
                            std::function<double()> timeToNextEvent, std::function<double()> timeToNextChange) {
    // An owner has one live step: adding again replaces the old one and moves it to the end of the
    // order.
    removeFrameStep(owner);
    _frameSteps.push_back(
        {owner, std::move(step), std::move(timeToNextEvent), std::move(timeToNextChange), false, false});
}

void Director::removeFrameStep(const void* owner) {
    for (auto it = _frameSteps.begin(); it != _frameSteps.end();) {
        if (it->owner != owner || it->removed) {
            ++it;
        } else if (_steppingFrames) {
            // Swept after this frame's steps: the step being run must not be destroyed under it.
            it->removed = true;
            ++it;
        } else {
            it = _frameSteps.erase(it);
        }
    }
}

void Director::setFrameStepAsleep(const void* owner, bool asleep) {
    for (FrameStep& s : _frameSteps) {
        if (s.owner == owner && !s.removed) s.asleep = asleep;
    }
}

void Director::runFrameSteps(double dt) {
    _steppingFrames = true;
    // Steps added during the loop land beyond this count and wait for the next frame. Removals
    // only mark entries meanwhile, so the list cannot become shorter than the count.
    const size_t count = _frameSteps.size();
    auto it = _frameSteps.begin();
    for (size_t i = 0; i < count; ++i, ++it) {
        if (!it->removed && !it->asleep) it->step(dt);
    }
    _steppingFrames = false;
    _frameSteps.remove_if([](const FrameStep& s) { return s.removed; });
}

void Director::mainLoop(double dt) {
    ++_totalFrames;
    _actionManager->beginFrame();
    // Takes dt rather than the paused step, so a manually set calendar runs on while the game is
    // paused.
    if (_clock.isManual()) _clock.advance(dt);
    _taskQueue.drain();
    const double step = _paused ? 0 : dt;
    // A transition that has run its time ends before anything else of this frame happens.
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) {
        if (transition->advance(step)) finishTransition();
    }
    // Comes after the transition check, so the frame that ends a transition delivers its input
    // instead of dropping it. Paused games get input too. A handler that pauses stops the updates
    // below in this same frame; one that resumes lets them run with a step of 0, as the step was
    // fixed earlier.
    _eventDispatcher->dispatchQueued(_runningScene, !isInTransition());
    if (!_paused) {
        _scheduler->update(step);
        _actionManager->update(step);
        _gameTime += step;
        runFrameSteps(step);
    }
    // Outside the pause check, so a scene chosen by an input handler of a paused game still comes
    // in.
    if (_nextScene) setNextScene();
    drawScene();
    // Last, so that autoreleased objects stay alive through the updates and the drawing of the
    // frame.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (!_renderer) return;
    if (_view) _renderer->setBarColor(_view->getBarColor());
    _renderer->beginFrame(getWinSize());
    if (_runningScene) _runningScene->visit(_renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    _renderer->endFrame();
}

double Director::timeToNextEvent() const {
    if (_nextScene || _taskQueue.pending() > 0 || _eventDispatcher->hasQueuedInput()) return 0;
    if (_paused) return std::numeric_limits<double>::infinity();
    double next = std::min(_scheduler->timeToNextEvent(), _actionManager->timeToNextEvent());
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) {
        next = std::min(next, std::max(0.0, transition->getDuration() - transition->getElapsed()));
    }
    for (const FrameStep& s : _frameSteps) {
        // Nothing can be sooner than now, so the remaining callbacks need not be asked.
        if (next <= 0) break;
        if (!s.removed && !s.asleep) next = std::min(next, s.timeToNextEvent ? s.timeToNextEvent() : 0.0);
    }
    return next;
}

double Director::timeToNextChange() const {
    if (_nextScene || _taskQueue.pending() > 0 || _eventDispatcher->hasQueuedInput()) return 0;
    if (_paused) return std::numeric_limits<double>::infinity();
    if (isInTransition()) return 0;
    double next = std::min(_scheduler->timeToNextChange(), _actionManager->timeToNextChange());
    for (const FrameStep& s : _frameSteps) {
        if (next <= 0) break;
        if (s.removed || s.asleep) continue;
        // An event counts as a visible change too, so the earlier of the two times decides.
        next = std::min(next, s.timeToNextEvent ? s.timeToNextEvent() : 0.0);
        next = std::min(next, s.timeToNextChange ? s.timeToNextChange() : 0.0);
    }
    return next;
}

long Director::framesUntilNextEvent(double frameStep, long most) const {
    if (most <= 1 || frameStep <= 0) return 1;
    // With steps of 0.25 s and an event due in 1 s, the division gives just under 4 and rounds up
    // to 4 frames. Without the tolerance, a rounding error above 4 would give 5 and overshoot the
    // event.
    const double due = timeToNextEvent();
    // Single frames reach an event in the first frame whose end is within the tolerance of it.
    const double frames = std::ceil((due - Scheduler::kTimeTolerance) / frameStep);
    // Something due now gives 0 or less and ends here; written as a negation, the test catches NaN
    // as well.
    if (!(frames > 1)) return 1;
    // Compared as doubles before the cast, because an infinite wait does not fit a long; it yields
    // `most`.
    return frames >= static_cast<double>(most) ? most : static_cast<long>(frames);
}

// The waiting scene goes first and so never enters. A transition is then finished, which leaves
// one ordinary scene to exit. The view, the renderer, the clock and the game time keep their
// values.
void Director::purge() {
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    if (isInTransition()) finishTransition();
    if (_runningScene) {
        Scene* old = _runningScene;
        _runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    AutoreleasePool::getInstance().clear();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    _taskQueue.drain();
    _frameSteps.clear();
    _paused = false;
    _animating = true;
    // A second clearing, for objects put in the pool by the removals above.
    AutoreleasePool::getInstance().clear();
}

}  // namespace engine
