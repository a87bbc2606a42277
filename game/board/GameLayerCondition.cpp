// A campaign level's goals and limits on screen: the goal bar, the goal introduction, the icons
// that fly into the bar as goals are counted, the step and time displays, the level's clock and the
// goal hint. The counting itself is the rules'; this shows it.
#include <algorithm>
#include <cstdio>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SResManage.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/guide/GuideManage.h"
#include "game/rules/Monster.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Goals of this kind are compared with the running score, while the count of other kinds is
// treated as finished at zero. They also use their own widgets in the bar and in the popup.
constexpr int kGoalScore = 13;
// Lets addDoneMark see that a slot is already marked and lets conditionLogic take the mark off
// again.
constexpr int kDoneMarkTag = 123;
constexpr const char* kClockKey = "GameLayer::updateTime";
// beginConditionEffect both schedules under this key and asks whether it is pending, which keeps
// the start from being queued twice.
constexpr const char* kStartKey = "GameLayer::gameInit";

// Packs a goal into one number for widget names and tags: kind 11 with number 3 gives 311.
// conditionSlot builds the same sum itself, so the two must change together, and kinds must stay
// below 100 for the values to be distinct.
int slotValue(const Condition& goal) { return goal.kind + 100 * goal.number; }

// Gives null for a null root, an unknown name or a widget of another type, so callers need a
// single check.
engine::ui::TextAtlas* atlasIn(Widget* root, const char* name) {
    return root ? dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name)) : nullptr;
}

// The precision pads with a leading zero, so 5 becomes "05" and 42 stays "42".
std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", n);
    return text;
}

// Ends at scale 1.0 whatever the scale was before, so it suits nodes that rest at 1.
void pulse(engine::Node* node, float to) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2, to), engine::ScaleTo::create(0.2, 1.0f)));
}

// Repeated calls are harmless because a slot that already carries the tag is left alone;
// conditionLogic relies on this when it runs again after a goal is done.
void addDoneMark(Widget* slot, float scale) {
    if (!slot || slot->getChildByTag(kDoneMarkTag)) return;
    engine::Sprite* mark = engine::Sprite::create("ui/wcrw.png");
    if (!mark) return;
    mark->setScale(scale);
    mark->setPosition(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
    slot->addChild(mark, 10, kDoneMarkTag);
}
}  // namespace

// An empty result means there is no picture, and callers then create no icon or start no flight. A
// missing entry, an empty one and "0" are treated alike.
std::string GameLayer::conditionIcon(int code, int number) {
    const std::string* icon =
        SXmlManage::getInstance()->getXmlCCStringForName("xml/tiled.xml", std::to_string(code), "icon");
    if (!icon || icon->empty() || *icon == "0") return {};
    // For these two kinds the goal's number selects the variant: an icon entry "x" with number 3
    // plays the animation "x3".
    if (code == 11 || code == 12) return *icon + std::to_string(number);
    return *icon;
}

// Finds a slot by the name that initCondition gave it, so it has nothing to find before the bar is
// built. Callers must expect null.
Widget* GameLayer::conditionSlot(int code, int number) const {
    if (!uiRoot) return nullptr;
    return Helper::seekWidgetByName(uiRoot, "Image_tiaojian" + std::to_string(code + 100 * number));
}

// ---- the goal bar ----

