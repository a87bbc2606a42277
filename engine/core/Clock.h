// The calendar clock: local date and time for the game's days and refills. It reads the system
// clock until set; once set it runs with game time, so tests and scripts control the calendar.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int yearDay = 0;  // 0..365, 1 January is 0
    int weekDay = 4;  // 0..6, Sunday is 0
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    // Seconds since 1970-01-01 00:00 UTC.
    double now() const;
    // From now on the clock shows this time and moves only with game time and advance().
    void setTime(double epochSeconds);
    void advance(double seconds);
    void useSystemTime();
    bool isManual() const { return _manual; }
    // Set, the seconds moved since it was set (game time and advances); exact where now() rounds.
    double getManualElapsed() const { return _manualElapsed; }

    // Local time uses the system time zone unless a fixed offset from UTC is set.
    void setUtcOffset(std::optional<int> seconds) { _utcOffset = seconds; }
    std::optional<int> getUtcOffset() const { return _utcOffset; }
    LocalTime localTime() const { return toLocalTime(now()); }
    LocalTime toLocalTime(double epochSeconds) const;
    // The epoch seconds of a local date and time (used by --clock).
    double fromLocalTime(int year, int month, int day, int hour, int minute, int second) const;

private:
    bool _manual = false;
    // Kept apart: frame steps added one by one to a time near 2e9 lose a little each time, and
    // after ten seconds of frames the calendar would still show the second before.
    double _manualBase = 0;
    double _manualElapsed = 0;
    std::optional<int> _utcOffset;
};

}  // namespace engine
