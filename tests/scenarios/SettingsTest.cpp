// The map's settings dialog: opened by its button and by the back key, once; the panel that
// dropped in is the one that goes back up; the help and about pages; the music switch; the
// feedback screen; and the way back to the title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/KeyCode.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaStandIns.h"
#include "engine/scene/Label.h"
#include "engine/ui/CheckBox.h"
#include "game/app/BeginScene.h"
#include "game/app/VersionManager.h"
#include "game/bridge/MusicManage.h"
#include "game/screens/SetScene.h"
#include "tests/scenarios/MetaDialogs.h"

using namespace meta_dialogs;
using engine::ui::Widget;

namespace {

// The tap's own result is dropped here: if no dialog came up, the lookup after the 0.6 s wait
// yields null, which is why each caller checks the pointer before using it.
SetScene* openSettings(GameDriver& g) {
    tapIn(g, g.map(), "Button_shezhi");
    g.driver().runSeconds(0.6);
    return childOf<SetScene>(g.map());
}

// Progress goes in after the launch and before the map opens, so it is in place when the map is
// entered. An ASSERT needs a void function, and one that fails here leaves only this helper, not
// the test that called it.
void mapOnly(GameDriver& g) {
    g.launch();
    storeProgress(3);
    ASSERT_TRUE(openMap(g));
}

TEST(SettingsTest, TheButtonAndTheBackKeyOpenOneSettingsDialog) {
    GameDriver g;
    mapOnly(g);
    SetScene* settings = openSettings(g);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getTag(), SetScene::kTag);
    // With the dialog already up, the back key must not add another: a second one would make the
    // count 2.
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runFrames(2);
    EXPECT_EQ(countOf<SetScene>(g.map()), 1);
    ASSERT_TRUE(tapIn(g, settings, "Button_guanbi"));
    // The dialog leaves the map some time after the tap, so the next back key press waits for
    // that. Pressed earlier, it could still meet the old dialog, and a count of 1 would prove
    // nothing.
    ASSERT_TRUE(g.runUntil([&] { return childOf<SetScene>(g.map()) == nullptr; }, 60));
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runFrames(2);
    EXPECT_EQ(countOf<SetScene>(g.map()), 1);
}

TEST(SettingsTest, ThePanelThatDroppedInIsTheOneThatGoesBackUp) {
    GameDriver g;
    mapOnly(g);
    SetScene* settings = openSettings(g);
    ASSERT_NE(settings, nullptr);
    Widget* panel = widgetIn(settings, "Image_4_0");
    Widget* holder = widgetIn(settings, "Panel_ui");
    // Both positions are read once the opening has had its 0.6 s and before the close tap, so they
    // are the resting places that the closing is measured against.
    const float rest = panel->getPositionY();
    const engine::Vec2 holderAt = holder->getPosition();
    ASSERT_TRUE(tapIn(g, settings, "Button_guanbi"));
    // 0.3 s is a moment in the middle of closing. The ASSERT below makes sure the dialog is still
    // on the map before its panel and holder are read.
    g.driver().runSeconds(0.3);
    ASSERT_EQ(childOf<SetScene>(g.map()), settings);
    // The panel has to be over 100 units above its rest while its holder has not moved, which
    // rules out the whole page sliding up instead.
    EXPECT_GT(panel->getPositionY(), rest + 100);
    EXPECT_EQ(holder->getPosition(), holderAt);
    ASSERT_TRUE(g.runUntil([&] { return childOf<SetScene>(g.map()) == nullptr; }, 30));
}