void GameLayer::initCondition() {
    if (!uiRoot) return;
    LevelManage* levels = LevelManage::getInstance();
    const std::vector<Condition>& goals = levels->getCondition();
    Widget* bar = Helper::seekWidgetByName(uiRoot, "Panel_19");
    Widget* pattern = bar ? Helper::seekWidgetByName(bar, "Image_tiaojian") : nullptr;
    // The layout's own slot serves purely as a template: it stays hidden and the visible slots are
    // clones of it.
    if (pattern) pattern->setVisible(false);
    const int n = static_cast<int>(goals.size());
    for (int k = 1; bar && k <= n; ++k) {
        const Condition& goal = goals[static_cast<size_t>(k - 1)];
        const std::string name = "Image_tiaojian" + std::to_string(slotValue(goal));
        Widget* slot = nullptr;
        if (goal.kind == kGoalScore) {
            // The score goal takes over a widget already in the bar instead of a clone, so it is
            // not added to the bar again below. It stays hidden until its number flies in or the
            // introduction is skipped.
            slot = Helper::seekWidgetByName(bar, "Image_fenshu");
            if (!slot) continue;
            slot->setVisible(false);
        } else {
            slot = pattern ? pattern->clone() : nullptr;
            if (!slot) continue;
            slot->setVisible(true);
            Widget* place = Helper::seekWidgetByName(slot, "Image_tjicon");
            if (place) place->setVisible(false);
            const std::string icon = conditionIcon(goal.kind, goal.number);
            if (engine::Armature* shown = icon.empty() ? nullptr : engine::Armature::create("daoju1")) {
                // flyGoalIcon, targetActEnd, beginEvent and conditionMoveTo look the icon up by
                // this name. It starts hidden because a flying copy arrives first and this one
                // then takes its place.
                shown->setName("act_tiaojian");
                shown->setPosition(place ? place->getPosition() : Vec2(slot->getContentSize().width / 2, 58));
                shown->setVisible(false);
                shown->getAnimation()->play(icon);
                slot->addChild(shown, 1);
            }
            bar->addChild(slot, 1);
        }
        // From here on conditionSlot can find the slot. A goal of kind 13 and number 0, for
        // example, becomes "Image_tiaojian13".
        slot->setName(name);
        slot->setTag(slotValue(goal));
        if (auto* count = atlasIn(slot, "AtlasLabel_tcnum")) {
            count->setString(std::to_string(goal.count));
            count->setVisible(false);
        }
        // The slot waits above the bar and slides down into place during the introduction.
        const Vec2 home(bar->getContentSize().width / (n + 1) * k, slot->getPositionY());
        // The resting place is kept because beginEvent may interrupt the slide and must then put
        // the slot there directly.
        goalSlotHomes.emplace_back(slot, home);
        slot->setPosition(home + Vec2(0, slot->getContentSize().height));
        slot->setTouchEnabled(true);
        // Touches of every type are passed on; titleEvent itself drops those that are not the end
        // of a touch.
        slot->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            titleEvent(sender, static_cast<int>(type));
        });
    }

    // The numbers are stored before the widgets for them are looked up, which is why
    // updateLimitTypeValue runs once more after limitLabel and timePanel are set.
    showLimit(levels->stepsLeft, levels->secondsLeft);
    Widget* steps = Helper::seekWidgetByName(uiRoot, "Panel_bushu");
    Widget* time = Helper::seekWidgetByName(uiRoot, "Panel_shijian");
    const bool timed = levels->limitKind == kLimitTime;
    if (steps) steps->setVisible(!timed);
    if (time) time->setVisible(timed);
    // At most one of limitLabel and timePanel is set, the other being null. updateLimitTypeValue
    // goes by that and does not ask for the kind of limit again.
    limitLabel = !timed ? atlasIn(steps, "AtlasLabel_xianzhi") : nullptr;
    timePanel = timed && time ? Helper::seekWidgetByName(time, "Panel_huang") : nullptr;
    updateLimitTypeValue();

    if (auto* title = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(uiRoot, "Label_guanka"))) {
        title->setString(TextFormat::fill(SXmlManage::wordText("dijiguan"), {levels->getLevel()}));
        title->enableShadow(engine::Color3B(0, 0, 0), Vec2(1, -1));
    }
    scoreBar = Helper::seekWidgetByName(uiRoot, "ProgressBar_jindu");
    if (auto* progress = dynamic_cast<engine::ui::LoadingBar*>(scoreBar)) progress->setPercent(0);
    if (Widget* sparkle = scoreBar ? Helper::seekWidgetByName(scoreBar, "Widget_lizi") : nullptr) {
        sparkle->setVisible(false);
    }
    const float barWidth = scoreBar ? scoreBar->getContentSize().width : 0;
    // Stars are placed in proportion to the third score, plus an offset of 100. With a bar 400
    // wide and scores of 1000, 2000 and 4000 they stand at x = 200, 300 and 500.
    const int top = levels->starScores[3];
    for (int i = 1; i <= 3; ++i) {
        // The last star sits at the bar's end; a level without star scores puts them all there.
        const float x = barWidth * (top > 0 ? static_cast<float>(levels->starScores[i]) / top : 1) + 100;
        for (const char* pattern : {"Image_anxing", "Image_xing"}) {
            if (Widget* star = Helper::seekWidgetByName(uiRoot, pattern + std::to_string(i))) star->setPositionX(x);
        }
    }
}

