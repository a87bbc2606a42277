// The calendar clock.
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

double Clock::now() const {
    if (_manual) return _manualBase + _manualElapsed;
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void Clock::setTime(double epochSeconds) {
    _manual = true;
    _manualBase = epochSeconds;
    _manualElapsed = 0;
}

void Clock::advance(double seconds) {
    // The first advance fixes a system-driven clock at the present moment. It has to come before
    // the addition, because setTime puts the elapsed seconds back to 0.
    if (!_manual) setTime(now());
    _manualElapsed += seconds;
}

void Clock::useSystemTime() { _manual = false; }

LocalTime Clock::toLocalTime(double epochSeconds) const {
    // Frame steps of 1/60 s add up to a hair under whole seconds; do not lose the second to it.
    std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds + 1e-6));
    std::tm tm{};
    if (_utcOffset) {
        // Shifting the time and then reading it as UTC gives the local fields: with an offset of
        // 3600, epoch 0 reads as 01:00 on 1 January 1970.
        t += *_utcOffset;
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.yearDay = tm.tm_yday;
    lt.weekDay = tm.tm_wday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    return lt;
}

double Clock::fromLocalTime(int year, int month, int day, int hour, int minute, int second) const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // The reverse of toLocalTime: 01:00 on that day, read as UTC, is 3600, and less the offset it
    // is 0 again.
    if (_utcOffset) return static_cast<double>(timegm(&tm) - *_utcOffset);
    // A negative value lets mktime work out whether daylight saving applies; the 0 left by tm{}
    // would claim that it does not.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

}  // namespace engine
