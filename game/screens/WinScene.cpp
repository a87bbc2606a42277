// The level-won dialog.
#include "game/screens/WinScene.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/AdvertisementManage.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/screens/DrawLuckyScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/ShareScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

// Runs the level-won dialog in two strands: the win is counted and booked as soon as the dialog
// enters, while timers play it out for the player. onEnter works out the stars, queues their
// bursts and calls applyWin, which fixes the rewards that updateScore shows once the score has
// counted up. effectEnd follows a second later and sets the flag without which buttonEvent ignores
// touches. The glow and the bursts are shared between dialogs, so each is taken from its old
// parent before it is added again.
engine::Armature* WinScene::jiangpai = nullptr;
std::vector<engine::Armature*>& WinScene::v_act = *new std::vector<engine::Armature*>();
int WinScene::adodds = 30;

namespace {
constexpr const char* kScoreKey = "WinScene::updateScore";
constexpr const char* kEffectKey = "WinScene::effectEnd";
// Levels from this one on get the medal or the lucky draw after a win.
constexpr int kFollowUpLevel = 11;

engine::ui::TextAtlas* atlas(Widget* root, const char* name) {
    return root ? dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name)) : nullptr;
}
}  // namespace

// Three stars pay 600 silver, 5 energy and the draw the first time, later 100 and 5. Below three,
// beating the old best pays by star: going from 1 to 2 gives 200 silver and 2 energy. A result
// that beats nothing gets 100 and 1.
WinScene::Reward WinScene::rewardFor(int stars, const LevelInfo& before) {
    Reward reward;
    if (stars >= 3) {
        const bool first = before.bestStars < 3;
        reward.silver = first ? 600 : 100;
        reward.energy = 5;
        reward.luckyDraw = first;
    } else if (before.bestStars < stars) {
        reward.silver = 100 * stars;
        reward.energy = stars;
    } else {
        reward.silver = 100;
        reward.energy = 1;
    }
    return reward;
}

WinScene* WinScene::create() {
    GameLayer* game = GameLayer::getGameLayer();
    return create(LevelManage::getInstance()->getLevel(), game ? game->getScore() : 0);
}