// ---- the introduction ----

void GameLayer::gameTarget(float) {
    // introState orders the introduction: 1 while the popup arrives, 2 from targetAction until an
    // icon lands, 3 once one has landed, 4 when the goals are revealed and the start is due.
    // beginEvent passes briefly through 10 when the player skips.
    introState = 1;
    LevelManage* levels = LevelManage::getInstance();
    goalPopup = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_mubiao.ExportJson");
    if (!goalPopup) {
        // Without its popup the introduction has nothing to show: the game starts.
        introState = 4;
        beginConditionEffect(0);
        return;
    }
    addChild(goalPopup, 100);
    if (auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(goalPopup, "Label_tiaojian"))) {
        info->setString(levels->getInfo());
    }
    Widget* panel = Helper::seekWidgetByName(goalPopup, "Image_4_0");
    if (Widget* place = panel ? Helper::seekWidgetByName(panel, "Image_donghua") : nullptr) {
        place->setVisible(false);
        if (engine::Armature* pet = engine::Armature::create("dchongwu")) {
            pet->getAnimation()->play("d-zhengchang");
            pet->setPosition(place->getPosition());
            place->getParent()->addChild(pet, place->getLocalZOrder() + 1);
        }
    }
    Widget* goalCell = panel ? Helper::seekWidgetByName(panel, "Image_di") : nullptr;
    Widget* scoreCell = panel ? Helper::seekWidgetByName(panel, "Image_shuzidi") : nullptr;
    // Both cells are templates too; the loop clones one of them for each goal and shows the clone.
    if (goalCell) goalCell->setVisible(false);
    if (scoreCell) scoreCell->setVisible(false);
    const std::vector<Condition>& goals = levels->getCondition();
    const int n = static_cast<int>(goals.size());
    for (int k = 0; k < n; ++k) {
        const Condition& goal = goals[static_cast<size_t>(k)];
        Widget* pattern = goal.kind == kGoalScore ? scoreCell : goalCell;
        Widget* cell = pattern ? pattern->clone() : nullptr;
        if (!cell) continue;
        cell->setVisible(true);
        // targetAction finds the cell again by this name, built from the same value as the slot's
        // name in the bar.
        cell->setName("Image_di" + std::to_string(slotValue(goal)));
        // The division is in whole numbers: three goals give a step of 280 / 3 + 1 = 94, so the
        // cells stand at 210, 304 and 398. A single goal keeps the template's position.
        if (n > 1) cell->setPositionX(210.0f + k * (280 / n + 1));
        pattern->getParent()->addChild(cell, pattern->getLocalZOrder());
        if (goal.kind == kGoalScore) {
            if (auto* target = atlasIn(cell, "AtlasLabel_shuzi")) {
                // The score's number gets the same name as the icons in the other cells, so
                // targetAction can send either of them flying with one lookup.
                target->setName("daoju");
                target->setString(std::to_string(goal.count));
            }
            continue;
        }
        Widget* place = Helper::seekWidgetByName(cell, "Image_mubiao");
        if (place) place->setVisible(false);
        const std::string icon = conditionIcon(goal.kind, goal.number);
        if (engine::Armature* shown = icon.empty() ? nullptr : engine::Armature::create("daoju1")) {
            shown->setName("daoju");
            shown->setPosition(place ? place->getPosition() : Vec2(58, 54));
            shown->getAnimation()->play(icon);
            cell->addChild(shown, 1);
        }
    }
    auto landed = engine::CallFunc::create([this] {
        // Levels 4 and 33 explain the goals before they fly, until the level has been won.
        const int level = LevelManage::getInstance()->getLevel();
        const LevelInfo* record = LevelManage::getInstance()->getLevelInfo(level);
        // A level without a record counts as not yet won, so the guide is tried there as well.
        if ((level == 4 || level == 33) && !(record && record->wins > 0)) {
            // If the guide is running after this call, the callback stops here and the
            // introduction stays in its present state, without launching the icons.
            GuideManage::getInstance()->toGuide(level, 1);
            if (GuideManage::getInstance()->isRunning()) return;
        }
        // Going on only from state 1 keeps the icons from being launched again if the introduction
        // has moved on in the meantime.
        if (introState == 1) targetAction();
    });
    if (!panel) {
        runAction(landed);
        return;
    }
    // Without cascading, the fade would apply to the panel alone and its text and icons would be
    // visible at once.
    panel->setCascadeOpacityEnabled(true);
    const Vec2 home = panel->getPosition();
    panel->setPosition(home + Vec2(0, 100));
    panel->setOpacity(0);
    panel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(0.5), engine::EaseBackOut::create(engine::MoveTo::create(0.5, home))),
        landed));
}

