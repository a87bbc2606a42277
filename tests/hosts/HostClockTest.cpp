// The host's --clock option: what it accepts, and that a headless run starts the calendar there
// and moves it with game time only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HostOptions.h"

namespace {

// Checks the text form of the clock option first and then its effect on a whole headless run. The
// parser turns a text into calendar fields plus an optional zone offset, or into nothing if any
// part is wrong. The option parser passes such a failure on as an error, and the host starts the
// director's clock from an accepted value.
TEST(HostClockTest, ReadsADateAndTimeWithAnOptionalZone) {
    const struct {
        const char* text;
        int year, month, day, hour, minute, second;
        // Empty means that the text named no zone, which is different from the 0 that "Z" gives.
        std::optional<int> offset;
    } good[] = {
        {"2026-12-31 23:59:50", 2026, 12, 31, 23, 59, 50, std::nullopt},
        {"2027-01-01T00:00:00Z", 2027, 1, 1, 0, 0, 0, 0},
        {"2028-02-29 12:30:00+08:00", 2028, 2, 29, 12, 30, 0, 8 * 3600},
        {"2026-06-01 08:00:00-03:30", 2026, 6, 1, 8, 0, 0, -(3 * 3600 + 30 * 60)},
    };
    for (const auto& g : good) {
        auto c = host::parseClockSetting(g.text);
        ASSERT_TRUE(c) << g.text;
        EXPECT_EQ(std::vector<int>({c->year, c->month, c->day, c->hour, c->minute, c->second}),
                  std::vector<int>({g.year, g.month, g.day, g.hour, g.minute, g.second}))
            << g.text;
        // Offsets are in seconds and the sign covers the minutes too: +08:00 is 28800 and -03:30
        // is -12600.
        EXPECT_EQ(c->utcOffsetSeconds, g.offset) << g.text;
    }
    // Besides wrong shapes, these cover values that look right but do not exist, such as 29
    // February in 2027 or 31 April, and a zone as far out as +15:00. A trailing space is refused
    // as well, so the whole text has to match.
    for (const char* bad : {"", "2026-12-31", "2026-12-31 24:00:00", "2026-13-01 00:00:00", "2027-02-29 00:00:00",
                            "2026-04-31 10:00:00", "2026-12-31 23:59:5", "2026-12-31 23:59:50 ", "2026/12/31 23:59:50",
                            "2026-12-31 23:59:50+8", "2026-12-31 23:59:50+15:00", "1969-12-31 23:59:59"}) {
        EXPECT_FALSE(host::parseClockSetting(bad)) << bad;
    }

    host::HostOptions options;
    std::string error;
    EXPECT_FALSE(host::parseHostOptions({"--clock", "tomorrow"}, options, error));
    EXPECT_NE(error.find("--clock"), std::string::npos);
    EXPECT_TRUE(host::parseHostOptions({"--clock", "2026-12-31 23:59:50"}, options, error));
    ASSERT_TRUE(options.clock);
    EXPECT_EQ(options.clock->day, 31);
}

struct EmptyApplication : engine::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(HostClockTest, AHeadlessRunStartsTheCalendarThereAndMovesItWithGameTime) {
    char pattern[] = "/tmp/merge-meadow-host-XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern is a writable array and not
    // a literal.
    const std::string dir = mkdtemp(pattern);
    host::HostOptions options;
    std::string error;
    ASSERT_TRUE(host::parseHostOptions({"--headless", "--frames", "600", "--assets", dir, "--data-dir", dir + "/data",
                                        "--clock", "2026-12-31T23:59:55+08:00"},
                                       options, error))
        << error;
    EmptyApplication app;
    EXPECT_EQ(host::DesktopHost(options).run(app), 0);

    // 600 frames of 1/60 s are 10 s: past midnight into the new year, in the zone given.
    const engine::LocalTime t = engine::Director::getInstance()->getClock().localTime();
    EXPECT_EQ(t.year, 2027);
    // Days of the year count from 0, so 0 is 1 January.
    EXPECT_EQ(t.yearDay, 0);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    // 23:59:55 plus 10 s is 00:00:05.
    EXPECT_EQ(t.second, 5);
    std::filesystem::remove_all(dir);
}

}  // namespace
