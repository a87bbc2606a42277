// Lives of the game in child processes, and what passes from one to the next.
#include "hosts/desktop/MonkeyLives.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace host {

namespace {
// A life ends at most this many frames into its last event.
constexpr int kLongestEndFrame = 90;
// The bound for the half of the ends that planNext draws early. It is inclusive, so such a life
// gets 0 to 12 frames of its last event.
constexpr int kEarlyEndFrames = 12;
// A life ended between two writes ends after one of the first few from the start of its last event.
constexpr int kMostWritesBeforeEnd = 3;

// Both sides of the report use these names: toText writes them and fromText compares against them,
// so a changed name still reads back. Failed leaves the switch, which gives the function a return
// for whatever value it gets.
const char* outcomeName(Monkey::Outcome outcome) {
    switch (outcome) {
        case Monkey::Outcome::Finished:
            return "finished";
        case Monkey::Outcome::Ended:
            return "ended";
        case Monkey::Outcome::Failed:
            break;
    }
    return "failed";
}

// Blocks until the last write end of the pipe is closed, which for a child that keeps it open
// means until the child is gone, however it ended.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is tried again. End of file and other errors both hand
        // back what has arrived, and Report::fromText decides whether that is enough.
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

// Covers exits and signals only, which is all that waitpid reports when it is called without
// options.
std::string describeStatus(int status) {
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(WEXITSTATUS(status));
}
}  // namespace

// Writes one key and its values per line. Newlines in the failure become spaces because fromText
// reads line by line, and a second line would be taken for part of the seen state.
std::string MonkeyLives::Report::toText() const {
    std::string oneLine = failure;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::ostringstream out;
    out << "outcome " << outcomeName(outcome) << "\nfailure " << oneLine << "\nendedEvent " << endedEvent
        << "\nendedFrame " << endedFrame << "\nbyQuit " << endedByQuit << "\nvisits " << visits.title << " "
        << visits.map << " " << visits.loading << " " << visits.game << " " << visits.campaign << " " << visits.dialog;
    for (long n : visits.meta) out << " " << n;
    out << "\n"
        << seen.toText();
    // Both states use the same keys, so the earlier one is marked line by line: "gold 5" goes out
    // as "beforeWrite gold 5" and cannot overwrite the later state's gold.
    if (seenBeforeWrite) {
        std::istringstream lines(seenBeforeWrite->toText());
        std::string line;
        while (std::getline(lines, line)) out << "beforeWrite " << line << "\n";
    }
    return out.str();
}

// The inverse of toText. Text without a known outcome, such as the empty text of a child that died
// before reporting, gives false.
bool MonkeyLives::Report::fromText(const std::string& text, Report& out) {
    out = Report();
    std::istringstream lines(text);
    std::string line, seenText, beforeWriteText;
    bool outcomeRead = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "outcome") {
            std::string name;
            words >> name;
            for (Monkey::Outcome o : {Monkey::Outcome::Finished, Monkey::Outcome::Ended, Monkey::Outcome::Failed}) {
                if (name == outcomeName(o)) {
                    out.outcome = o;
                    outcomeRead = true;
                }
            }
        } else if (key == "failure") {
            // Cut from the line itself so that the spaces inside the message stay. "failure " is 8
            // characters, so a line no longer than that means an empty message.
            out.failure = line.size() > 8 ? line.substr(8) : std::string();
        } else if (key == "endedEvent") {
            words >> out.endedEvent;
        } else if (key == "endedFrame") {
            words >> out.endedFrame;
        } else if (key == "byQuit") {
            words >> out.endedByQuit;
        } else if (key == "visits") {
            Monkey::Visits& v = out.visits;
            words >> v.title >> v.map >> v.loading >> v.game >> v.campaign >> v.dialog;
            for (long& n : v.meta) words >> n;
        } else if (key == "beforeWrite") {
            beforeWriteText += line.substr(key.size() + 1) + "\n";
        } else {
            // A key not known here is left to SeenState::fromText, which refuses the ones it does
            // not know either, so a stray line makes the whole report invalid.
            seenText += line + "\n";
        }
    }
    if (!beforeWriteText.empty()) {
        // Set only when marked lines came, since its presence is how judge tells a kill right
        // after a write from other kills.
        out.seenBeforeWrite.emplace();
        if (!SeenState::fromText(beforeWriteText, *out.seenBeforeWrite)) return false;
    }
    return outcomeRead && SeenState::fromText(seenText, out.seen);
}

// A mean below 1 is raised to 1, which keeps the range of lengths in planNext from being empty.
// The plan has a generator of its own, seeded from the run's seed, so a seed repeats its sequence
// of draws.
MonkeyLives::MonkeyLives(long events, uint32_t seed, long meanEvents, double startClock)
    : _events(events), _seed(seed), _meanEvents(std::max(1L, meanEvents)), _plan(seed ^ 0x11fe5eedu) {
    _next.clock = startClock;
}

