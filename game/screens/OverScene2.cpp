// The endless result dialog.
#include "game/screens/OverScene2.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/app/VersionManager.h"
#include "game/board/GameLayer.h"
#include "game/bridge/AdvertisementManage.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Settles an endless game and then plays the result out on screen. onEnter reads the score and the
// old totals, stores the silver and any new best at once, and starts the count-up. From there
// control passes along a chain: updateScore counts the score and calls judge, judge plays the
// cheer for a new best, and updateGold counts the silver and finally shows the buttons. The
// counters are display only, so leaving early changes nothing that was earned. The two keys name
// the scheduled steps, so each can stop itself when its count is done.
constexpr const char* kScoreKey = "OverScene2::updateScore";
constexpr const char* kGoldKey = "OverScene2::updateGold";
constexpr const char* kLayoutFile = "ui_jieshuan2.ExportJson";

// Gives null both for a missing widget and for one of another type, so callers test the result
// before writing to it.
engine::ui::TextAtlas* atlas(Widget* root, const char* name) {
    return dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name));
}
void setShown(Widget* root, const char* name, bool shown) {
    if (Widget* w = Helper::seekWidgetByName(root, name)) w->setVisible(shown);
}
}  // namespace

OverScene2* OverScene2::create() {
    auto* scene = new OverScene2();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool OverScene2::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (layout) {
        addChild(layout);
        for (const char* name : {"Button_guanbi", "Button_chongxin", "Button_fenxiang"}) {
            if (Widget* button = Helper::seekWidgetByName(layout, name)) {
                button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                    buttonEvent(sender, static_cast<int>(type));
                });
            }
        }
    }
    silverDivisor = 100;
    // On this channel the banner is closed and the ad stopped as soon as the dialog is built;
    // buttonEvent calls beginAd again on a finished tap.
    isIos = VersionManager::ChannelName == "ios";
    if (isIos) {
        SPlatformMethod::closeBanner();
        AdvertisementManage::getInstance()->stopAd();
    }
    return true;
}

void OverScene2::onEnter() {
    MenuLayer::onEnter();
    SAdminister* profile = SAdminister::getInstance();
    // The old best and the old silver are read before the batch below changes the profile. The
    // label can then show the best to beat, and the silver count can start from what the player
    // had.
    bestScore = profile->getHighScore();
    const int silverBefore = profile->getTotalSilver();
    GameLayer* game = GameLayer::getGameLayer();
    finalScore = game ? game->getScore() : 0;
    // Integer division drops the rest: a score of 1250 gives 12 silver, and 99 gives none.
    targetSilver = finalScore / silverDivisor;
    shownScore = 0;
    silverCounter = 0;
    shownSilver = silverBefore;
    if (layout) {
        scoreLabel = atlas(layout, "AtlasLabel_dangqian");
        if (scoreLabel) scoreLabel->setString("0");
        if (auto* best = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_zuigao"))) {
            best->setString(TextFormat::fill(SXmlManage::wordText("zuigaofen"), {bestScore}));
        }
        if (auto* earned = atlas(layout, "AtlasLabel_fenshu")) earned->setString("0");
        if (auto* silver = atlas(layout, "AtlasLabel_yinbi")) silver->setString(std::to_string(silverBefore));
        setShown(layout, "Panel_jinbi", false);
        setShown(layout, "Panel_anniu", false);
        setShown(layout, "Image_donghua", false);
    }
    {
        // The silver, the end of the finished board and the best go to the store together: a game
        // killed meanwhile neither pays twice nor loses the best. The best is kept the moment the
        // result is known, not when its count-up ends; the dialog still shows the one it read before.
        engine::KeyValueStore::Batch together;
        // finalScore was read further up, so ending the board here cannot change the result.
        // newBest is kept for judge, which runs only after the count-up.
        profile->changeSilver(targetSilver);
        GameLayer::reset_data();
        newBest = recordBest();
    }
    if (!layout) {
        // No result to show and no button to leave it by: the result is kept and the dialog leads
        // where its close button would.
        engine::log("OverScene2: %s cannot be read; the result is kept and the title comes back", kLayoutFile);
        // Runs from the scheduler instead of replacing the scene inside onEnter. The score key is
        // free to use, since the count-up is not started on this path.
        scheduleOnce([this](float) { leaveForTitle(); }, 0, kScoreKey);
        return;
    }
    // Aims at about 75 ticks whatever the score. 1549 gives a step of 20 and ends on tick 78,
    // where the last step is cut to fit; 40 would give 0, so it is raised to 1 and takes 40 ticks.
    scoreStep = std::max(1, finalScore / 75);
    schedule([this](float dt) { updateScore(dt); }, 0, kScoreKey);
}

