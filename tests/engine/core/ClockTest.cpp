// The calendar clock keeps whole seconds exact over many frames.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"

using engine::Clock;

// Steps the clock through 900 seconds of 60 frames each, across midnight into a new year,
// comparing whole seconds.
TEST(ClockTest, FramesAddUpToExactSeconds) {
    Clock clock;
    clock.setUtcOffset(0);
    clock.setTime(clock.fromLocalTime(2026, 12, 31, 23, 45, 0));
    const int start = (23 * 60 + 45) * 60;
    for (int second = 1; second <= 900; ++second) {
        for (int frame = 0; frame < 60; ++frame) clock.advance(1.0 / 60);
        const engine::LocalTime t = clock.localTime();
        // Adding a day keeps the difference positive past midnight: 0 - 85500 + 86400 is 900.
        const int shown = ((t.hour * 60 + t.minute) * 60 + t.second - start + 86400) % 86400;
        ASSERT_EQ(shown, second) << "after " << second * 60 << " frames";
    }
    const engine::LocalTime t = clock.localTime();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.yearDay, 0);
}
