// The director: the running scene, the view, and the one frame step that drives everything.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/core/Clock.h"
#include "engine/core/TaskQueue.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;
class View;

class Director {
public:
    static Director* getInstance();
    // Null until the first getInstance(); lets destructors run safely at any time.
    static Director* getInstanceIfExists();

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TaskQueue& getTaskQueue() { return _taskQueue; }
    Clock& getClock() { return _clock; }

    void setView(View* view);
    View* getView() const { return _view.get(); }
    // The visible window in design units.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }

    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // The first scene; it enters at once.
    void runWithScene(Scene* scene);
    // The switch happens at the end of this frame's updates, before drawing. A transition scene
    // enters its new scene at that moment and lets the old one go when it ends.
    void replaceScene(Scene* scene);
    // The scene on screen: during a transition, the transition itself.
    Scene* getRunningScene() const { return _runningScene; }
    bool isInTransition() const;

    // While paused, frames still draw but timers, actions and animations stand still.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    // The loop itself: with animation stopped the host calls no frames at all.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    unsigned long getTotalFrames() const { return _totalFrames; }

    // Drawing target of the frame; null draws nothing.
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }

    // Work stepped after the actions of every frame (skeletal animations), by owner, in the order
    // added. A step may add or remove steps (its own included) while it runs: an added step first
    // runs in the next frame, a removed one never runs again. `timeToNextEvent`, when given, says
    // how long the step will do nothing the game waits on (without it, that is never).
    // `timeToNextChange` likewise says how long it will change nothing one sees (without it, that
    // is never).
    void addFrameStep(const void* owner, std::function<void(double)> step,
                      std::function<double()> timeToNextEvent = nullptr,
                      std::function<double()> timeToNextChange = nullptr);
    void removeFrameStep(const void* owner);
    // An asleep step is passed over (an animation that only keeps its clock reads it from
    // getGameTime instead) until it is woken.
    void setFrameStepAsleep(const void* owner, bool asleep);
    // The game time the frame steps have been given since the start (a paused game adds none).
    double getGameTime() const { return _gameTime; }

    // One frame of `dt` seconds: tasks, transition, input, timers, actions, frame steps, the
    // scene switch, drawing, and the autorelease pool.
    void mainLoop(double dt);
    // Draws the running scene with the renderer (the host calls it when the window needs it).
    void drawScene();

    // Game time until the next moment anything happens besides motion along a curve: queued input
    // or tasks, a scene switch, a timer or per-frame update, an action's end or next part, an
    // animation's event, the end of a transition. 0 when something is due in the next frame;
    // infinity when nothing waits (a paused game waits for input).
    double timeToNextEvent() const;
    // How many frames of `frameStep` (1 to `most`) can run as one mainLoop(frames * frameStep) and
    // do exactly what that many single frames would: the frames up to and including the next one
    // in which something is due.
    long framesUntilNextEvent(double frameStep, long most) const;
    // Game time until the next frame that may look different from the last: motion, a fade, looks
    // that change on their own (particles), or any of the events above. A window that has shown the
    // last frame need not run one before then, unless input comes.
    double timeToNextChange() const;

    // Ends the running scene and drops every timer, action, listener and task (tests, shutdown).
    void purge();

private:
    Director();
    void setNextScene();
    void finishTransition();
    void runFrameSteps(double dt);

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    TaskQueue _taskQueue;
    Clock _clock;
    RefPtr<View> _view;
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // retained
    Renderer* _renderer = nullptr;
    struct FrameStep {
        const void* owner;
        std::function<void(double)> step;
        std::function<double()> timeToNextEvent;
        std::function<double()> timeToNextChange;
        bool removed;
        bool asleep;
    };
    // A list, so that adding a step never moves the one that is running.
    std::list<FrameStep> _frameSteps;
    bool _steppingFrames = false;
    double _animationInterval = 1.0 / 60;
    unsigned long _totalFrames = 0;
    double _gameTime = 0;
    bool _paused = false;
    bool _animating = true;
};

}  // namespace engine
