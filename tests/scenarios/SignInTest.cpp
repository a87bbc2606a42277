// The daily sign-in over real restarts of the game: seven claims on seven different days with a
// day missed between, nothing more after the seventh, one claim a day however often it is tapped
// or the game is started, no second claim for a clock turned back, and the same date a year on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/particle/ParticleSystem.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/SignScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;

namespace {

struct Day {
    int year;
    int month;
    int day;
};

int reward(int d, const char* fieldName) {
    const std::string* value =
        SXmlManage::getInstance()->getXmlCCStringForName("xml/qiandao.xml", std::to_string(d), fieldName);
    return value ? GameTools::leadingInt(*value) : 0;
}

// One start of the game on that date, to the map. `offered` is the day the sign-in should offer
// (0: none); when one is offered it is claimed, with a second tap on the claim button. The exit
// status names the first thing that went wrong (0: none).
int startOn(GameDriver& g, const Day& date, int offered) {
    setClock(date.year, date.month, date.day, 10);
    g.offerDailyGift = true;
    g.launch();
    storeProgress(3);
    if (!openMap(g, false)) return 2;
    g.driver().runSeconds(0.8);
    SignScene* sign = childOf<SignScene>(g.map());
    if ((sign != nullptr) != (offered > 0)) return 3;
    if (!sign) return 0;
    if (sign->getDay() != offered) return 4;
    Prop* prop = SAdminister::getInstance()->getProp(reward(offered, "propid"));
    const int before = prop->getNum();
    if (!tapIn(g, sign, "Button_lingqu") || !tapIn(g, sign, "Button_lingqu")) return 5;
    if (prop->getNum() != before + reward(offered, "num")) return 6;
    if (!g.runUntil([&] { return childOf<SignScene>(g.map()) == nullptr; }, 200)) return 7;
    if (prop->getNum() != before + reward(offered, "num")) return 8;
    if (GameTools::getIntForKey("sign", 0) != offered + 1) return 9;
    return 0;
}

// Each start in a process of its own, as a player closes the game and opens it again.
void startInOrder(GameDriver& g, const std::vector<std::pair<Day, int>>& starts) {
    for (const auto& [date, offered] : starts) {
        const pid_t child = fork();
        if (child == 0) _exit(startOn(g, date, offered));
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << date.month << "/" << date.day;
        ASSERT_EQ(WEXITSTATUS(status), 0)
            << "the start on " << date.year << "-" << date.month << "-" << date.day << " should offer day " << offered;
    }
}

TEST(SignInTest, SevenDaysAreClaimedOnSevenDifferentDaysAndThenNoMore) {
    GameDriver g;
    // June 3 is missed: the series goes on where it stopped.
    startInOrder(g, {{{2026, 6, 1}, 1},
                     {{2026, 6, 2}, 2},
                     {{2026, 6, 4}, 3},
                     {{2026, 6, 5}, 4},
                     {{2026, 6, 10}, 5},
                     {{2026, 6, 11}, 6},
                     {{2026, 6, 12}, 7},
                     {{2026, 6, 13}, 0},
                     {{2026, 7, 1}, 0}});
    if (HasFatalFailure()) return;
    g.launch();
    EXPECT_EQ(GameTools::getIntForKey("sign", 0), 8);
}

TEST(SignInTest, ADayGivesOneClaimHoweverOftenTheGameIsStarted) {
    GameDriver g;
    startInOrder(g, {{{2026, 6, 1}, 1}, {{2026, 6, 1}, 0}, {{2026, 6, 1}, 0}, {{2026, 6, 2}, 2}});
}

TEST(SignInTest, AClockTurnedBackGivesNoSecondClaim) {
    GameDriver g;
    // Claimed on June 3; the clock then says June 2, then June 3 again, then the real next day.
    startInOrder(g, {{{2026, 6, 3}, 1}, {{2026, 6, 2}, 0}, {{2026, 6, 3}, 0}, {{2026, 5, 1}, 0}, {{2026, 6, 4}, 2}});
}

TEST(SignInTest, TheSameDateAYearLaterIsANewDay) {
    GameDriver g;
    startInOrder(g, {{{2026, 6, 1}, 1}, {{2027, 6, 1}, 2}, {{2027, 6, 1}, 0}});
}

TEST(SignInTest, TheCalendarShowsTheClaimedDaysAndTodays) {
    GameDriver g;
    setClock(2026, 6, 5);
    g.offerDailyGift = true;
    g.launch();
    storeProgress(3);
    // Three days were claimed before this profile kept the date of its last claim.
    GameTools::saveIntForKey("sign", 4);
    GameTools::saveIntForKey("signDay", 100);
    ASSERT_TRUE(openMap(g, false));
    g.driver().runSeconds(0.8);
    SignScene* sign = childOf<SignScene>(g.map());
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->getDay(), 4);
    for (int d = 1; d <= SignScene::kDays; ++d) {
        auto* cell = dynamic_cast<engine::ui::ImageView*>(widgetIn(sign, "Image_qiandao" + std::to_string(d)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getTextureFile() == "ui/qiandaodi.png", d < 4) << d;
        EXPECT_EQ(widgetIn(cell, "Image_queren")->isVisible(), d < 4) << d;
        auto* count = dynamic_cast<engine::ui::TextAtlas*>(widgetIn(cell, "AtlasLabel_num"));
        EXPECT_EQ(count->getString(), ":" + std::to_string(reward(d, "num"))) << d;
        EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(cell->getChildByTag(SignScene::kDays)) != nullptr, d == 4) << d;
    }
    // The map waits for the sign-in; closed unclaimed, it goes on and nothing is stored.
    g.driver().runSeconds(1);
    EXPECT_TRUE(g.map()->isScheduled("MapScene::openLevel"));
    ASSERT_TRUE(tapIn(g, sign, "Button_guanbi"));
    ASSERT_TRUE(g.runUntil([&] { return childOf<SignScene>(g.map()) == nullptr; }, 60));
    ASSERT_TRUE(g.runUntil([&] { return !g.map()->isScheduled("MapScene::openLevel"); }, 60));
    EXPECT_EQ(GameTools::getIntForKey("sign", 0), 4);
    EXPECT_EQ(GameTools::getStringForKey("signDate", ""), "");
}

}  // namespace