// Lengths from 1 to twice the mean less 1 average out at the mean: 50 gives 1 to 99. All five
// draws are made for each life, even those its ending does not use, and their order decides what a
// seed replays.
void MonkeyLives::planNext(Life& next) {
    const long length = std::uniform_int_distribution<long>(1, 2 * _meanEvents - 1)(_plan);
    // Half the ends fall within the first frames of an event, where a swipe or a tap has been decided
    // and is still being shown.
    const bool early = std::uniform_int_distribution<int>(0, 1)(_plan) == 1;
    const int frame = std::uniform_int_distribution<int>(0, early ? kEarlyEndFrames : kLongestEndFrame)(_plan);
    // Kills between frames, kills between two writes and closes, about equally often.
    static const Ending kEndings[] = {Ending::Kill, Ending::KillBetweenWrites, Ending::Close};
    next.ending = kEndings[std::uniform_int_distribution<int>(0, 2)(_plan)];
    next.endWrite = std::uniform_int_distribution<int>(1, kMostWritesBeforeEnd)(_plan);
    next.endFrame = frame;
    // `_next` is reused from life to life, so the previous end has to be cleared. With 100 events,
    // a life from event 40 of length 10 ends in event 49; one of length 60 would reach the last
    // event, so it gets no end and plays to the finish.
    next.endEvent.reset();
    if (next.firstEvent + length < _events) next.endEvent = next.firstEvent + length - 1;
}

// Returns in two kinds of process: in the parent once, with the exit status, and in each child
// straight after the fork, with nothing. The parent's loop carries the state between lives in
// `_next`, which judge fills in.
std::optional<int> MonkeyLives::run(Life& life) {
    for (;;) {
        planNext(_next);
        int fds[2];
        if (::pipe(fds) != 0) {
            std::fprintf(stderr, "merge-meadow: monkey: cannot make a pipe to a life of the game: %s\n",
                         std::strerror(errno));
            return 1;
        }
        // Output still buffered here would be printed again by the child.
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t child = ::fork();
        if (child < 0) {
            std::fprintf(stderr, "merge-meadow: monkey: cannot start a life of the game: %s\n", std::strerror(errno));
            return 1;
        }
        // The child leaves the loop with its own copy of the plan and the write end of the pipe,
        // which it needs for sendReport.
        if (child == 0) {
            ::close(fds[0]);
            life = _next;
            life.reportFd = fds[1];
            return std::nullopt;
        }
        ::close(fds[1]);
        // The parent's write end must be closed by now, or this read would never see the end.
        // Reading comes before waiting because a report larger than the pipe's buffer would
        // otherwise block the child while the parent waits for it.
        const std::string text = readAll(fds[0]);
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (std::optional<int> done = judge(_next, text, status)) return done;
        ++_next.index;
    }
}

// `life` is `_next` itself when run calls this, so everything needed from it is worked out before
// the plan for the next life is written below.
std::optional<int> MonkeyLives::judge(const Life& life, const std::string& text, int status) {
    const std::string which =
        "seed " + std::to_string(_seed) + ": the game's life from event " + std::to_string(life.firstEvent);
    Report report;
    if (!Report::fromText(text, report)) {
        std::fprintf(stderr, "merge-meadow: monkey: %s stopped with %s before it said what it saw\n", which.c_str(),
                     describeStatus(status).c_str());
        // A child's own failing exit status is passed on. A signal, or an exit with 0 but no
        // readable report, becomes 1.
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
    }
    if (report.outcome == Monkey::Outcome::Failed) {
        std::fprintf(stderr, "merge-meadow: monkey: %s\n", report.failure.c_str());
        return 3;
    }
    // A planned kill is expected only if the life really reached its end. One that finished its
    // events or quit by itself must exit with 0, whatever ending was drawn for it.
    const bool kill = report.outcome == Monkey::Outcome::Ended && life.ending != Ending::Close && !report.endedByQuit;
    // Only SIGKILL counts as the planned kill, so a crash with another signal is reported even in
    // a life that was due to be killed.
    const bool asPlanned =
        kill ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL : WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!asPlanned) {
        std::fprintf(stderr, "merge-meadow: monkey: %s ended with %s\n", which.c_str(), describeStatus(status).c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
    }
    _visits.add(report.visits);
    if (report.outcome == Monkey::Outcome::Finished) {
        // The lives that came back are kills, closes and quits together. The write kills are
        // already among the kills, and the finishing life is in none of the counts.
        std::printf(
            "merge-meadow: monkey: %ld events, no problem found; the game ended and came back %d times (killed %d, "
            "%d of them right after a write to the store, closed %d, quit by the game %d), each time as it was last "
            "seen; events by screen: %s\n",
            _events, _kills + _closes + _quits, _kills, _writeKills, _closes, _quits, _visits.describe().c_str());
        std::fflush(stdout);
        return 0;
    }
    if (report.endedByQuit) {
        ++_quits;
    } else if (kill) {
        ++_kills;
        // A life planned to end at a write may end between frames when no write comes; it then has
        // no earlier state and counts as a plain kill.
        if (report.seenBeforeWrite) ++_writeKills;
    } else {
        ++_closes;
    }
    _next.before = report.seen;
    _next.orBefore = report.seenBeforeWrite;
    _next.howBefore = report.endedByQuit       ? "the game quit by itself"
                      : report.seenBeforeWrite ? "the game was killed right after a write to the store"
                      : kill                   ? "the game was killed"
                                               : "the game was closed";
    _next.howBefore += " " + std::to_string(report.endedFrame) + " frames into it";
    _next.eventBefore = report.endedEvent;
    _next.clock = report.seen.clock;
    // The event that was cut short is not played again: after an end in event 49 the next life
    // starts with 50, on the calendar where the last one stopped.
    _next.firstEvent = report.endedEvent + 1;
    return std::nullopt;
}

// Loops because a write may take only part of the text. On an error it gives up without a word,
// and the parent judges by whatever got through.
void MonkeyLives::sendReport(const Life& life, const Report& report) {
    const std::string text = report.toText();
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(life.reportFd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace host