void GameLayer::targetAction() {
    introState = 2;
    if (!goalPopup) return;
    if (Widget* info = Helper::seekWidgetByName(goalPopup, "Label_tiaojian")) {
        info->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(1.0, 1.1f)));
    }
    goalPopup->setCascadeOpacityEnabled(true);
    // The callback compares with this copy so that it clears goalPopup only if the member still
    // refers to the popup being removed.
    engine::ui::Widget* popup = goalPopup;
    goalPopup->runAction(engine::Sequence::create(engine::DelayTime::create(2.1), engine::FadeOut::create(0.1),
                                                  engine::CallFunc::create([this, popup] {
                                                      if (goalPopup == popup) goalPopup = nullptr;
                                                      popup->removeFromParent();
                                                  })));
    // Counts the icons that really set off, since the game's start normally hangs on a landing;
    // with none, a timer of 2.2 seconds, the popup's 2.1 + 0.1, takes over.
    int flights = 0;
    for (const Condition& goal : LevelManage::getInstance()->getCondition()) {
        Widget* cell = Helper::seekWidgetByName(goalPopup, "Image_di" + std::to_string(slotValue(goal)));
        engine::Node* icon = cell ? cell->getChildByName("daoju") : nullptr;
        Widget* slot = conditionSlot(goal.kind, goal.number);
        if (!icon || !slot) continue;
        ++flights;
        icon->setTag(slotValue(goal));
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(1.0), engine::ScaleTo::create(0.5, 2.0f), engine::ScaleTo::create(0.5, 1.5f),
            engine::CallFunc::create([this, icon, slot] { flyGoalIcon(icon, slot); })));
    }
    // No icon can fly (a slot or an icon is missing): the game starts when the popup has gone.
    if (flights == 0) scheduleOnce([this](float dt) { beginConditionEffect(dt); }, 2.2f, "GameLayer::noFlights");
}

