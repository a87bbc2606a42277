// The movement player: a clock per movement, events from the armature's frame step.
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

namespace engine {

namespace {
// The same tolerance as actions and timers: frames of 1/60 s add up to a duration exactly.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature) : _armature(armature) {}

const MovementData* ArmatureAnimation::movementData() const {
    // Null only before the first play, because nothing sets _movement back to -1. The methods that
    // use the result unchecked run only while a movement is playing or asleep, and both need an
    // earlier start().
    return _movement < 0 ? nullptr : &_armature->_data->movements[static_cast<size_t>(_movement)];
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    static const std::string kNone;
    const MovementData* movement = movementData();
    return movement ? movement->name : kNone;
}

int ArmatureAnimation::getMovementCount() const { return static_cast<int>(_armature->_data->movements.size()); }

double ArmatureAnimation::getCurrentFrame() const {
    const MovementData* movement = movementData();
    if (!movement) return 0;
    return std::min(elapsedNow() * movement->frameRate, static_cast<double>(movement->duration));
}

double ArmatureAnimation::elapsedNow() const {
    if (!_asleep) return _elapsed;
    const double length = movementData()->lengthInSeconds();
    // Asleep, the cycle position comes from the clock alone. With a length of 2 s, _asleepFrom 10
    // and game time 15, the clock is 5, two whole cycles are taken off and 1 remains. A clock just
    // short of a cycle's end counts as that end through the tolerance, and the max turns the tiny
    // negative rest into 0.
    const double clock = Director::getInstance()->getGameTime() - _asleepFrom;
    return std::max(0.0, clock - length * std::floor((clock + kTimeTolerance) / length));
}

void ArmatureAnimation::wake() {
    if (!_asleep) return;
    // The clock has to be read before _asleep is cleared, since elapsedNow() would otherwise
    // return the old _elapsed from when the sleep began.
    _elapsed = elapsedNow();
    _asleep = false;
    Director::getInstance()->setFrameStepAsleep(_armature, false);
}

void ArmatureAnimation::play(const std::string& name, int loop) {
    if (name.empty()) return;
    const int index = _armature->_data->findMovement(name);
    if (index < 0) {
        const std::string& armature = _armature->getArmatureName();
        logOnce("movement:" + armature + "/" + name,
                "The armature \"" + armature + "\" has no movement \"" + name + "\"; nothing plays");
        return;
    }
    start(index, loop);
}

void ArmatureAnimation::playWithIndex(int index, int loop) {
    if (index < 0 || index >= getMovementCount()) {
        const std::string& armature = _armature->getArmatureName();
        logOnce(
            "movement:" + armature + "#" + std::to_string(index),
            "The armature \"" + armature + "\" has no movement number " + std::to_string(index) + "; nothing plays");
        return;
    }
    start(index, loop);
}

void ArmatureAnimation::start(int index, int loop) {
    // Waking comes before _movement changes, because the sleeping clock is folded by the length of
    // the movement that was running.
    wake();
    // A new id even when the same movement restarts, so an advance() that is in the middle of its
    // callbacks sees the change and gives up its remaining work.
    ++_playId;
    _movement = index;
    const MovementData& movement = *movementData();
    // Only kLoopAsMovement reads the movement's own flag; 0 and other negative values such as -2
    // play once.
    _looping = loop == kLoopAsMovement ? movement.loop : loop > 0;
    _still = std::all_of(movement.tracks.begin(), movement.tracks.end(),
                         [](const TrackData& track) { return track.keys.size() <= 1; });
    _state = State::Playing;
    _paused = false;
    _started = false;
    _elapsed = 0;
    _playFrame = Director::getInstance()->getTotalFrames();
    // The movement has to be on show first, as applyPose() poses only the one on show.
    _armature->showMovement(index);
    _armature->applyPose(0);
}

void ArmatureAnimation::pause() {
    wake();
    _paused = true;
}

void ArmatureAnimation::resume() {
    wake();
    _paused = false;
}

void ArmatureAnimation::stop() {
    wake();
    ++_playId;
    // A movement that has already completed stays Complete, so isComplete() still holds after a
    // stop.
    if (_state == State::Playing) _state = State::Stopped;
    _paused = false;
}

void ArmatureAnimation::setMovementEventCallFunc(MovementEventCallback callback, unsigned events) {
    // A sleeping loop gets no frame steps and could not report to the new callback. If nobody
    // hears its loop events, the next advance() puts it back to sleep.
    wake();
    _callback = std::move(callback);
    _heard = events;
    ++_callbackVersion;
}

bool ArmatureAnimation::notify(MovementEventType type, unsigned int playId) {
    // Indexed by the event type, so the order must match MovementEventType.
    static constexpr unsigned kBit[] = {kHearStart, kHearComplete, kHearLoopComplete};
    if (_callback && (_heard & kBit[static_cast<int>(type)])) {
        // The callback is held aside while it runs, so that it may replace or clear itself; moving
        // it allocates nothing, which keeps a looping movement at rest free of allocations.
        MovementEventCallback callback;
        callback.swap(_callback);
        const unsigned int version = _callbackVersion;
        callback(_armature, type, movementData()->name);
        // Put back only if the callback set nothing itself. Clearing also raises the version, so a
        // removed callback does not return.
        if (_callbackVersion == version) _callback.swap(callback);
    }
    return _playId == playId && _state == State::Playing && _armature->isRunning();
}

double ArmatureAnimation::timeToNextEvent() const {
    const double never = std::numeric_limits<double>::infinity();
    if (_state != State::Playing || _paused || !_callback) return never;
    // START is due at the very next step, whatever the clock says.
    if (!_started && (_heard & kHearStart)) return 0;
    if (!(_heard & (_looping ? kHearLoopComplete : kHearComplete))) return never;
    return std::max(0.0, movementData()->lengthInSeconds() - _elapsed);
}

double ArmatureAnimation::timeToNextChange() const {
    const double never = std::numeric_limits<double>::infinity();
    if (_state != State::Playing || _paused || _asleep || _still) return never;
    const MovementData& movement = *movementData();
    const double frames = _armature->framesToNextPoseChange(_elapsed * movement.frameRate);
    // 30 frames at a frame rate of 60 give 0.5 s; infinity stays infinity.
    const double untilKey = frames / movement.frameRate;
    // A loop begins again from its first pose at its end.
    const double untilLoop = _looping ? std::max(0.0, movement.lengthInSeconds() - _elapsed) : never;
    return std::max(0.0, std::min(untilKey, untilLoop));
}

void ArmatureAnimation::advance(double dt) {
    wake();
    if (_state != State::Playing || _paused) return;
    // Played in this frame: the first step comes in the next one.
    if (_playFrame == Director::getInstance()->getTotalFrames()) return;
    // A callback may let the armature go; it stays until this step is over.
    RefPtr<Armature> keepAlive(_callback ? _armature : nullptr);
    const unsigned int playId = _playId;
    if (!_started) {
        // Set before the callback runs: if that plays a movement, start() clears the flag again,
        // and setting it afterwards would swallow the new movement's START.
        _started = true;
        if (!notify(MovementEventType::START, playId)) return;
    }
    const MovementData& movement = *movementData();
    const double length = movement.lengthInSeconds();
    _elapsed += dt;
    // A still loop nobody listens to only keeps its clock, asleep: a tile at rest costs nothing.
    if (_still && _looping && !(_callback && (_heard & kHearLoopComplete))) {
        _asleep = true;
        // Chosen so that game time less this equals _elapsed: at game time 12 with 0.5 s elapsed
        // it is 11.5. An _elapsed beyond one cycle needs no trimming, as elapsedNow() folds it.
        _asleepFrom = Director::getInstance()->getGameTime() - _elapsed;
        Director::getInstance()->setFrameStepAsleep(_armature, true);
        return;
    }
    if (_elapsed + kTimeTolerance < length) {
        _armature->applyPose(_elapsed * movement.frameRate);
        return;
    }
    if (!_looping) {
        _elapsed = length;
        // The state and the last pose are in place before COMPLETE goes out, so the callback finds
        // the movement complete and can play another without it being overwritten here.
        _state = State::Complete;
        _armature->applyPose(movement.duration);
        notify(MovementEventType::COMPLETE, playId);
        return;
    }
    // Every cycle that ended in this frame is reported once.
    const double cycles = std::floor((_elapsed + kTimeTolerance) / length);
    // With a length of 0.5 s and 1.2 s elapsed, two cycles have ended, 0.2 s carries over into the
    // next one and the callback hears LOOP_COMPLETE twice.
    _elapsed = std::max(0.0, _elapsed - cycles * length);
    _armature->applyPose(_elapsed * movement.frameRate);
    if (!_callback || !(_heard & kHearLoopComplete)) return;
    for (double i = 0; i < cycles; ++i) {
        // Stops early when a callback replaces or stops the movement or takes the armature off
        // stage; the cycles left over are then not reported.
        if (!notify(MovementEventType::LOOP_COMPLETE, playId)) return;
    }
}

}  // namespace engine
