// The director and the frame order.
#include "engine/core/Director.h"

#include <algorithm>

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
    scene->retain();
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(_runningScene) != nullptr; }

void Director::setNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    if (isInTransition()) finishTransition();
    Scene* old = _runningScene;
    _runningScene = next;
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        // The transition holds the old scene until it ends.
        transition->begin(old);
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

void Director::finishTransition() {
    auto* transition = dynamic_cast<TransitionScene*>(_runningScene);
    if (!transition) return;
    Scene* in = transition->getInScene();
    in->retain();
    transition->finish();
    _runningScene = in;
    transition->onExit();
    transition->cleanup();
    transition->release();
    in->onEnterTransitionDidFinish();
}

void Director::addFrameStep(const void* owner, std::function<void(double)> step) {
    removeFrameStep(owner);
    _frameSteps.push_back({owner, std::move(step)});
}

void Director::removeFrameStep(const void* owner) {
    _frameSteps.erase(std::remove_if(_frameSteps.begin(), _frameSteps.end(),
                                     [owner](const FrameStep& s) { return s.owner == owner; }),
                      _frameSteps.end());
}

void Director::mainLoop(double dt) {
    ++_totalFrames;
    _actionManager->beginFrame();
    if (_clock.isManual()) _clock.advance(dt);
    _taskQueue.drain();
    const double step = _paused ? 0 : dt;
    // A transition that has run its time ends before anything else of this frame happens.
    if (auto* transition = dynamic_cast<TransitionScene*>(_runningScene)) {
        if (transition->advance(step)) finishTransition();
    }
    _eventDispatcher->dispatchQueued(_runningScene, !isInTransition());
    if (!_paused) {
        _scheduler->update(step);
        _actionManager->update(step);
        for (size_t i = 0; i < _frameSteps.size(); ++i) _frameSteps[i].step(step);
    }
    if (_nextScene) setNextScene();
    drawScene();
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (!_renderer) return;
    _renderer->beginFrame(getWinSize());
    if (_runningScene) _runningScene->visit(_renderer, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    _renderer->endFrame();
}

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
    AutoreleasePool::getInstance().clear();
}

}  // namespace engine