void GameLayer::flyGoalIcon(engine::Node* icon, Widget* slot) {
    // A skip moves introState on, and an icon that comes due after that must not fly. Several
    // icons launched together all pass, because the state becomes 3 only when the first one lands.
    if (introState != 2) return;
    // Off the popup, which is about to go, onto the game screen at the same place.
    const Vec2 world = icon->convertToWorldSpaceAR(Vec2::ZERO);
    // The extra reference keeps the icon alive between its two parents. Removing it without
    // cleanup matters as well, because this method is called from an action still running on the
    // icon.
    icon->retain();
    icon->removeFromParentAndCleanup(false);
    icon->setPosition(convertToNodeSpace(world));
    addChild(icon, 10);
    icon->release();
    slot->setVisible(true);
    // Where the slot's icon will be once the slot has slid down into place.
    Vec2 target;
    if (engine::Node* shown = slot->getChildByName("act_tiaojian")) {
        target = slot->convertToWorldSpace(shown->getPosition());
    } else if (Widget* count = Helper::seekWidgetByName(slot, "AtlasLabel_tcnum")) {
        // A score slot has no icon, so the flight aims at its number instead, half the number's
        // width along from its position.
        target = slot->convertToWorldSpace(count->getPosition() + Vec2(count->getContentSize().width / 2, 0));
    } else {
        target = slot->convertToWorldSpaceAR(Vec2::ZERO);
    }
    // The slot still sits one slot height above its home at this moment, so the target computed
    // above is too high by that much.
    const float drop = slot->getContentSize().height;
    engine::Node* bar = slot->getParent();
    // The drop is measured in the bar's units; the difference of two converted points turns it
    // into a world distance. With a drop of 80 and a bar drawn at 1.5 times its size, 120 is taken
    // off.
    target = convertToNodeSpace(target - (bar->convertToWorldSpace(Vec2(0, drop)) - bar->convertToWorldSpace(Vec2::ZERO)));
    icon->runAction(engine::Sequence::create(engine::DelayTime::create(0.5), engine::MoveTo::create(0.3, target),
                                             engine::CallFunc::create([this, slot] { targetActEnd(slot); }),
                                             engine::RemoveSelf::create()));
    // The slide runs from 0.4 to 0.7 seconds and the icon arrives at 0.5 + 0.3 = 0.8, so the slot
    // is at rest when it is hit.
    slot->runAction(engine::Sequence::create(engine::DelayTime::create(0.4),
                                             engine::MoveBy::create(0.3, Vec2(0, -drop))));
}

// Runs once for each icon that lands. State 3 closes the skip in beginEvent, which asks for state
// 2.
void GameLayer::targetActEnd(Widget* slot) {
    introState = 3;
    if (engine::ParticleSystem* snow = engine::ParticleSystem::create("animation/effect/xuehuatx.plist")) {
        snow->setPosition(convertToNodeSpace(slot->convertToWorldSpaceAR(Vec2::ZERO)));
        addChild(snow, 11);
    }
    // The slot's own icon appears, enlarged, as the flying one is removed, and shrinks to its
    // normal size, so the two look like one.
    if (engine::Node* shown = slot->getChildByName("act_tiaojian")) {
        shown->setVisible(true);
        shown->setScale(1.5f);
        shown->setOpacity(0);
        shown->runAction(engine::Spawn::create(engine::ScaleTo::create(0.2, 1.0f), engine::FadeIn::create(0.2)));
    }
    if (Widget* count = Helper::seekWidgetByName(slot, "AtlasLabel_tcnum")) {
        // The number's scale comes from the layout and need not be 1, so it is remembered and
        // restored: 0.8 jumps to 1.3 and settles at 0.8 again.
        const float rest = count->getScale();
        count->setVisible(true);
        count->setScale(rest + 0.5f);
        count->setOpacity(0);
        count->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.1),
            engine::Spawn::create(engine::ScaleTo::create(0.2, rest), engine::FadeIn::create(0.2))));
    }
    // The bounce takes seven steps of 0.12, or 0.84 seconds, before the board's goals are
    // revealed.
    slot->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.12, 0.9f), engine::ScaleTo::create(0.12, 1.2f), engine::ScaleTo::create(0.12, 1.0f),
        engine::ScaleTo::create(0.12, 1.1f), engine::ScaleTo::create(0.12, 1.0f), engine::ScaleTo::create(0.12, 1.05f),
        engine::ScaleTo::create(0.12, 1.0f), engine::CallFunc::create([this] { beginConditionEffect(0); })));
}

// Common end of the introduction, reached after a landing, after a skip, or directly when there is
// no popup or no icon can fly. It may therefore run several times for one level.
void GameLayer::beginConditionEffect(float) {
    introState = 4;
    bool revealed = false;
    for (Tiled* tile : goalTiles) {
        tile->showBackround();
        revealed = true;
    }
    for (Monster* monster : goalMonsters) {
        monster->show();
        revealed = true;
    }
    // Emptying the lists means a later call reveals nothing a second time.
    goalTiles.clear();
    goalMonsters.clear();
    // With several goals this comes once per icon; the first decides when the game starts.
    if (gameState != 0 || isScheduled(kStartKey)) return;
    // The longer delay leaves time to see the tiles and monsters just revealed; with nothing to
    // reveal the game starts almost at once.
    scheduleOnce([this](float) { gameInit(); }, revealed ? 1.3f : 0.1f, kStartKey);
}

