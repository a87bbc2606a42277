// The window's place between runs: written and read back, and a file that is not one passed over
// with a line naming it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/desktop/WindowPlace.h"
#include "tests/support/TestDriver.h"

namespace {

using host::WindowPlace;

TEST(WindowPlaceTest, APlaceKeptIsThePlaceRead) {
    testing_support::TestDriver driver;
    // The driver comes first because it supplies the data folder that load reads. Nothing has been
    // saved there yet, and width 0 is how load reports that no place was kept.
    EXPECT_EQ(WindowPlace::load().width, 0);
    WindowPlace place;
    place.width = 900;
    place.height = 1200;
    place.fullscreen = true;
    ASSERT_TRUE(place.save());
    const WindowPlace read = WindowPlace::load();
    EXPECT_EQ(read.width, 900);
    EXPECT_EQ(read.height, 1200);
    EXPECT_TRUE(read.fullscreen);
}

TEST(WindowPlaceTest, AFileThatIsNotAPlaceIsPassedOverAndNamed) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"width 900\nheight x\n", "line 2 is not"}, {"width 900\n", "a width without a height"},
        {"width 0\nheight 10\n", "line 1 is not"},  {"fullscreen 2\n", "line 1 is not"},
        {"width 900 1000\n", "line 1 is not"},      {"\x01\x02\x03", "line 1 is not"},
    };
    // Place and problem are new for each case, so a message left by an earlier case cannot satisfy
    // the search. "width 900" alone is refused for the missing height, not for a bad line.
    for (const auto& c : cases) {
        WindowPlace place;
        std::string problem;
        EXPECT_FALSE(WindowPlace::fromText(c.text, place, problem)) << c.text;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    WindowPlace place;
    std::string problem;
    // Windows line ends, a blank line and fullscreen ahead of the size are all accepted.
    EXPECT_TRUE(WindowPlace::fromText("fullscreen 1\r\n\r\nwidth 640\r\nheight 960\r\n", place, problem)) << problem;
    EXPECT_EQ(place.width, 640);
    EXPECT_TRUE(place.fullscreen);

    testing_support::TestDriver driver;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // opens the file.
    std::ofstream(driver.dataDir() + "/" + WindowPlace::kFileName) << "width lots\n";
    EXPECT_EQ(WindowPlace::load().width, 0);
    // Stops here unless exactly one line was logged, since lines[0] needs an element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(WindowPlace::kFileName), std::string::npos) << lines[0];
    engine::setLogSink(nullptr);
}

}  // namespace
