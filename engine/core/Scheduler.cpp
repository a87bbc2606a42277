// The frame scheduler: per-frame updates and timers with replace-on-reschedule.
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Ref.h"

namespace engine {

// Keeps timers and per-frame updates in one list of heap-held entries and runs them in order from
// update(). schedule() and scheduleUpdate() first end the target's entry of the same key, then
// fill a new or reused one and add() it, tying it to the state that its target's entries share.
// Ending an entry only marks it dead; compact() takes it out of the list, at once outside a frame
// and at the frame's end during one. Time builds up per entry in tick(), which calls back through
// fire().
const std::string Scheduler::kUpdateKey = "update";

Scheduler::Scheduler() { _entries.reserve(64); }

Scheduler::~Scheduler() = default;

void* Scheduler::globalTarget() {
    static int anchor;
    return &anchor;
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key, Ref* keepAlive) {
    // Outside a frame this moves the replaced entry to the spares, ready for reuse; during one it
    // stays in the list, dead. The new entry goes to the end of the running order.
    unschedule(key, target);
    auto e = makeEntry();
    e->target = target;
    e->keepAlive = keepAlive;
    e->key = key;
    e->func = std::move(func);
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    e->useDelay = delay > 0;
    add(std::move(e), paused);
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, bool paused, const std::string& key,
                         Ref* keepAlive) {
    schedule(std::move(func), target, interval, kRepeatForever, 0, paused, key, keepAlive);
}

void Scheduler::scheduleOnce(SchedulerFunc func, void* target, float delay, bool paused, const std::string& key,
                             Ref* keepAlive) {
    schedule(std::move(func), target, 0, 0, delay, paused, key, keepAlive);
}

void Scheduler::scheduleUpdate(SchedulerFunc func, void* target, bool paused, Ref* keepAlive) {
    unschedule(kUpdateKey, target);
    auto e = makeEntry();
    e->target = target;
    e->keepAlive = keepAlive;
    e->key = kUpdateKey;
    e->func = std::move(func);
    e->isUpdate = true;
    add(std::move(e), paused);
}

std::unique_ptr<Scheduler::Entry> Scheduler::makeEntry() {
    if (_spare.empty()) {
        auto e = std::make_unique<Entry>();
        // Room for the game's keys ("GameLayer::tiledActionEnd"), kept when the entry is used again.
        e->key.reserve(32);
        return e;
    }
    std::unique_ptr<Entry> e = std::move(_spare.back());
    _spare.pop_back();
    // The key keeps its room for the next one.
    std::string key = std::move(e->key);
    *e = Entry();
    e->key = std::move(key);
    return e;
}

void Scheduler::add(std::unique_ptr<Entry> entry, bool paused) {
    // Pausing belongs to the target, so the flag given here also applies to the entries it already
    // has. The pointer kept in the entry stays valid when the map grows, as an unordered_map does
    // not move its elements.
    TargetState& state = _targets[entry->target];
    if (entry->target == globalTarget()) paused = false;
    state.paused = paused;
    ++state.entries;
    entry->state = &state;
    _entries.push_back(std::move(entry));
}

void Scheduler::kill(Entry& entry) {
    if (entry.dead) return;
    entry.dead = true;
    _hasDead = true;
}

// Marks only entries that exist now: one scheduled later under the same key starts unmarked, so
// the call has to follow each reschedule.
void Scheduler::setLooksOnly(const std::string& key, const void* target) {
    for (auto& e : _entries) {
        if (!e->dead && e->target == target && e->key == key) e->looksOnly = true;
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& e : _entries) {
        if (!e->dead && e->target == target && e->key == key) kill(*e);
    }
    // update() walks the list by index and a callback may still be running from an entry, so
    // nothing is taken out until the frame is over.
    if (!_updating) compact();
}

void Scheduler::unscheduleUpdate(void* target) { unschedule(kUpdateKey, target); }

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& e : _entries) {
        if (!e->dead && e->target == target) kill(*e);
    }
    if (!_updating) compact();
}

void Scheduler::forgetTarget(void* target) {
    unscheduleAllForTarget(target);
    auto it = _targets.find(target);
    // During a frame dead entries still count and point to this state, so it must stay until none
    // is left.
    if (it != _targets.end() && it->second.entries == 0) _targets.erase(it);
}

