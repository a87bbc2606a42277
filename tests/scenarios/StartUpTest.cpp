// The application's start on each kind of device, and its return from the background.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "game/app/AppDelegate.h"
#include "game/app/BeginScene.h"
#include "game/data/SAdminister.h"
#include "tests/support/game/GameDriver.h"

namespace {

// Boots the whole game through GameDriver, once for each platform or scenario, and checks what
// start-up and resumption leave in the shared singletons. One test compares the director's and the
// view's design size with the values expected for the device, the other compares the profile's
// energy before and after a spell in the background. Both give the title scene 60 frames to run,
// testing its static pointer for null first.
TEST(StartUpTest, TheDesignResolutionFollowsTheKindOfDevice) {
    struct Case {
        engine::TargetPlatform platform;
        float designWidth;
        float designHeight;
    };
    for (const Case& c :
         {Case{engine::TargetPlatform::Desktop, 640, 1066}, Case{engine::TargetPlatform::Tablet, 768, 1024}}) {
        // A driver for each case: its destructor purges the director, so the second platform is
        // not measured on the first one's view.
        GameDriver g;
        g.launch(c.platform);
        engine::Director* director = engine::Director::getInstance();
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.designWidth);
        EXPECT_FLOAT_EQ(director->getView()->getDesignResolutionSize().width, c.designWidth);
        EXPECT_FLOAT_EQ(director->getView()->getDesignResolutionSize().height, c.designHeight);
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
        EXPECT_TRUE(g.runUntil([] { return BeginScene::beginScene && BeginScene::beginScene->isRunning(); }, 60));
    }
}

TEST(StartUpTest, ComingBackFromTheBackgroundCreditsTheEnergyThatRefilledMeanwhile) {
    GameDriver g;
    g.launch();
    ASSERT_TRUE(g.runUntil([] { return BeginScene::beginScene && BeginScene::beginScene->isRunning(); }, 60));
    SAdminister* profile = SAdminister::getInstance();
    profile->initGame();
    profile->changeEnargy(-10);
    const int spent = profile->getEnargy();
    g.app().applicationDidEnterBackground();
    // The 610 covers two refill periods of 300 and 10 of a third, hence two more energy and a
    // countdown of 290.
    engine::Director::getInstance()->getClock().advance(2 * 300 + 10);
    g.app().applicationWillEnterForeground();
    EXPECT_EQ(profile->getEnargy(), spent + 2);
    EXPECT_EQ(profile->getEnargyDown(), 300 - 10);
}

}  // namespace