bool OverScene2::recordBest() {
    // Equalling the best is no new best. bestScore keeps its old value even when the profile gets
    // the new one.
    if (finalScore <= bestScore) return false;
    SAdminister* profile = SAdminister::getInstance();
    profile->setHighScore(finalScore);
    profile->saveHighScore();
    return true;
}

void OverScene2::leaveForTitle() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kTitle)));
}

void OverScene2::updateScore(float) {
    // Capped at finalScore, so the label never overshoots. With a score of 0 the first tick
    // already ends the count and goes on to judge.
    shownScore = std::min(shownScore + scoreStep, finalScore);
    if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
    if (shownScore < finalScore) return;
    unschedule(kScoreKey);
    judge();
}

// Decides how the silver count starts. With a new best and a cheer animation, the count waits for
// the animation to end; in the other cases it starts right away.
void OverScene2::judge() {
    if (newBest) {
        Widget* holder = layout ? Helper::seekWidgetByName(layout, "Image_5") : nullptr;
        Widget* place = layout ? Helper::seekWidgetByName(layout, "Image_donghua") : nullptr;
        engine::Armature* cheer = holder ? engine::Armature::create("yaogan") : nullptr;
        if (cheer) {
            if (place) {
                place->setVisible(false);
                cheer->setPosition(holder->convertToNodeSpace(place->convertToWorldSpaceAR(engine::Vec2::ZERO)));
            }
            cheer->getAnimation()->setMovementEventCallFunc(
                [this](engine::Armature* a, engine::MovementEventType type, const std::string& movement) {
                    // Only the end of Animation2 passes, so Animation3, started just below, cannot
                    // schedule the silver count a second time.
                    if (type != engine::MovementEventType::COMPLETE || movement != "Animation2") return;
                    a->getAnimation()->play("Animation3");
                    setShown(layout, "Panel_jinbi", true);
                    schedule([this](float dt) { updateGold(dt); }, 0, kGoldKey);
                },
                engine::ArmatureAnimation::kHearComplete);
            cheer->getAnimation()->play("Animation2", engine::ArmatureAnimation::kPlayOnce);
            holder->addChild(cheer);
            // Returns without scheduling, because the callback above does it; falling through
            // would start the count while the cheer is still playing.
            return;
        }
        setShown(layout, "Panel_jinbi", true);
    }
    // Without a new best Panel_jinbi stays hidden, yet the count still has to run, since its end
    // is what brings up the buttons.
    schedule([this](float dt) { updateGold(dt); }, 0, kGoldKey);
}

// Moves two numbers by one per tick: the silver earned, from 0 up, and the player's total, from
// its old value up. With 12 earned on top of 300, both finish on tick 12, at 12 and 312. The total
// is read afresh each time, so silver added meanwhile is counted too.
void OverScene2::updateGold(float) {
    const int playerSilver = SAdminister::getInstance()->getTotalSilver();
    if (silverCounter < targetSilver) ++silverCounter;
    if (shownSilver < playerSilver) ++shownSilver;
    if (layout) {
        if (auto* earned = atlas(layout, "AtlasLabel_fenshu")) earned->setString(std::to_string(silverCounter));
        if (auto* silver = atlas(layout, "AtlasLabel_yinbi")) silver->setString(std::to_string(shownSilver));
    }
    // Both counts must have arrived before the buttons appear; with nothing earned this is passed
    // on the first tick.
    if (silverCounter < targetSilver || shownSilver < playerSilver) return;
    unschedule(kGoldKey);
    if (GameLayer* game = GameLayer::getGameLayer()) game->setTouchAll(true);
    setShown(layout, "Panel_anniu", true);
}

void OverScene2::share() {
    // Hidden only while the picture is taken, so that the shared image shows the result without
    // the buttons.
    setShown(layout, "Panel_anniu", false);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    GameTools::saveScreenshot(engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height)),
                              scene, "image.jpg", nullptr);
    setShown(layout, "Panel_anniu", true);
    // The file name has to match the one handed to saveScreenshot above.
    SPlatformMethod::sendReq(engine::FileUtils::getInstance().getWritablePath() + "image.jpg");
}

void OverScene2::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    const std::string name = widget ? widget->getName() : std::string();
    AdvertisementManage::getInstance()->beginAd();
    MusicManage::playEffect("anjian");
    if (name == "Button_guanbi") {
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kTitle)));
    } else if (name == "Button_chongxin") {
        GameLayer::reset_data();
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kEndless)));
    } else if (name == "Button_fenxiang") {
        share();
    }
}