void Scheduler::unscheduleAll() {
    for (auto& e : _entries) kill(*e);
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& e : _entries) {
        if (!e->dead && e->target == target && e->key == key) return true;
    }
    return false;
}

void Scheduler::pauseTarget(void* target) {
    if (target == globalTarget()) return;
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

void Scheduler::update(double dt) {
    _updating = true;
    // Counted before the loop so that entries added by callbacks wait for the next frame; indexing
    // also survives a reallocation of the list by them.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *_entries[i];
        if (e.dead || e.state->paused) continue;
        tick(e, dt);
    }
    _updating = false;
    compact();
}

double Scheduler::timeToNextEvent() const { return timeToNext(false); }

double Scheduler::timeToNextChange() const { return timeToNext(true); }

double Scheduler::timeToNext(bool withLooks) const {
    double next = std::numeric_limits<double>::infinity();
    for (const auto& e : _entries) {
        if (e->dead || (e->looksOnly && !withLooks) || e->state->paused) continue;
        // A timer with interval 2 and 0.5 elapsed is due in 1.5; updates and timers with no
        // interval leave this at 0, which ends the search.
        double due = 0;
        if (e->useDelay) {
            due = e->delay - e->elapsed;
        } else if (!e->isUpdate && e->interval > 0) {
            due = e->interval - e->elapsed;
        }
        next = std::min(next, std::max(0.0, due));
        if (next <= 0) break;
    }
    return next;
}

void Scheduler::tick(Entry& e, double dt) {
    if (e.isUpdate) {
        fire(e, static_cast<float>(dt));
        return;
    }
    e.elapsed += dt;
    const bool forever = e.repeat == kRepeatForever;
    // With delay 1, interval 0.5 and repeat 2 the runs come at 1, 1.5 and 2 seconds: the delayed
    // run counts as the first, and time beyond the delay carries over into the loop below.
    if (e.useDelay) {
        if (e.elapsed + kTimeTolerance < e.delay) return;
        e.elapsed -= e.delay;
        e.useDelay = false;
        fire(e, static_cast<float>(e.delay));
        ++e.timesExecuted;
        if (!forever && e.timesExecuted > e.repeat) kill(e);
        if (e.interval <= 0) {
            e.elapsed = 0;
            return;
        }
    }
    // Every tick that fell due in this frame runs, so long timers and short ones keep their pace; a
    // timer far shorter than a frame runs kMaxTicksPerFrame times and drops the rest, so the frame
    // ends even when the interval is too small to take off the elapsed time.
    unsigned int ticks = 0;
    // With interval 0.25 and 0.6 elapsed this runs twice and leaves 0.1. The tolerance can leave
    // the elapsed time slightly below zero, which the next wait makes up. A callback that
    // unschedules its own timer stops the loop through `dead`.
    while (!e.dead && e.elapsed + kTimeTolerance >= e.interval) {
        if (e.interval > 0 && ++ticks > kMaxTicksPerFrame) {
            e.elapsed = std::fmod(e.elapsed, e.interval);
            break;
        }
        if (e.interval <= 0) {
            e.elapsed = 0;
            fire(e, static_cast<float>(dt));
        } else {
            e.elapsed -= e.interval;
            fire(e, static_cast<float>(e.interval));
        }
        ++e.timesExecuted;
        if (!forever && e.timesExecuted > e.repeat) kill(e);
        if (e.interval <= 0) break;
    }
}

void Scheduler::fire(Entry& e, float dt) {
    if (e.dead) return;
    Ref* keep = e.keepAlive;
    if (keep) keep->retain();
    e.func(dt);
    if (keep) keep->release();
}

void Scheduler::compact() {
    if (!_hasDead) return;
    _hasDead = false;
    size_t kept = 0;
    // Live entries slide forward in order: A, dead B, C becomes A, C. A target's state stays in
    // the map even at zero entries.
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i]->dead) {
            --_entries[i]->state->entries;
            // What the callback held goes now, not when the entry is used again.
            _entries[i]->func = nullptr;
            _spare.push_back(std::move(_entries[i]));
        } else {
            if (kept != i) _entries[kept] = std::move(_entries[i]);
            ++kept;
        }
    }
    _entries.resize(kept);
}

}  // namespace engine