TEST(SettingsTest, TheHelpAndAboutPagesOpenAndClose) {
    GameDriver g;
    mapOnly(g);
    SetScene* settings = openSettings(g);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tapIn(g, settings, "Button_bangzhu"));
    engine::Node* help = settings->getChildByTag(SetScene::kHelpTag);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(widgetIn(help, "Image_donghua")->isVisible());
    EXPECT_FALSE(widgetIn(help, "Image_jixu")->isVisible());
    bool pet = false;
    // The pet is looked for among the direct children of Image_4 only, and one armature there is
    // enough.
    for (engine::Node* child : widgetIn(help, "Image_4")->getChildren())
        pet = pet || dynamic_cast<engine::Armature*>(child);
    EXPECT_TRUE(pet);
    ASSERT_TRUE(tapIn(g, help, "Button_bzguanbi"));
    EXPECT_EQ(settings->getChildByTag(SetScene::kHelpTag), nullptr);

    ASSERT_TRUE(tapIn(g, settings, "Button_guanyu"));
    // Unlike help, which comes and goes as a tagged child of the dialog, the about page is a panel
    // inside it that takes the place of Panel_shezhi.
    EXPECT_TRUE(settings->isAboutShown());
    EXPECT_FALSE(widgetIn(settings, "Panel_shezhi")->isVisible());
    Widget* about = widgetIn(settings, "Panel_guanyu");
    std::vector<engine::Label*> lines;
    for (engine::Node* child : about->getChildren()) {
        if (auto* line = dynamic_cast<engine::Label*>(child)) lines.push_back(line);
    }
    // Fatal on purpose, since lines[0] and lines[5] are indexed next. The lines are in child
    // order: the game's name first, the version last.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]->getString(), VersionManager::GameName);
    EXPECT_EQ(lines[5]->getString(), "Version " + VersionManager::ClientVersionName);
    // Stacked from the top of the page down, each just under the one before.
    float top = about->getContentSize().height;
    for (engine::Label* line : lines) {
        const float height = line->getContentSize().height;
        EXPECT_NEAR(line->getPositionY() + height / 2, top, 1.0f) << line->getString();
        EXPECT_EQ(line->getSystemFontSize(), 30);
        top -= height;
    }
    // A second look at the page does not stack the lines twice.
    ASSERT_TRUE(tapIn(g, settings, "Button_fanhui"));
    EXPECT_FALSE(settings->isAboutShown());
    ASSERT_TRUE(tapIn(g, settings, "Button_guanyu"));
    int count = 0;
    for (engine::Node* child : about->getChildren()) count += dynamic_cast<engine::Label*>(child) != nullptr;
    EXPECT_EQ(count, 6);
}

TEST(SettingsTest, TheMusicSwitchShowsTheSoundAndFeedbackAsksTheJavaSide) {
    GameDriver g;
    engine::JavaStandIns& java = engine::JavaBridge::getInstance().useStandIns();
    java.define("org/tools/GameTools", "usefeedback", "()V");
    mapOnly(g);
    MusicManage::pauseMusic();
    SetScene* settings = openSettings(g);
    ASSERT_NE(settings, nullptr);
    auto* music = dynamic_cast<engine::ui::CheckBox*>(widgetIn(settings, "CheckBox_yinyue"));
    ASSERT_NE(music, nullptr);
    // A selected box means the music is off: it is selected after pauseMusic, and tapping it turns
    // s_isMusic to true.
    EXPECT_TRUE(music->isSelected());
    ASSERT_TRUE(tapIn(g, settings, "CheckBox_yinyue"));
    EXPECT_TRUE(MusicManage::s_isMusic);
    ASSERT_TRUE(tapIn(g, settings, "Button_fankuiyijian"));
    EXPECT_EQ(java.callsTo("org/tools/GameTools", "usefeedback").size(), 1u);
}

TEST(SettingsTest, TheTitleButtonLeadsBackToTheTitle) {
    GameDriver g;
    mapOnly(g);
    SetScene* settings = openSettings(g);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tapIn(g, settings, "Button_tuichu"));
    // The scene pointer is tested first because it can still be null while the title is on its
    // way.
    ASSERT_TRUE(g.runUntil([&] { return BeginScene::beginScene && BeginScene::beginScene->isRunning(); }, 600));
    EXPECT_EQ(g.map(), nullptr);
}

}  // namespace
