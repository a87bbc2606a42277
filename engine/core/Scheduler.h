// Per-frame updates and timers, run once per frame in the order they were scheduled.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

using SchedulerFunc = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned int kRepeatForever = UINT_MAX - 1;
    // A due time within this much of the elapsed time counts as reached (frames are 1/60 s).
    static constexpr double kTimeTolerance = 1e-6;
    // At most this many ticks of one timer (or cycles of a repeated action) run in one frame: an
    // interval too small to take off the elapsed time would otherwise never let the frame end.
    static constexpr unsigned int kMaxTicksPerFrame = 1000;
    // The key of a target's per-frame update.
    static const std::string kUpdateKey;

    Scheduler();
    ~Scheduler();

    // Runs `func` every `interval` seconds (0 = every frame), `repeat` + 1 times in all (or forever),
    // first after `delay` seconds when delay > 0, else after one interval. Scheduling a key that
    // the target already has replaces the pending one and starts its time again. `keepAlive`, when
    // given, is retained while the callback runs so that it may remove its own node.
    void schedule(SchedulerFunc func, void* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key, Ref* keepAlive = nullptr);
    void schedule(SchedulerFunc func, void* target, float interval, bool paused, const std::string& key,
                  Ref* keepAlive = nullptr);
    // Runs `func` once, `delay` seconds from now (0 = on the next frame).
    void scheduleOnce(SchedulerFunc func, void* target, float delay, bool paused, const std::string& key,
                      Ref* keepAlive = nullptr);
    // Runs `func` once per frame with the frame's step, from the next frame on.
    void scheduleUpdate(SchedulerFunc func, void* target, bool paused, Ref* keepAlive = nullptr);

    // The target's callback of that key only changes how things look (particles move): the frames
    // it runs in may be joined into one step, as no event of the game waits on it.
    void setLooksOnly(const std::string& key, const void* target);

    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    // Every timer and the per-frame update of the target (its actions are the action manager's).
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    // The target is going away: its timers end and what was kept about it goes too.
    void forgetTarget(void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // One frame: every live entry of an unpaused target, in scheduling order. Entries scheduled
    // during this call first run in the next frame.
    void update(double dt);
    // Game time until a callback is next due (0: a per-frame update runs in the next frame);
    // infinity when none waits.
    double timeToNextEvent() const;
    // The same counting the callbacks that only change looks.
    double timeToNextChange() const;

    // A target for callbacks that belong to no node; it is never paused.
    static void* globalTarget();

private:
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };
    struct Entry {
        void* target = nullptr;
        TargetState* state = nullptr;
        Ref* keepAlive = nullptr;
        std::string key;
        SchedulerFunc func;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned int repeat = 0;
        unsigned int timesExecuted = 0;
        bool useDelay = false;
        bool isUpdate = false;
        bool looksOnly = false;
        bool dead = false;
    };

    std::unique_ptr<Entry> makeEntry();
    void add(std::unique_ptr<Entry> entry, bool paused);
    void kill(Entry& entry);
    void tick(Entry& entry, double dt);
    void fire(Entry& entry, float dt);
    void compact();
    double timeToNext(bool withLooks) const;

    std::vector<std::unique_ptr<Entry>> _entries;
    // Entries and targets are kept for the next timers: a running game allocates none for them.
    std::vector<std::unique_ptr<Entry>> _spare;
    std::unordered_map<const void*, TargetState> _targets;
    bool _updating = false;
    bool _hasDead = false;
};

}  // namespace engine