// Lets the player skip the introduction by touch. It works only in campaign mode, while introState
// is 2, and on a level whose record shows more than one play, so a first play sees it through.
void GameLayer::beginEvent(engine::Ref*, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || board.mode != kModeCampaign) return;
    const LevelInfo* record = LevelManage::getInstance()->getCurrentLevelInfo();
    if (!record || record->plays <= 1 || introState != 2) return;
    if (goalPopup) {
        // Icons still on the popup go with it, so the slots have to be completed by hand below.
        goalPopup->removeFromParent();
        goalPopup = nullptr;
    }
    // Any value but 2 stops flyGoalIcon; beginConditionEffect replaces this one with 4 before the
    // method returns.
    introState = 10;
    for (const Condition& goal : LevelManage::getInstance()->getCondition()) {
        Widget* slot = conditionSlot(goal.kind, goal.number);
        if (!slot) continue;
        // Wherever its slide had got to, it ends in its place.
        slot->stopAllActions();
        for (const auto& [placed, home] : goalSlotHomes) {
            if (placed == slot) slot->setPosition(home);
        }
        // Does at once what the flight and targetActEnd would have done: slot, icon and number are
        // hidden until then, and the last two may be transparent.
        slot->setVisible(true);
        slot->setScale(1);
        if (engine::Node* shown = slot->getChildByName("act_tiaojian")) {
            shown->setVisible(true);
            shown->setOpacity(255);
        }
        if (Widget* count = Helper::seekWidgetByName(slot, "AtlasLabel_tcnum")) {
            count->setVisible(true);
            count->setOpacity(255);
        }
    }
    beginConditionEffect(0);
}

// ---- goals during the game ----

void GameLayer::titleEvent(engine::Ref* sender, int type) {
    // A call without a sender shows the bubble whatever the type, so code can ask for the hint
    // without a touch.
    if (sender && type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    Widget* bubble = SResManage::getTempImage("Image_biaotitishi");
    if (!bubble || !uiRoot) return;
    Widget* top = topBar ? topBar : Helper::seekWidgetByName(uiRoot, "Image_top");
    const Vec2 centre = top ? top->convertToWorldSpaceAR(Vec2::ZERO) : Vec2();
    bubble->setPosition(convertToNodeSpace(centre) + Vec2(0, 20));
    if (auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(bubble, "Label_info"))) {
        info->setString(LevelManage::getInstance()->getInfo());
    }
    bubble->setScale(0.1f);
    addChild(bubble, 100);
    bubble->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1, 1.0f), engine::DelayTime::create(3.0),
                                               engine::ScaleTo::create(0.1, 0.1f), engine::RemoveSelf::create()));
    // One bubble at a time from a slot.
    if (auto* slot = dynamic_cast<Widget*>(sender)) {
        // The slot ignores touches for 3.2 seconds, exactly the bubble's 0.1 + 3.0 + 0.1, so the
        // two durations must be changed together.
        slot->setTouchEnabled(false);
        slot->runAction(engine::Sequence::create(engine::DelayTime::create(3.2),
                                                 engine::CallFunc::create([slot] { slot->setTouchEnabled(true); })));
    }
}

// Brings the slots up to date with board.goals, then returns the rules' verdict. A goal without a
// slot is skipped on screen but has no influence on the result.
bool GameLayer::conditionLogic() {
    for (const Condition& goal : board.goals) {
        Widget* slot = conditionSlot(goal.kind, goal.number);
        if (!slot) continue;
        if (auto* count = atlasIn(slot, "AtlasLabel_tcnum")) count->setString(std::to_string(goal.count));
        if (goal.kind == kGoalScore) {
            // A score goal's count is the target and is compared with the score, so its number in
            // the bar is not a remainder.
            if (board.score >= goal.count) addDoneMark(slot, 1.3f);
        } else if (goal.count > 0) {
            // A count above zero takes the mark off, which covers a goal that was finished and
            // then grew again.
            slot->removeChildByTag(kDoneMarkTag);
        } else {
            addDoneMark(slot, 1.0f);
        }
    }
    return BoardRules::conditionLogic(board);
}

