// A calendar time a host starts the game's clock at (the desktop's --clock, the library's start).
#pragma once

#include <optional>
#include <string>

namespace host {

// In local time; with an offset, the zone is fixed too.
struct ClockSetting {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::optional<int> utcOffsetSeconds;
};

// "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", optionally followed by "Z" or "+HH:MM" / "-HH:MM".
std::optional<ClockSetting> parseClockSetting(const std::string& text);
// The text parseClockSetting reads back as the same setting ("YYYY-MM-DDTHH:MM:SS" and its zone).
std::string formatClockSetting(const ClockSetting& setting);

}  // namespace host
