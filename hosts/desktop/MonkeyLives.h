// The exerciser over several lives of the game on one data folder. Each life runs in a child
// process of its own and ends at a random moment: killed (no shutdown at all) or closed as the
// window's close button closes it, or when the game itself quits. The next life launches on the same
// folder and first checks that what the player last saw comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "hosts/desktop/Monkey.h"
#include "hosts/desktop/SeenState.h"

namespace host {

class MonkeyLives {
public:
    // How a life ends: killed (between two frames, or between two writes to the store within one),
    // or closed as the window's close button closes the game.
    enum class Ending { Kill, KillBetweenWrites, Close };
    // One life of the game, as the parent plans it for a child.
    struct Life {
        int index = 0;
        long firstEvent = 0;
        // When the life ends: `endFrame` frames into event `endEvent`, or at the `endWrite`-th write to
        // the store from its start; none plays to the last event.
        std::optional<long> endEvent;
        int endFrame = 0;
        int endWrite = 1;
        Ending ending = Ending::Close;
        double clock = 0;  // where the calendar starts
        // What the last life showed (and, for one ended between two writes, what it showed before
        // their frame), how it ended and when.
        std::optional<SeenState> before;
        std::optional<SeenState> orBefore;
        std::string howBefore;
        long eventBefore = 0;
        int reportFd = -1;
    };
    // What a life hands back.
    struct Report {
        Monkey::Outcome outcome = Monkey::Outcome::Failed;
        std::string failure;
        long endedEvent = 0;
        long endedFrame = 0;
        bool endedByQuit = false;
        Monkey::Visits visits;
        SeenState seen;
        std::optional<SeenState> seenBeforeWrite;

        std::string toText() const;
        static bool fromText(const std::string& text, Report& out);
    };

    // `events` in all, a life lasting `meanEvents` events on average; the first starts the calendar at
    // `startClock` (seconds since 1970).
    MonkeyLives(long events, uint32_t seed, long meanEvents, double startClock);

    // In this process, plays the lives one after another, each in a child process, and returns the
    // exit status when they are over. In each child it returns nothing, with `life` the one to play.
    std::optional<int> run(Life& life);
    // In a child: hands the life's report to the parent.
    static void sendReport(const Life& life, const Report& report);

private:
    void planNext(Life& next);
    // Judges what a finished child left; the exit status when the run is over.
    std::optional<int> judge(const Life& life, const std::string& text, int status);

    long _events;
    uint32_t _seed;
    long _meanEvents;
    std::mt19937 _plan;
    Life _next;
    Monkey::Visits _visits;
    int _kills = 0, _writeKills = 0, _closes = 0, _quits = 0;
};

}  // namespace host
