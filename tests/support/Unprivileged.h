// Runs a piece of a test in a child process that file permissions bind, even when the tests run as
// root (root reads and writes whatever the mode bits say).
#pragma once

#include <functional>
#include <string>

namespace testing_support {

enum class ChildOutcome { Passed, Failed, Unavailable };

// Checks made in a child process, where gtest's own checks do not reach the parent: each failure
// is written to stderr.
struct ChildChecks {
    bool ok = true;
    void expect(bool condition, const std::string& what);
};

// Forks; the child drops root's rights (to the user "nobody") where it has them, runs `body` and
// ends with its result. Unavailable when the child could not give up root's rights. The child
// writes its own messages to stderr.
ChildOutcome runUnprivileged(const std::function<bool()>& body);

}  // namespace testing_support