WinScene* WinScene::create(int level, int score) {
    auto* dialog = new WinScene();
    dialog->level = level;
    dialog->score = std::max(0, score);
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool WinScene::init() {
    // The win dialog starts as a plain layer, without the dialog base's name.
    if (!engine::Layer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_tongguan.ExportJson");
    // A layout that fails to load does not stop the dialog: it still enters and applyWin still
    // books the win, which is why later code tests layout for null.
    if (!layout) return true;
    addChild(layout);
    Widget* place = Helper::seekWidgetByName(layout, "Image_donghua");
    if (!jiangpai) {
        jiangpai = engine::Armature::create("djiangpai");
        if (jiangpai) jiangpai->retain();
    }
    if (jiangpai) {
        // The glow may still hang under an earlier dialog, and a node can have only one parent.
        // Cleanup is off because the node is used again.
        jiangpai->removeFromParentAndCleanup(false);
        if (place) {
            place->setVisible(false);
            jiangpai->setPosition(layout->convertToNodeSpace(place->convertToWorldSpaceAR(Vec2::ZERO)));
        }
        jiangpai->getAnimation()->play("djiangpaibeijing");
        layout->addChild(jiangpai, place ? place->getLocalZOrder() : 0);
    }
    shownScore = 0;
    scoreLabel = atlas(layout, "AtlasLabel_dangqian");
    if (scoreLabel) scoreLabel->setString("0");
    if (auto* number = atlas(layout, "AtlasLabel_guan")) number->setString(std::to_string(level));
    for (const char* name : {"Button_xiayiguan", "Button_xuanyao", "Button_guanbi"}) {
        if (Widget* button = Helper::seekWidgetByName(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    if (auto* label = atlas(layout, "AtlasLabel_tili")) label->setString("0");
    if (auto* label = atlas(layout, "AtlasLabel_deyinbi")) label->setString("0");
    // Still the total from before the win, since applyWin runs later, in onEnter; updateScore
    // replaces it.
    if (auto* label = atlas(layout, "AtlasLabel_yinbi")) {
        label->setString(std::to_string(SAdminister::getInstance()->getTotalSilver()));
    }
    return true;
}

void WinScene::onEnter() {
    engine::Layer::onEnter();
    // A layer can enter a scene more than once; this keeps the win from being booked and the
    // timers from being started again.
    if (applied) return;
    AdvertisementManage::getInstance()->stopAd();
    if (v_act.empty()) {
        for (int k = 0; k < 3; ++k) {
            engine::Armature* burst = engine::Armature::create("daoju1");
            if (!burst) break;
            burst->retain();
            v_act.push_back(burst);
        }
    }
    schedule([this](float dt) { updateScore(dt); }, 0.05f, kScoreKey);
    stars = 0;
    const int* starScores = LevelManage::getInstance()->starScores;
    Widget* holder = layout ? Helper::seekWidgetByName(layout, "Image_xing") : nullptr;
    for (int k = 1; k <= 3; ++k) {
        Widget* star = layout ? Helper::seekWidgetByName(layout, "Image_xing" + std::to_string(k)) : nullptr;
        if (star) {
            star->setTag(k - 1);
            star->setVisible(false);
        }
        // Each star is tested by itself.
        if (k > 1 && score < starScores[k]) continue;
        // The first star needs no score, so a win has at least one. With thresholds of 2000 for
        // star 2 and 5000 for star 3, a score of 3000 gives 2.
        ++stars;
        scheduleOnce(
            [this, k, star, holder](float) {
                MusicManage::playEffect("xx" + std::to_string(k));
                if (static_cast<size_t>(k) > v_act.size() || !holder) return;
                engine::Armature* burst = v_act[static_cast<size_t>(k - 1)];
                burst->removeFromParentAndCleanup(false);
                if (star) burst->setPosition(star->getPosition());
                holder->addChild(burst, 5);
                burst->getAnimation()->play("xing" + std::to_string(k));
            },
            (k - 1) * 0.5f, "WinScene::star" + std::to_string(k));
    }
    applyWin();
}

void WinScene::applyWin() {
    applied = true;
    // The stars, the level's record, the next level, the silver and the energy go to the store
    // together: a game killed meanwhile gets all of the win or none of it, never its stars twice.
    engine::KeyValueStore::Batch together;
    LevelManage* levels = LevelManage::getInstance();
    SAdminister* profile = SAdminister::getInstance();
    const LevelInfo* found = levels->getLevelInfo(level);
    // Copied before addLevelInfo changes the record, because the rewards and the star gain compare
    // with the old values. A level without a record starts from the defaults of LevelInfo.
    LevelInfo before;
    if (found) before = *found;
    before.level = level;
    const Reward reward = rewardFor(stars, before);
    silverReward = reward.silver;
    energyReward = reward.energy;
    // With luckyDrawPopup set, effectEnd is left to open the draw; otherwise the profile may get a
    // chance. The highest level is still the one from before this win, so winning level 5 with 5
    // as the highest adds none.
    if (reward.luckyDraw) {
        if (profile->luckyDrawPopup) {
            openLuckyDraw = true;
        } else if (levels->getMaxLevel() > 5) {
            profile->changeLottery(1);
        }
    }
    // Only the gain is added, so replays don't count stars twice: with 1 counted and 3 won, the
    // total grows by 2.
    if (before.starsCounted < stars) profile->changeStar(stars - before.starsCounted);
    levels->addLevelInfo(level, 0, 1, stars, -energyReward);
    if (level >= levels->getMaxLevel()) levels->setMaxLevel(level + 1);
    profile->changeSilver(silverReward);
    profile->changeEnargy(energyReward);
    // Looked up again after addLevelInfo, so a win count of 1 means this was the level's first
    // win.
    const LevelInfo* after = levels->getLevelInfo(level);
    if (after && after->wins == 1) {
        const std::string text = SXmlManage::wordText("guankaxingji");
        // One flag per level: each level's first result is reported once.
        UMClickAgent::OnFirstEvent("levelstar", TextFormat::fill(text, {level, stars}),
                                   "guankaxingji" + std::to_string(level));
        if (level % 25 == 0) {
            UMClickAgent::onEvent("levelyunxing", TextFormat::fill(text, {level, profile->getStarNum()}));
        }
    }
    if (MapScene::mapMaxLevel < level) MapScene::mapMaxLevel = level;
}

void WinScene::updateScore(float) {
    if (shownScore < score) {
        // A tick adds a thirtieth of the score, so large scores take about equally long. For 1000
        // the step is 33: 30 ticks reach 990 and min cuts the next to 1000. Below 30 the division
        // gives 0, and without max the count would never end.
        shownScore = std::min(score, shownScore + std::max(1, score / 30));
        if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
        return;
    }
    if (auto* label = atlas(layout, "AtlasLabel_tili")) label->setString(std::to_string(energyReward));
    if (auto* label = atlas(layout, "AtlasLabel_deyinbi")) label->setString(std::to_string(silverReward));
    if (auto* label = atlas(layout, "AtlasLabel_yinbi")) {
        label->setString(std::to_string(SAdminister::getInstance()->getTotalSilver()));
    }
    // Ends the ticks, so the rewards are filled in and effectEnd is scheduled just once.
    unschedule(kScoreKey);
    scheduleOnce([this](float dt) { effectEnd(dt); }, 1.0f, kEffectKey);
}

int WinScene::medalType() const {
    LevelManage* levels = LevelManage::getInstance();
    const LevelInfo* record = levels->getLevelInfo(level);
    if (levels->limitKind == 1) {
        // Tested before the steps used, so winning on the last step of a short limit gives 1 even
        // when ten steps or fewer were made.
        if (levels->stepsAtWin == 0) return 1;
        if (levels->stepLimit - levels->stepsAtWin <= 10) return 3;
        return 0;
    }
    // The record already includes this win, so a win count of 1 means the level was first won now.
    // A missing record gives 0.
    return record && record->plays >= 10 && record->wins == 1 ? 2 : 0;
}

void WinScene::effectEnd(float) {
    settled = true;
    LevelManage* levels = LevelManage::getInstance();
    if (GameLayer* game = GameLayer::getGameLayer()) game->setTouchAll(true);
    const int r = GameTools::random(0, 100);
    if (levels->getMaxLevel() > 2 && r < adodds) SPlatformMethod::showRecommend(0);
    const LevelInfo* record = levels->getLevelInfo(level);
    if (level < 3 && record && record->plays == 1 && layout) {
        Widget* next = Helper::seekWidgetByName(layout, "Button_xiayiguan");
        Widget* holder = Helper::seekWidgetByName(layout, "Image_5");
        engine::Armature* hand = next && holder ? engine::Armature::create("jiaoxueshoushi") : nullptr;
        if (hand) {
            hand->getAnimation()->playWithIndex(2);
            hand->setPosition(next->getPosition() + Vec2(60, -15));
            holder->addChild(hand, 1);
        }
    }
    // Looks at the highest level, not the level won, and applyWin has already raised it: a first
    // win of level 10 makes it 11 and passes.
    if (levels->getMaxLevel() < kFollowUpLevel) return;
    if (openLuckyDraw) {
        if (DrawLuckyScene* draw = DrawLuckyScene::create()) addChild(draw, 10);
        return;
    }
    const int medal = medalType();
    if (medal == 0) return;
    if (ShareScene* share = ShareScene::create()) {
        share->setShareType(medal);
        addChild(share, 10);
    }
}

void WinScene::toMap() {
    engine::Scene* loading = LoadingScene::scene(LoadingScene::kMap);
    // After the last level there is no next one for the map to open.
    LoadingScene::getLoading()->setMapLevel(level < LevelManage::kMaxLevel ? level + 1 : 0);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.0, loading));
}

void WinScene::buttonEvent(engine::Ref* sender, int type) {
    // A touch counts on release, once effectEnd has run, and not after a way out was chosen. The
    // share button leaves the last flag alone, so it can be pressed again.
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || !settled || leaving) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string name = widget->getName();
    MusicManage::playEffect("anjian");
    LevelManage* levels = LevelManage::getInstance();
    if (name == "Button_xiayiguan") {
        widget->setEnabled(false);
        leaving = true;
        GameLayer* game = GameLayer::getGameLayer();
        // The next level starts in place only if it lies below the highest one. A first win of
        // level 7 makes that 8, and 8 < 8 fails, so the way leads over the map; with 8 reached, a
        // replay of 5 goes straight to 6.
        if (level + 1 < levels->getMaxLevel() && game && getParent() == game) {
            levels->initLevel(level + 1);
            game->toMenu(8);
            // Comes last, because the parent may hold the only reference and the dialog may be
            // destroyed here.
            removeFromParent();
        } else {
            toMap();
        }
    } else if (name == "Button_xuanyao") {
        SPlatformMethod::sendReq(engine::FileUtils::getInstance().getWritablePath() + "image.jpg");
    } else if (name == "Button_guanbi") {
        leaving = true;
        MapScene::isPopupNext = false;
        toMap();
    }
}
