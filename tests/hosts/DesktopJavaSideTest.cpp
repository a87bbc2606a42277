// The desktop's stand-ins for the Java side: what the game's calls do in the merge-meadow window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/bridge/NotificationManager.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/bridge/UMClickAgent.h"
#include "hosts/desktop/DesktopJavaSide.h"
#include "tests/support/TestDriver.h"

namespace {

// Calls the game's platform bridges with the desktop's answers installed behind them, and checks
// what comes back or gets logged. The names and settings are returned directly, sharing and
// notifications leave log lines, and exit only raises a flag on the side object. The log sink and
// the side must be in place before the first bridge call.
TEST(DesktopJavaSideTest, ShareNotificationsExitAndNamesDoSomethingTheRestStaysMissing) {
    testing_support::TestDriver driver;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    host::DesktopJavaSide side;
    host::installDesktopJavaSide(side);

    EXPECT_EQ(SPlatformMethod::getApplicationName(), "Merge Meadow");
    EXPECT_FALSE(SPlatformMethod::getVersionName().empty());
    EXPECT_EQ(SPlatformMethod::getChannelName(), "");
    EXPECT_EQ(SPlatformMethod::getVersionCode(), "1");
    EXPECT_EQ(UMClickAgent::getConfigParams("chaodds"), "1");

    SPlatformMethod::sendReq("/data/image.jpg");
    NotificationManager::getInstance()->notification("Energy is full", 1500, 1001);
    NotificationManager::getInstance()->removeNotification();
    // The search matches whole lines, so the exact wording of the log is part of what is checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "share: the picture to share is /data/image.jpg"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "notification 1001 in 1500 s: Energy is full"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "notification cancelled"), lines.end());

    // Checked first, so that the flag seen afterwards can only come from sdkExit.
    EXPECT_FALSE(side.quitRequested);
    SPlatformMethod::sdkExit();
    EXPECT_TRUE(side.quitRequested);
}

}  // namespace
