// The movement player of an armature: which movement runs, its clock, and its events.
#pragma once

#include <functional>
#include <string>

namespace engine {

class Armature;
struct MovementData;

enum class MovementEventType {
    START,          // the movement took its first step (the frame after it was played)
    COMPLETE,       // a movement played once reached its last frame
    LOOP_COMPLETE,  // a looping movement finished a cycle and starts the next
};

// A movement played in a frame takes its first step in the next frame and completes in the first
// frame in which its elapsed time reaches duration / frame rate (within 1e-6 s), like an action.
// Events are delivered from the director's frame step for armatures, after the actions. A movement
// that is replaced, stopped, or whose armature leaves the stage delivers nothing more; a callback
// may play another movement, change the callback, or remove the armature from its parent.
class ArmatureAnimation {
public:
    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
    // How a play call treats the movement's own loop flag.
    static constexpr int kLoopAsMovement = -1;
    static constexpr int kPlayOnce = 0;
    static constexpr int kLoopForever = 1;

    explicit ArmatureAnimation(Armature* armature);
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // Starts the movement at once from its first frame, replacing whatever ran (playing the running
    // name again restarts it). `loop`: kLoopAsMovement, kPlayOnce, or any positive value to loop.
    // A name the armature lacks logs one warning and changes nothing; an empty name does nothing.
    void play(const std::string& name, int loop = kLoopAsMovement);
    // By place in the file's movement list; out of range behaves like a missing name.
    void playWithIndex(int index, int loop = kLoopAsMovement);
    // Holds the movement where it is; resume() goes on from there.
    void pause();
    void resume();
    // Ends the movement where it is: the pose stays, no event follows.
    void stop();

    bool isPlaying() const { return _state == State::Playing && !_paused; }
    bool isPaused() const { return _paused; }
    bool isComplete() const { return _state == State::Complete; }
    // The movement played last (empty before the first play).
    const std::string& getCurrentMovementID() const;
    int getCurrentMovementIndex() const { return _movement; }
    int getMovementCount() const;
    // The frame position shown now, from 0 up to the movement's duration.
    double getCurrentFrame() const;

    // Which events a callback hears, as bits.
    static constexpr unsigned kHearStart = 1;
    static constexpr unsigned kHearComplete = 2;
    static constexpr unsigned kHearLoopComplete = 4;
    static constexpr unsigned kHearAll = kHearStart | kHearComplete | kHearLoopComplete;
    // Replaces the callback; an empty function removes it. A callback that hears fewer events
    // lets a host join the frames until the next one it hears (see Director::framesUntilNextEvent).
    void setMovementEventCallFunc(MovementEventCallback callback, unsigned events = kHearAll);

    // One frame step of the armature (its own frame step calls it).
    void advance(double dt);
    // Game time until the next event a callback would hear of; infinity without a callback.
    double timeToNextEvent() const;
    // Game time until the pose next changes (0 while it tweens).
    double timeToNextChange() const;

private:
    friend class Armature;
    enum class State { None, Playing, Complete, Stopped };
    // The clock now; asleep, it is read from the director's game time.
    double elapsedNow() const;
    // Back to being stepped every frame: the movement or what listens to it changes, or the
    // armature leaves the stage.
    void wake();
    const MovementData* movementData() const;
    void start(int index, int loop);
    // False when the movement or the armature's place on stage changed during the callback.
    bool notify(MovementEventType type, unsigned int playId);

    Armature* _armature;
    MovementEventCallback _callback;
    unsigned _heard = kHearAll;
    unsigned int _callbackVersion = 0;
    unsigned int _playId = 0;
    int _movement = -1;
    State _state = State::None;
    bool _paused = false;
    bool _looping = false;
    bool _still = false;  // one key per track: the pose never changes
    // A still loop nobody listens to sleeps: its frame step is passed over, and its clock is the
    // director's game time less this.
    bool _asleep = false;
    double _asleepFrom = 0;
    bool _started = false;
    unsigned long _playFrame = 0;
    double _elapsed = 0;
};

}  // namespace engine
