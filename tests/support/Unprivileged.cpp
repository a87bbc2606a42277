// Test pieces run as an ordinary user.
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

namespace {
// Runs a test body in a forked child and turns the child's end into a ChildOutcome. Exit status 0
// means passed, and kCannotDrop is kept apart from the body's 0 and 1 to report that root's rights
// stayed. Any other status, or death by a signal, is a failure.
constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;
}  // namespace

void ChildChecks::expect(bool condition, const std::string& what) {
    if (condition) return;
    ok = false;
    std::fprintf(stderr, "child check failed: %s\n", what.c_str());
}

ChildOutcome runUnprivileged(const std::function<bool()>& body) {
    // Output still buffered at the fork would be copied and printed twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return ChildOutcome::Unavailable;
    if (pid == 0) {
        // Groups and group id go first, because after setuid the process may no longer change
        // them.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(kCannotDrop);
        }
        const bool passed = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers inherited from the parent, and with them the flushing of
        // stdio, hence the flush above.
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ChildOutcome::Failed;
    if (WEXITSTATUS(status) == kCannotDrop) return ChildOutcome::Unavailable;
    return WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

}  // namespace testing_support
