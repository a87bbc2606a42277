// Work handed to the main thread from any thread; drained at the start of each frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class TaskQueue {
public:
    // Safe to call from any thread.
    void post(std::function<void()> task);
    // Runs the tasks posted so far, in order; tasks they post wait for the next drain.
    void drain();
    size_t pending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _tasks;
    std::vector<std::function<void()>> _running;
};

}  // namespace engine