// conditionLogic stands first so that the goal bar is refreshed on each call, even when the game
// is not won.
bool GameLayer::isGameWin() { return conditionLogic() && BoardRules::isGameWin(board); }

// Hands out an icon from a pool. A hidden icon is free, a visible one is still flying, and
// conditionMoveTo returns its icon by hiding it at the end of the flight.
engine::Armature* GameLayer::getActCondition() {
    for (auto it = flyingIcons.rbegin(); it != flyingIcons.rend(); ++it) {
        if ((*it)->isVisible()) continue;
        (*it)->setVisible(true);
        (*it)->setScale(1.2f);
        return *it;
    }
    engine::Armature* icon = engine::Armature::create("daoju1");
    if (!icon) return nullptr;
    // flyingIcons holds plain pointers, so the pool keeps its own reference to each icon; it has
    // to be released when the pool is given up.
    icon->retain();
    icon->setScale(1.2f);
    addChild(icon, 20);
    flyingIcons.push_back(icon);
    return icon;
}

// Shows a counted piece flying from worldPos to its slot. It changes no count: the number in the
// slot is written by conditionLogic.
void GameLayer::conditionMoveTo(int code, const Vec2& worldPos, int number) {
    const auto goal = std::find_if(board.goals.begin(), board.goals.end(),
                                   [&](const Condition& g) { return g.kind == code && g.number == number; });
    Widget* slot = conditionSlot(code, number);
    const std::string name = conditionIcon(code, number);
    // Checked before an icon is requested, because getActCondition makes the icon visible and one
    // that did not fly would stay on screen and out of the pool.
    if (goal == board.goals.end() || !slot || name.empty()) return;
    engine::Armature* icon = getActCondition();
    if (!icon) return;
    icon->stopAllActions();
    icon->setPosition(convertToNodeSpace(worldPos));
    icon->getAnimation()->play(name);
    Vec2 target;
    if (engine::Node* shown = slot->getChildByName("act_tiaojian")) {
        target = slot->convertToWorldSpace(shown->getPosition());
    } else if (Widget* count = Helper::seekWidgetByName(slot, "AtlasLabel_tcnum")) {
        target = slot->convertToWorldSpace(count->getPosition() + Vec2(count->getContentSize().width / 2, 0));
    }
    icon->runAction(engine::Sequence::create(engine::EaseBackIn::create(engine::MoveTo::create(0.9, convertToNodeSpace(target))),
                                             engine::Hide::create()));
    const int kind = code;
    // The slot reacts at 0.8 seconds, just before the icon arrives at 0.9. The goal is looked up
    // afresh then, since its count may have changed during the flight and an iterator from now
    // might no longer be valid.
    slot->runAction(engine::Sequence::create(engine::DelayTime::create(0.8), engine::CallFunc::create([this, slot, kind, number] {
        const auto now = std::find_if(board.goals.begin(), board.goals.end(),
                                      [&](const Condition& g) { return g.kind == kind && g.number == number; });
        if (now != board.goals.end() && now->count == 0) {
            addDoneMark(slot, 1.0f);
        } else {
            slot->runAction(engine::Sequence::create(engine::ScaleTo::create(0.12, 1.2f), engine::ScaleTo::create(0.12, 1.0f)));
        }
    })));
}

// ---- the limits ----

void GameLayer::showLimit(int steps, int seconds) {
    // Both numbers are stored whichever limit the level has; callers that change one pass the
    // other back unchanged.
    shownSteps = steps;
    shownSeconds = seconds;
    updateLimitTypeValue();
}

void GameLayer::updateLimitTypeValue() {
    if (limitLabel) limitLabel->setString(std::to_string(shownSteps));
    if (!timePanel) return;
    // 125 seconds are shown as "2" and "05".
    if (auto* minutes = atlasIn(timePanel, "AtlasLabel_xiaoshi")) minutes->setString(std::to_string(shownSeconds / 60));
    if (auto* seconds = atlasIn(timePanel, "AtlasLabel_fenzhong")) seconds->setString(twoDigits(shownSeconds % 60));
}

