// Reading a calendar time.
#include "hosts/common/ClockSetting.h"

#include <cstdio>

namespace host {

namespace {
// Converts a calendar time between text and its separate fields. parseClockSetting checks the
// layout and reads the digits, then checks the ranges, then reads the zone, and gives nothing at
// the first failure. parseDigits takes exactly the given number of digits, so signs and spaces are
// refused. formatClockSetting writes the fields back in a form the parser accepts.
bool parseDigits(const std::string& text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2024 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must already be 1 to 12, as it indexes the table; the caller tests that first.
    return month == 2 && leap ? 29 : days[month - 1];
}
}  // namespace

std::optional<ClockSetting> parseClockSetting(const std::string& text) {
    ClockSetting c;
    // The length test comes first, which keeps the fixed positions inside the text.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':' || !parseDigits(text, 0, 4, c.year) || !parseDigits(text, 5, 2, c.month) ||
        !parseDigits(text, 8, 2, c.day) || !parseDigits(text, 11, 2, c.hour) || !parseDigits(text, 14, 2, c.minute) ||
        !parseDigits(text, 17, 2, c.second)) {
        return std::nullopt;
    }
    if (c.year < 1970 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month) ||
        c.hour > 23 || c.minute > 59 || c.second > 59) {
        return std::nullopt;
    }
    // An empty zone leaves the offset unset, which is different from the 0 that Z gives.
    const std::string zone = text.substr(19);
    if (zone == "Z") {
        c.utcOffsetSeconds = 0;
    } else if (!zone.empty()) {
        int hours = 0, minutes = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !parseDigits(zone, 1, 2, hours) || !parseDigits(zone, 4, 2, minutes) || hours > 14 || minutes > 59) {
            return std::nullopt;
        }
        // The sign applies to the whole sum: -05:30 gives -(5 * 3600 + 30 * 60) = -19800.
        c.utcOffsetSeconds = (zone[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    }
    return c;
}

std::string formatClockSetting(const ClockSetting& c) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                  c.second);
    std::string out = text;
    if (c.utcOffsetSeconds) {
        const int offset = *c.utcOffsetSeconds;
        // Splitting the magnitude keeps the sign out of both parts: -19800 becomes 19800, then 05
        // and 30.
        const int magnitude = offset < 0 ? -offset : offset;
        std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                      magnitude % 3600 / 60);
        out += text;
    }
    return out;
}

}  // namespace host
