// The main-thread task queue.
#include "engine/core/TaskQueue.h"

namespace engine {

// Collects tasks under a lock and swaps the whole batch out before running it, so tasks run
// unlocked and can post again without deadlock.
void TaskQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(_mutex);
    _tasks.push_back(std::move(task));
}

void TaskQueue::drain() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_tasks.empty()) return;
        _running.swap(_tasks);
    }
    for (auto& task : _running) task();
    // Clearing keeps the capacity, which the next swap hands to the posting side.
    _running.clear();
}

size_t TaskQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size();
}

}  // namespace engine