void GameLayer::showStepsLeft(int steps) {
    showLimit(steps, shownSeconds);
    // Testing for exactly 19 ties the offer to that one value, while the pulse below repeats for
    // each value under 20.
    if (steps == 19) offerLimitProp();
    if (steps < 20) pulse(limitLabel, 1.3f);
    // Blocks further moves once the steps are used up; nothing in this method unlocks them.
    if (steps <= 0) touchLock = true;
}

// Shared by both limits: showStepsLeft calls it at 19 steps and updateTime at 29 seconds.
void GameLayer::offerLimitProp() {
    if (auto* props = dynamic_cast<engine::ui::ScrollView*>(Helper::seekWidgetByName(uiRoot, "ScrollView_prop"))) {
        props->scrollToRight(0.2f, true);
    }
    if (!limitPropButton) return;
    limitPropButton->setOpacity(255);
    limitPropButton->setEnabled(true);
    GameTools::node_scale(limitPropButton);
}

// Holds touches back until the countdown has played, then starts the clock, so no second is lost
// to the animation.
void GameLayer::timeBegin() {
    setTouchAll(false);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/ddaojishi.ExportJson");
    // Used by both paths, so a level whose countdown cannot be created still gets its touches and
    // its clock.
    auto start = [this] {
        setTouchAll(true);
        schedule([this](float dt) { updateTime(dt); }, 1.0f, kClockKey);
        if (board.spawn.timed && timedSpawnSeconds > 0) {
            schedule([this](float dt) { continuousAddTiled(dt); }, timedSpawnSeconds, "GameLayer::continuousAddTiled");
        }
    };
    engine::Armature* countdown = engine::Armature::create("ddaojishi");
    if (!countdown) {
        start();
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    countdown->setPosition(win.width / 2, win.height * 3 / 5);
    countdown->getAnimation()->setMovementEventCallFunc(
        [start](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            // Other movement events also arrive here; only the end of the animation may start the
            // clock.
            if (type != engine::MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            start();
            a->removeFromParent();
        });
    // Playing once is what brings the COMPLETE event; the clock depends on it.
    countdown->getAnimation()->play("ddaojishi", engine::ArmatureAnimation::kPlayOnce);
    addChild(countdown, 2);
}

bool GameLayer::timersRunning() const {
    return isScheduled(kClockKey) || isScheduled("GameLayer::continuousAddTiled");
}

void GameLayer::updateTime(float) {
    // A tick that falls in a pause, a freeze or outside the running game is dropped, not made up
    // later, so that time is not taken from the player.
    if (paused || board.frozen || gameState != 1) return;
    MoveOutcome tick;
    // The rules do the counting on the board and report through events; the loop below turns them
    // into display.
    BoardRules(board, tick).updateTime();
    for (const BoardEvent& e : tick.events) {
        if (e.kind == BoardEvent::Kind::Seconds) {
            showLimit(shownSteps, e.a);
            // The name test makes the switch happen once: after it timePanel is "Panel_hong" and
            // the condition fails.
            if (e.a < 30 && timePanel && timePanel->getName() == "Panel_huang") {
                // Under half a minute the clock turns red.
                Widget* red = timePanel->getParent() ? Helper::seekWidgetByName(timePanel->getParent(), "Panel_hong") : nullptr;
                if (red) {
                    timePanel->setVisible(false);
                    red->setVisible(true);
                    // Later updates and pulses must go to the red panel. It is filled at once
                    // because showLimit above wrote to the one now hidden.
                    timePanel = red;
                    updateLimitTypeValue();
                }
            }
            if (e.a < 30) pulse(timePanel, 1.3f);
            if (e.a == 29) offerLimitProp();
            if (e.a == 0) {
                touchLock = true;
                // Pausing also stops the clock, since the next tick returns at the top although
                // the timer is still scheduled.
                paused = true;
            }
        } else {
            playEvent(e);
        }
    }
}
