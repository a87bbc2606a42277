// The prop bar on screen: its buttons and counts, arming and disarming, the touches an armed prop
// takes, the prop animations, undo, the props that fly in (merge rewards, gifts, purchases) and the
// start props bought before the level. The rules decide each prop's effect at once
// (BoardRulesProps); this side spends the props and shows what they did.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/guide/GuideManage.h"
#include "game/props/Prop.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"
#include "game/screens/BuyPropScene.h"
#include "game/screens/MenuMessage.h"
#include "game/screens/PropHint.h"
#include "game/screens/StartLevelScene.h"

using engine::Vec2;
using engine::ui::CheckBox;
using engine::ui::Helper;
using engine::ui::Widget;
using Kind = BoardEvent::Kind;

namespace {
// These numbers are compared with Prop::getID, serve as the tags of the bar's widgets and stand in
// propState while a prop is armed. A propState of 0 means that no prop is armed, so 0 can't be
// used as an id.
constexpr int kHammer = 1;
constexpr int kUndo = 2;
constexpr int kFreeze = 3;
constexpr int kSwap = 4;
constexpr int kRefresh = 5;
constexpr int kExtraSteps = 10;
constexpr int kExtraTime = 11;
constexpr int kStartSteps = 13;
constexpr int kStartTime = 14;
constexpr int kStartTile = 15;
// Two nodes carry this tag at once, the upper shade on the layer and the lower one in the bar's
// scrolled content, so removing the overlay means asking both parents.
constexpr int kOverlayTag = 55;
constexpr int kBubbleTag = 33;
constexpr int kDialogZ = 34;
// The freeze holds the board this many moves.
constexpr int kFreezeMoves = 5;
// Of 255, so about 30 percent opaque.
constexpr uint8_t kDimmed = 76;
constexpr const char* kFreezeFile = "animation/bingdongdaoju.ExportJson";
// Names the delayed end of a freeze, so that initPropButton can cancel it when the freeze is ended
// by another way first.
constexpr const char* kFreezeAfterKey = "GameLayer::freezeOver";

// The tutorial advances when it waits at one of these indexes.
void advanceGuideAt(std::initializer_list<int> indexes) {
    GuideManage* guide = GuideManage::getInstance();
    if (!guide->isRunning()) return;
    // The return after the first match keeps one call to one step, even when nextGuide lands on
    // another index of the same list.
    for (int index : indexes) {
        if (guide->getGuideIndex() == index) {
            guide->nextGuide();
            return;
        }
    }
}

// The prop's text of "xml/daoju.xml" ("hint", "nohint").
std::string propText(int id, const char* field) {
    SXml* table = SXmlManage::getInstance()->createXml("xml/daoju.xml");
    static const std::string kEmpty;
    return table ? table->getStringFoyID(id, field, kEmpty) : kEmpty;
}

void playOnce(engine::Armature* armature, const std::string& movement, std::function<void()> done) {
    armature->getAnimation()->setMovementEventCallFunc(
        [done](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            // The armature reports other movement events through the same callback; the caller's
            // work waits for the completed one.
            if (type != engine::MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            if (done) done();
        });
    armature->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
}

// Runs `done` when the movement ends, or at once when the armature or its movement is missing, so
// that a prop never waits for a picture that is not there.
void playThen(engine::Node* parent, const Vec2& at, float scale, int z, const std::string& movement,
              std::function<void()> done) {
    engine::Armature* effect = engine::Armature::create("daoju1");
    // With the armature, the parent or the movement missing, `done` runs before playThen returns.
    // Callers must therefore have their state, charges and touch lock in place before they call
    // it.
    if (!effect || !parent || effect->getArmatureData().findMovement(movement) < 0) {
        if (effect) engine::logOnce("prop-movement:" + movement, "daoju1 has no movement \"" + movement + "\"");
        if (done) done();
        return;
    }
    effect->setPosition(at);
    effect->setScale(scale);
    parent->addChild(effect, z);
    // The effect leaves the scene before `done` runs, so whatever `done` plays or rebuilds no
    // longer has it on the board.
    playOnce(effect, movement, [effect, done] {
        effect->removeFromParent();
        if (done) done();
    });
}
}  // namespace

// ---- the bar ----

void GameLayer::initProp() {
    if (!uiRoot) return;
    propBar = dynamic_cast<engine::ui::ScrollView*>(Helper::seekWidgetByName(uiRoot, "ScrollView_prop"));
    if (!propBar) return;
    // The list holds plain pointers to widgets of the layout, so it is emptied before the bar is
    // filled anew.
    propButtons.clear();
    limitPropButton = nullptr;
    const std::vector<Prop*>& props = LevelManage::getInstance()->getPlayProp();
    const int n = static_cast<int>(props.size());
    const float width = engine::Director::getInstance()->getWinSize().width;
    propBar->setContentSize(engine::Size(width, propBar->getContentSize().height));
    // Lines the buttons up towards the right edge. With three props on a width of 640 the first
    // stands at 640 - 369 + 50 = 321 and the others at 446 and 571.
    int x = static_cast<int>(width - 123 * n + 50);
    if (n >= 5) {
        // From five props on the content may outgrow the view and scroll. With six on a width of
        // 640, x would be -48; it is raised to 70 and the content becomes 763 wide, which holds
        // the last button at 695.
        propBar->setInnerContainerSize(engine::Size(123 * n + 25, propBar->getContentSize().height));
        x = std::max(x, 70);
    }
    // Only the level's props show; the layout holds a widget for every prop of any bar.
    for (engine::Node* child : propBar->getInnerContainer()->getChildren()) {
        if (child->getName().rfind("daoju_", 0) == 0) child->setVisible(false);
    }
    for (Prop* prop : props) {
        const int id = prop->getID();
        // Temporary props last for one level: the count of a prop on the bar starts again at zero
        // here.
        prop->setTempNum(0);
        Widget* widget = Helper::seekWidgetByName(propBar, "daoju_" + std::to_string(id));
        if (!widget) {
            engine::logOnce("prop-widget:" + std::to_string(id),
                            "ui.ExportJson has no \"daoju_" + std::to_string(id) + "\"; the prop is left off the bar");
            // Skipping before x moves on leaves no gap on the bar for the missing button.
            continue;
        }
        widget->setPositionX(static_cast<float>(x));
        widget->setVisible(true);
        // The tag is the link between a widget and its prop. getPropButton, barProp and
        // updatePropNum all go by it, so it must stay the prop's id.
        widget->setTag(id);
        // Checkboxes are the props that stay armed until a tile is touched or moves are made, and
        // they report to selectedEvent. Plain widgets act on the tap itself through propEvent.
        if (auto* box = dynamic_cast<CheckBox*>(widget)) {
            box->setSelected(false);
            box->addEventListener([this](engine::Ref* sender, CheckBox::EventType type) {
                selectedEvent(sender, static_cast<int>(type));
            });
        } else {
            widget->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                propEvent(sender, static_cast<int>(type));
            });
        }
        propButtons.push_back(widget);
        // The limit props start dimmed and dead to touches, and limitPropButton remembers the
        // widget so that it can be found again when the prop may be used.
        if (id == kExtraSteps || id == kExtraTime) {
            limitPropButton = widget;
            widget->setOpacity(kDimmed);
            widget->setEnabled(false);
        }
        x += 125;
    }
    propBar->setVisible(!propButtons.empty());
    updatePropNum();
}

// Returns null for a prop that isn't on this level's bar. Callers lean on that: undoReach takes it
// as no undo at all, and addTempProp as a gift with nowhere to go.
Widget* GameLayer::getPropButton(int id) const {
    for (Widget* widget : propButtons) {
        if (widget->getTag() == id) return widget;
    }
    return nullptr;
}

Prop* GameLayer::barProp(engine::Ref* sender) const {
    auto* widget = dynamic_cast<Widget*>(sender);
    return widget ? SAdminister::getInstance()->getProp(widget->getTag()) : nullptr;
}

// A temporary count hides the owned one. With 2 temporary and 5 owned the badge turns green and
// reads 2; once the temporary ones are gone it is white and reads 5. Call it after any change to
// either count.
void GameLayer::updatePropNum() {
    for (Widget* widget : propButtons) {
        Prop* prop = SAdminister::getInstance()->getProp(widget->getTag());
        const bool temporary = prop->getTempNum() > 0;
        if (Widget* badge = Helper::seekWidgetByName(widget, "Image_di")) {
            badge->setColor(temporary ? engine::Color3B(0, 255, 0) : engine::Color3B(255, 255, 255));
        }
        auto* label = dynamic_cast<engine::ui::TextAtlas*>(
            Helper::seekWidgetByName(widget, "AtlasLabel_num" + std::to_string(prop->getID())));
        if (label) label->setString(std::to_string(temporary ? prop->getTempNum() : prop->getNum()));
    }
}

// True means the player holds at least one, owned or temporary, and the caller may go on.
// Otherwise the purchase dialog is opened and the caller must drop the use; buying doesn't resume
// it.
bool GameLayer::popupBuyProp(int id) {
    Prop* prop = SAdminister::getInstance()->getProp(id);
    if (prop->getNum() > 0 || prop->getTempNum() > 0) return true;
    auto* dialog = dynamic_cast<BuyPropScene*>(toMenu(5));
    if (dialog) {
        dialog->setProp(id);
        // The dialog opens even when the gold falls short of the price; the hint is then laid over
        // it.
        if (SAdminister::getInstance()->getTotalGold() < prop->getPropGold()) GameTools::noGoldHint(dialog);
    }
    return false;
}

void GameLayer::propEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    Prop* prop = barProp(sender);
    // Undo and the limit props wait for the board to come to rest.
    if (!widget || !prop || gameState != 1 || touchLock) return;
    // Zero disarms whatever prop is armed, and initPropButton below lets go of a tile already
    // picked for it, so that a tap on undo or a limit prop can't leave a half-made swap behind.
    clearUsePropState(0);
    click_state(widget);
    initPropButton(kUndo);
    const int id = prop->getID();
    if (!popupBuyProp(id)) return;
    if (id == kExtraSteps || id == kExtraTime) {
        useAddState(id);
        // Dims the button again after its use, as initProp left it, so a second tap does nothing
        // until it is enabled anew.
        widget->setOpacity(kDimmed);
        widget->setEnabled(false);
    } else if (id == kUndo) {
        rollbackProp(widget);
        // One undo per tap, however fast the taps come.
        widget->setTouchEnabled(false);
        // The action runs on the button itself, so it ends with the button and the captured
        // pointer isn't used after that.
        widget->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.15), engine::CallFunc::create([widget] { widget->setTouchEnabled(true); })));
    }
}

void GameLayer::selectedEvent(engine::Ref* sender, int type) {
    auto* box = dynamic_cast<CheckBox*>(sender);
    Prop* prop = barProp(sender);
    if (!box || !prop) return;
    const int id = prop->getID();
    // Unticking cancels the prop. A freeze cancelled before the first move costs nothing, because
    // useFrozen takes the prop on that move.
    if (type == static_cast<int>(CheckBox::EventType::UNSELECTED)) {
        initPropButton(id);
        clearUsePropState(id);
        return;
    }
    click_state(box);
    // Drops any tile picked for an earlier prop. For the freeze this also clears a previous
    // freeze, including an end still waiting on its timer, before a new one begins.
    initPropButton(id);
    // A prop is armed only on a live board at rest.
    if (gameState != 1 || touchLock) {
        box->setSelected(false);
        return;
    }
    // The tutorial explains the prop it gives itself; the description would open under its shade.
    if (compactLayout && prop->getUesIndex() == 0 && !GuideManage::getInstance()->isRunning()) {
        // Marks the description as seen before it opens, so the next tick of this box goes on to
        // arm the prop.
        prop->setUseIndex(1);
        toPropHint(box);
        box->setSelected(false);
        return;
    }
    if (!popupBuyProp(id)) {
        box->setSelected(false);
        return;
    }
    switch (id) {
        case kHammer:
            hammerProp(box);
            // The arming may have been refused for want of tiles, so the tutorial moves on only
            // when propState shows that it took. The swap does the same; the refresh has no such
            // refusal and needs no test.
            if (propState == kHammer) advanceGuideAt({212});
            break;
        case kFreeze:
            frozen(box);
            break;
        case kSwap:
            exchange(box);
            if (propState == kSwap) advanceGuideAt({172});
            break;
        case kRefresh:
            refresh(box);
            advanceGuideAt({112, 115});
            break;
        default:
            break;
    }
}

// Makes the checkboxes behave like a radio group: ticking one unticks the rest. The freeze keeps
// its tick while the board is frozen, since another prop may be used during it.
void GameLayer::click_state(Widget* widget) {
    for (Widget* other : propButtons) {
        auto* box = dynamic_cast<CheckBox*>(other);
        if (!box || other == widget || (other->getTag() == kFreeze && board.frozen)) continue;
        box->setSelected(false);
    }
}

void GameLayer::toPropHint(Widget* widget) {
    if (propBar) propBar->getInnerContainer()->removeChildByTag(kBubbleTag);
    widget->setLocalZOrder(3);
    if (PropHint* hint = PropHint::create()) {
        hint->setHint(widget);
        addChild(hint, kDialogZ);
        openDialog = hint;
        // The board stays paused while the description is open, and openDialog records which
        // dialog holds it.
        paused = true;
    }
}

// ---- the overlays ----

void GameLayer::useHint(Widget* widget, bool on) {
    if (!widget || !propBar) return;
    const int id = widget->getTag();
    const Vec2 bubbleAt = widget->getPosition() + Vec2(0, widget->getContentSize().height / 2 - 10);
    // The bar's widgets, bubbles and overlays live in its scrolled content.
    engine::Node* inner = propBar->getInnerContainer();
    // Clears the old overlay from both of its parents first, so that repeated calls don't stack
    // shades.
    inner->removeChildByTag(kOverlayTag);
    removeChildByTag(kOverlayTag);
    // Off means "this can't be done now": the shade goes and a bubble says why. propState is left
    // alone, so a refresh that was refused for one tile stays armed for the next.
    if (!on) {
        widget->setLocalZOrder(1);
        GameTools::prompt(inner, bubbleAt, 2, 0, propText(id, "nohint"), 0);
        return;
    }
    // The compact layout has no shades, just the bubble above the button.
    if (compactLayout) {
        GameTools::prompt(inner, bubbleAt, 0, 0, propText(id, "hint"), 0);
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Builds a black panel at 210 of 255, about 82 percent opaque. It takes touches, and releasing
    // one on it goes to closePropState, so tapping beside the board cancels the armed prop.
    auto dark = [this](const engine::Size& size) {
        auto* panel = engine::ui::Layout::create();
        panel->setContentSize(size);
        panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(engine::Color3B(0, 0, 0));
        panel->setBackGroundColorOpacity(210);
        panel->setTouchEnabled(true);
        panel->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            closePropState(sender, static_cast<int>(type));
        });
        return panel;
    };
    engine::ui::Layout* top = dark(engine::Size(win.width, 208));
    top->setPosition(0, win.height - 208);
    addChild(top, 999, kOverlayTag);
    Prop* prop = SAdminister::getInstance()->getProp(id);
    if (engine::Sprite* icon = engine::Sprite::create(prop->getIcon())) {
        icon->setPosition(110, 104);
        top->addChild(icon);
    }
    if (id == kFreeze) {
        auto* before = engine::Label::createWithSystemFont(SXmlManage::wordText("bingfen1"), "Arial", 30);
        before->setAnchorPoint(Vec2(0, 0));
        before->setPosition(230, 109);
        top->addChild(before);
        // The space after the digit widens the label, and the text that follows is placed by this
        // width, so the gap comes from that space.
        frozenLabel = engine::Label::createWithSystemFont("5 ", "Arial", 40);
        frozenLabel->setColor(engine::Color3B(255, 0, 0));
        frozenLabel->setAnchorPoint(Vec2(0, 1));
        frozenLabel->setPosition(230, 107);
        top->addChild(frozenLabel);
        auto* after = engine::Label::createWithSystemFont(SXmlManage::wordText("bingfen2"), "Arial", 30);
        after->setAnchorPoint(Vec2(0, 0.5f));
        after->setPosition(230 + frozenLabel->getContentSize().width, 93);
        top->addChild(after);
    } else {
        auto* info = engine::Label::createWithSystemFont(prop->getInfo(), "Arial", 28, engine::Size(400, 120),
                                                         engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
        info->setPosition(430, 108);
        top->addChild(info);
    }
    engine::ui::Layout* under = dark(engine::Size(800, 153));
    // The bar's content can be scrolled, so the view's corner is converted into the content's
    // space. The shade then covers the part of the bar in view and not the start of the content.
    under->setPosition(inner->convertToNodeSpace(propBar->convertToWorldSpace(Vec2::ZERO)));
    inner->addChild(under, 1, kOverlayTag);
    // The lower shade has order 1, so the armed button at 2 stays bright above it.
    // clearUsePropState and a refusal put the button back to 1.
    widget->setLocalZOrder(2);
}

// Takes away the armed look of a prop: the tick, the raised order, the bubble and the shades. It
// doesn't touch picked tiles or the freeze itself; initPropButton does that, and a full cancel
// calls both.
void GameLayer::clearUsePropState(int id) {
    if (id != kUndo) {
        if (auto* box = dynamic_cast<CheckBox*>(getPropButton(id))) {
            box->setSelected(false);
            box->setLocalZOrder(1);
        }
    }
    // A freeze that ends leaves another armed prop armed.
    if (id == 0 || propState == id || propState == 0) propState = 0;
    if (propBar) {
        propBar->getInnerContainer()->removeChildByTag(kBubbleTag);
        propBar->getInnerContainer()->removeChildByTag(kOverlayTag);
    }
    removeChildByTag(kOverlayTag);
}

// Forgets the tiles picked so far, and for the freeze also thaws the board. propState stays as it
// is, which lets useExchange drop its first tile while the swap remains armed.
void GameLayer::initPropButton(int id) {
    // The tile is given the level it already has, so its value doesn't change; a hidden tile is
    // left alone.
    if (pickedTile && pickedTile->isVisible()) pickedTile->setLevel(pickedTile->Level);
    if (swapFirst && swapFirst->isVisible()) swapFirst->setLevel(swapFirst->Level);
    pickedTile = nullptr;
    swapFirst = nullptr;
    swapPicked = false;
    // The other props end here, so arming the hammer or the swap leaves a running freeze in force.
    if (id != kFreeze) return;
    paused = false;
    BoardRules(board, sideOutcome).freeze(false);
    // Without this, an end scheduled by an earlier melt could fire later and thaw a freeze that
    // had just begun.
    unschedule(kFreezeAfterKey);
    if (frozenEffect) {
        frozenEffect->removeFromParent();
        frozenEffect = nullptr;
    }
    frozenLabel = nullptr;
    freezeMonsters(-1);
}

// Passes one stage to the monsters. A freeze sends 0 when armed, 1 on the first move, 3 on the
// third, 5 on the last, and -1 when initPropButton ends it.
void GameLayer::freezeMonsters(int stage) {
    for (Monster* monster : monsters) monster->frozen(stage);
}

void GameLayer::closePropState(engine::Ref*, int type) {
    // A tap on the shade can't end a freeze in force; unticking its box or playing out the moves
    // does.
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || board.frozen) return;
    const int armed = propState;
    initPropButton(armed);
    clearUsePropState(armed);
}

// ---- arming ----

void GameLayer::hammerProp(Widget* widget) {
    // With fewer than two tiles the hammer isn't armed, so it can't take the last tile from the
    // board. propState isn't set, which is how selectedEvent learns of the refusal.
    if (getShowTiled().size() < 2) {
        if (auto* box = dynamic_cast<CheckBox*>(widget)) box->setSelected(false);
        useHint(widget, false);
        return;
    }
    propState = kHammer;
    useHint(widget, true);
}

void GameLayer::exchange(Widget* widget) {
    // A swap needs two different tiles.
    if (getShowTiled().size() < 2) {
        if (auto* box = dynamic_cast<CheckBox*>(widget)) box->setSelected(false);
        useHint(widget, false);
        return;
    }
    propState = kSwap;
    swapPicked = false;
    useHint(widget, true);
}

void GameLayer::refresh(Widget* widget) {
    propState = kRefresh;
    useHint(widget, true);
}

void GameLayer::frozen(Widget* widget) {
    // The pause lasts as long as the freeze and is lifted by the last move in useFrozen or by
    // initPropButton. No prop is taken yet; that waits for the first move.
    paused = true;
    BoardRules(board, sideOutcome).freeze(true);
    propState = kFreeze;
    useHint(widget, true);
    animation_frozen(1);
    freezeMonsters(0);
    MusicManage::playEffect("bingdong");
}

// ---- using ----

engine::Vec2 GameLayer::cellOnLayer(int cell) const {
    // Cells sit inside the panel, which is moved and scaled, so the position goes through world
    // space to reach the layer where the icons fly.
    Floor* floor = cellNode(cell);
    return convertToNodeSpace(floor->getParent()->convertToWorldSpace(floor->getPosition()));
}

// Shows a prop's outcome in the order of a move: the events up to AfterMove, then the end of the
// move, then the commit. The rules have already changed the board by now; this brings the picture
// up to it.
void GameLayer::playPropOutcome(const MoveOutcome& played) {
    propShowing = false;
    size_t next = 0;
    if (playEvents(played, next, Kind::AfterMove)) {
        // `next` marks where playing stopped, so the events from there on are kept for after the
        // move and not shown twice.
        keepAfterMove(played, next);
        tiledMoveEnd();
    }
    commitBoard(played);
}

void GameLayer::useHammer(const Vec2& point) {
    Prop* hammer = SAdminister::getInstance()->getProp(kHammer);
    Tiled* tile = touchTiled(point);
    if (!tile || !tile->Floor) {
        // The boss can be hit as well: a touch inside its picture puts it to sleep.
        if (!boss || board.boss.kind == 0) return;
        const engine::Size size = boss->getContentSize();
        // Measures the touch from the picture's centre. On a 200 x 100 boss a touch at (150, 40)
        // gives (50, -10) and hits, while (210, 40) gives (110, -10) and misses, being more than
        // 100 off to the side.
        const Vec2 local = boss->convertToNodeSpace(point) - Vec2(size.width / 2, size.height / 2);
        if (std::fabs(local.x) > size.width / 2 || std::fabs(local.y) > size.height / 2) return;
        // Emptied first, so the outcome played below holds no events of an earlier prop.
        propOutcome.clear();
        BoardRules(board, propOutcome).sleepBoss();
        // The flag, the touch lock and the charge all come before playThen, which may call back at
        // once when the picture is missing; set afterwards, the lock would never be lifted.
        propShowing = true;
        setTouchAll(false);
        hammer->changeNum(-1);
        updatePropNum();
        clearUsePropState(kHammer);
        const Vec2 at = boss->getPosition() + Vec2(size.width / 2, size.height / 2);
        playThen(boss->getParent(), at, 1, 7, "daoju1", [this] {
            setTouchAll(true);
            MusicManage::playEffect("chuizi");
            playPropOutcome(propOutcome);
        });
        return;
    }
    const int cell = board.index(tile->Floor->Row, tile->Floor->Col);
    // The hit is decided here, while the tile stays on screen until the animation ends.
    // propOutcome is a member so that the callback still finds the result.
    BoardRules(board, propOutcome).useHammer(cell);
    propShowing = true;
    setTouchAll(false);
    hammer->changeNum(-1);
    updatePropNum();
    clearUsePropState(kHammer);
    advanceGuideAt({213});
    playThen(tile->getParent(), tile->getPosition(), 1, 7, "daoju1", [this] {
        setTouchAll(true);
        MusicManage::playEffect("chuizi");
        playPropOutcome(propOutcome);
        advanceGuideAt({214});
    });
}

void GameLayer::useExchange(const Vec2& point) {
    Tiled* tile = touchTiled(point);
    if (!tile || !tile->Floor) return;
    // The first touch picks a tile and lifts it; the swap waits for a second one. Nothing is
    // charged until both are known.
    if (!swapPicked || !swapFirst) {
        swapFirst = tile;
        tile->floating();
        swapPicked = true;
        advanceGuideAt({173});
        return;
    }
    // Touching the same tile again puts it down, and the swap stays armed for a new first tile.
    if (tile == swapFirst) {
        initPropButton(kSwap);
        return;
    }
    swapSecond = tile;
    const int first = board.index(swapFirst->Floor->Row, swapFirst->Floor->Col);
    const int second = board.index(tile->Floor->Row, tile->Floor->Col);
    // The cells are read from the floors before the rules run, as the two tiles may change places
    // when the outcome is played.
    BoardRules(board, propOutcome).useExchange(first, second);
    SAdminister::getInstance()->getProp(kSwap)->changeNum(-1);
    updatePropNum();
    swapPicked = false;
    swapFirst = nullptr;
    clearUsePropState(kSwap);
    MusicManage::playEffect("huanwei");
    // There is no separate effect to wait for, so the outcome plays at once and touches needn't be
    // locked.
    playPropOutcome(propOutcome);
    advanceGuideAt({174});
}

void GameLayer::useRegresh(const Vec2& point) {
    Tiled* tile = touchTiled(point);
    if (!tile || !tile->Floor) return;
    Widget* widget = getPropButton(kRefresh);
    const int cell = board.index(tile->Floor->Row, tile->Floor->Col);
    // The tutorial's refreshes give a 16, then a 64.
    const int index = GuideManage::getInstance()->getGuideIndex();
    // The numbers are levels, powers of two: 4 gives 2^4 = 16 and 6 gives 2^6 = 64. Arming at step
    // 112 or 115 has already moved the tutorial to 113 or 116. Elsewhere 0 is passed, and no level
    // is chosen here.
    const int chosen = index == 113 || index == 114 ? 4 : index == 116 || index == 117 ? 6 : 0;
    if (!BoardRules(board, propOutcome).useRegresh(cell, chosen)) {
        // This tile cannot be refreshed; the refresh stays armed for another one.
        useHint(widget, false);
        // Two seconds later the shade returns, but only if the refresh is still armed by then; the
        // player may have cancelled it or taken another prop.
        runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::CallFunc::create([this, widget] {
                                               if (propState == kRefresh) useHint(widget, true);
                                           })));
        return;
    }
    // Remembered while the effect runs and cleared in its callback. clearUsePropState leaves it in
    // place, unlike initPropButton.
    pickedTile = tile;
    propShowing = true;
    clearUsePropState(kRefresh);
    setTouchAll(false);
    tile->playTap();
    SAdminister::getInstance()->getProp(kRefresh)->changeNum(-1);
    updatePropNum();
    MusicManage::playEffect("shuaxin");
    advanceGuideAt({113, 116});
    playThen(tile->getParent(), tile->getPosition(), tile->getScale(), 7, "ddjshuazi", [this] {
        setTouchAll(true);
        pickedTile = nullptr;
        playPropOutcome(propOutcome);
        advanceGuideAt({114, 117});
    });
}

// Follows a freeze from move to move. `movesMade` counts from 1, so the label goes 4, 3, 2, 1, 0
// over the five moves.
void GameLayer::useFrozen(int movesMade, bool last) {
    if (frozenLabel) frozenLabel->setString(std::to_string(kFreezeMoves - movesMade));
    // The freeze is paid for on its first move, so cancelling it before then is free.
    if (movesMade == 1) {
        animation_frozen(2);
        SAdminister::getInstance()->getProp(kFreeze)->changeNum(-1);
        updatePropNum();
        freezeMonsters(1);
    } else if (movesMade == kFreezeMoves / 2 + 1) {
        animation_frozen(3);
        freezeMonsters(3);
    }
    // The box and the shades go at once, while the ice is still melting; the effect itself is
    // removed by the delayed initPropButton that stage 4 leads to.
    if (last) {
        animation_frozen(4);
        freezeMonsters(5);
        paused = false;
        clearUsePropState(kFreeze);
    }
}

void GameLayer::animation_frozen(int stage) {
    if (!boardPanel) return;
    // The effect is made on the first stage and reused by the later ones, until initPropButton
    // removes it and sets the pointer to null.
    if (!frozenEffect) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(kFreezeFile);
        frozenEffect = engine::Armature::create("bingdongdaoju");
        if (!frozenEffect) return;
        frozenEffect->setPosition(boardPanel->getContentSize().width / 2, boardPanel->getContentSize().height / 2);
        // Order -2 puts the ice behind the panel's other children of higher order, the endless
        // backdrop at -1 among them.
        boardPanel->addChild(frozenEffect, -2, 999);
    }
    const std::string movement = "bingdong" + std::to_string(stage);
    if (stage != 4) {
        frozenEffect->getAnimation()->play(movement);
        return;
    }
    // The ice melts, and a moment later the freeze's look is gone.
    auto over = [this] { scheduleOnce([this](float) { initPropButton(kFreeze); }, 0.1f, kFreezeAfterKey); };
    // Without a melting movement no end event would come, so the end is scheduled directly.
    if (frozenEffect->getArmatureData().findMovement(movement) < 0) {
        over();
        return;
    }
    playOnce(frozenEffect, movement, over);
}

// ---- undo ----

bool GameLayer::saveTiled() {
    const bool saved = history.saveTiled(board);
    // Counts the live board along with the stored ones. One stored board gives 2, the least that
    // rollbackProp accepts.
    snapshotCount = static_cast<int>(history.size()) + 1;
    return saved;
}

// Tells how many moves back the player could go with the undos held and those the gold could buy.
// With 2 owned, 1 temporary, 100 gold and a price of 30 that is 3 + 3 = 6, and an undo paid by
// this very outcome makes 7.
size_t GameLayer::undoReach(const MoveOutcome& played) const {
    if (!getPropButton(kUndo)) return 0;
    Prop* undo = SAdminister::getInstance()->getProp(kUndo);
    // With undos for nothing, every move stays in reach.
    if (undo->getPropGold() <= 0) return std::numeric_limits<size_t>::max();
    // Counts below zero are taken as zero before the conversion, since a negative sum would turn
    // into a huge unsigned number.
    size_t reach = static_cast<size_t>(std::max(0, undo->getNum()) + std::max(0, undo->getTempNum()) +
                                       std::max(0, SAdminister::getInstance()->getTotalGold()) / undo->getPropGold());
    for (const BoardEvent& e : played.events) {
        if (e.kind == Kind::Gift && e.a == kUndo) ++reach;
    }
    return reach;
}

void GameLayer::rollbackProp(Widget* widget) {
    // The rules work on a copy, so a refused undo leaves the live board as it was.
    BoardState restored = board;
    if (snapshotCount < 2 || !BoardRules(restored, propOutcome).rollbackProp(history)) {
        useHint(widget, false);
        return;
    }
    snapshotCount = static_cast<int>(history.size()) + 1;
    // Compared before setBoard, which replaces the board this looks at.
    const bool bossChanged = !(restored.boss == board.boss);
    setBoard(restored);
    // The boss's look is made when the board is built.
    if (bossChanged) buildBoard();
    size_t next = 0;
    playEvents(propOutcome, next, Kind::AfterMove);
    if (board.mode == kModeCampaign) conditionLogic();
    // Charged after the board has been restored, so an undo that was refused costs nothing.
    SAdminister::getInstance()->getProp(kUndo)->changeNum(-1);
    updatePropNum();
    MusicManage::playEffect("huiqi");
    commitBoard(propOutcome);
}

// ---- limits ----

engine::Vec2 GameLayer::propTarget(int id) const {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Widget* target = nullptr;
    if (id == kExtraSteps || id == kStartSteps) {
        target = uiRoot ? Helper::seekWidgetByName(uiRoot, "AtlasLabel_xianzhi") : nullptr;
    } else if (id == kExtraTime || id == kStartTime) {
        target = uiRoot ? Helper::seekWidgetByName(uiRoot, "Panel_huang") : nullptr;
    } else {
        target = getPropButton(id);
    }
    // A target that isn't in the layout sends the icon to the bottom middle of the screen.
    if (!target) return Vec2(win.width / 2, 75);
    const engine::Size size = target->getContentSize();
    const Vec2 anchor = target->getAnchorPoint();
    const Vec2 centre(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    // The anchor cancels out and the middle of the widget remains. For an 80 x 40 label anchored
    // at (1, 0.5) the anchor point is (80, 20), the offset (-40, 0), and the sum (40, 20).
    return convertToNodeSpace(target->convertToWorldSpace(target->getAnchorPointInPoints() + centre));
}

engine::Node* GameLayer::propIcon(int id, int tag) const {
    engine::Node* icon = nullptr;
    if (id == kStartTile) {
        engine::Armature* tile = engine::Armature::create("xinpai2");
        // The start tile's tag is its number times 100, so 1600 plays "16jingzhi".
        if (tile) tile->getAnimation()->play(std::to_string(tag / 100) + "jingzhi");
        icon = tile;
    } else {
        icon = engine::Sprite::create(SAdminister::getInstance()->getProp(id)->getIcon());
    }
    // An empty node stands in for a missing picture. The callers run their callbacks as actions on
    // it, and without a node the props would not be credited nor the touches given back.
    if (!icon) icon = engine::Node::create();
    icon->setTag(tag);
    return icon;
}

// Counts the icons in flight, so that the first one locks touches and the last one to land unlocks
// them. With two in the air the count goes 1, 2, 1, 0, and the first landing changes nothing.
// Calls with true and false must pair up.
void GameLayer::holdTouches(bool hold) {
    if (hold) {
        if (flyingProps++ == 0) setTouchAll(false);
    } else if (flyingProps > 0 && --flyingProps == 0) {
        setTouchAll(true);
    }
}

// Expects a prop in hand, which popupBuyProp has checked. The charge and the rules' effect come at
// once; the events and the commit wait until the icon lands, a second later.
void GameLayer::useAddState(int id) {
    Prop* prop = SAdminister::getInstance()->getProp(id);
    paused = true;
    prop->changeNum(-1);
    updatePropNum();
    MoveOutcome added;
    BoardRules(board, added).useAddState(id, prop->getPropValue());
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* icon = propIcon(id, id);
    icon->setPosition(win.width / 2, win.height / 2);
    icon->setScale(0.1f);
    addChild(icon, 7);
    icon->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.5, 1.3f)), engine::DelayTime::create(0.2),
        engine::Spawn::create(engine::MoveTo::create(0.3, propTarget(id)), engine::ScaleTo::create(0.3, 0.3f)),
        engine::CallFunc::create([this, added] {
            paused = false;
            for (const BoardEvent& e : added.events) playEvent(e);
            updatePropNum();
            commitBoard(added);
        }),
        engine::RemoveSelf::create()));
}

// ---- props that fly in ----

void GameLayer::addTempProp(int id, const Vec2& point) {
    Prop* prop = SAdminister::getInstance()->getProp(id);
    // A prop without a button would have nowhere to go, and a count nobody resets.
    if (id != kExtraSteps && !getPropButton(id)) {
        engine::logOnce("gift-without-button:" + std::to_string(id),
                        "a merge pays prop " + std::to_string(id) + ", which this bar has no button for");
        return;
    }
    holdTouches(true);
    engine::Node* icon = propIcon(id, id);
    icon->setPosition(point);
    icon->setScale(0.5f);
    addChild(icon, 7);
    icon->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.3, 0.8f)), engine::DelayTime::create(0.2),
        engine::Spawn::create(engine::MoveTo::create(0.3, propTarget(id)), engine::ScaleTo::create(0.3, 0.2f)),
        engine::CallFunc::create([this, id, prop] {
            // Steps raise no count here and just show the icon arriving; the other gifts become a
            // temporary prop at this moment, not at take-off.
            holdTouches(false);
            if (id != kExtraSteps) {
                if (Widget* button = getPropButton(id)) GameTools::node_scale(button);
                prop->setTempNum(prop->getTempNum() + 1);
            }
            updatePropNum();
        }),
        engine::RemoveSelf::create()));
}

void GameLayer::giveProp(int id) {
    Prop* prop = SAdminister::getInstance()->getProp(id);
    // The step is the board's at once; the icon shows it arriving. A game already lost for lack
    // of steps gets the prop itself instead, for the revive offer that follows to spend.
    MoveOutcome added;
    // The choice is made once and carried to the landing, so a game state that changes during the
    // flight can't give the step twice or lose it.
    const bool stepNow = id == kExtraSteps && gameState != 2;
    if (stepNow) BoardRules(board, added).useAddState(kExtraSteps, 1);
    holdTouches(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* icon = propIcon(id, id);
    icon->setPosition(win.width / 2, win.height / 2);
    icon->setScale(0.1f);
    addChild(icon, 7);
    icon->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.5, 1.3f)), engine::DelayTime::create(0.3),
        engine::Spawn::create(engine::MoveTo::create(0.4, propTarget(id)), engine::ScaleTo::create(0.4, 0.3f)),
        engine::CallFunc::create([this, id, prop, added, stepNow] {
            holdTouches(false);
            if (Widget* button = getPropButton(id)) GameTools::node_scale(button);
            // Set to 2 and not added to, so one gift covers both of the tutorial's refreshes.
            if (id == kRefresh) {
                prop->setTempNum(2);
            } else if (!stepNow) {
                prop->setTempNum(prop->getTempNum() + 1);
            }
            for (const BoardEvent& e : added.events) playEvent(e);
            updatePropNum();
            // The gift is in: the guide that gave it goes on.
            GuideManage* guide = GuideManage::getInstance();
            if (guide->isRunning()) guide->nextGuide();
        }),
        engine::RemoveSelf::create()));
}

// Shows a prop arriving without changing any count; the landing just rereads the counts, so
// whoever calls this must have credited the prop.
void GameLayer::addPropEffect(int id) {
    holdTouches(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* icon = propIcon(id, id);
    icon->setPosition(win.width / 2, win.height / 2);
    icon->setScale(0.1f);
    addChild(icon, 7);
    icon->runAction(engine::Sequence::create(
        engine::EaseBounceOut::create(engine::ScaleTo::create(0.5, 1.3f)), engine::DelayTime::create(0.3),
        engine::Spawn::create(engine::MoveTo::create(0.4, propTarget(id)), engine::ScaleTo::create(0.4, 0.3f)),
        engine::CallFunc::create([this, id] {
            holdTouches(false);
            if (Widget* button = getPropButton(id)) GameTools::node_scale(button);
            updatePropNum();
        }),
        engine::RemoveSelf::create()));
}

// ---- start props ----

void GameLayer::select_items() {
    // startProps owns a reference to its props. Any left from an earlier start are released before
    // the list is replaced; the new ones are released as they land.
    for (Prop* prop : startProps) prop->release();
    startProps = std::move(StartLevelScene::selectProp);
    // A moved-from vector has no guaranteed content, so it is emptied outright; otherwise the next
    // level might take the same props again.
    StartLevelScene::selectProp.clear();
    if (startProps.empty()) {
        beginLevel();
        return;
    }
    paused = true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Shares of the screen width, by number of props: one in the middle, two at 0.4 and 0.6, three
    // at 0.3, 0.5 and 0.7. Props past the third share the last place.
    static const float kPlaces[3][3] = {{0.5f, 0, 0}, {0.4f, 0.6f, 0}, {0.3f, 0.5f, 0.7f}};
    const size_t shown = std::min<size_t>(startProps.size(), 3);
    for (size_t k = 0; k < startProps.size(); ++k) {
        Prop* prop = startProps[k];
        const int id = prop->getID();
        const std::string idText = std::to_string(id);
        UMClickAgent::UMbuy(idText, 1, 1);
        UMClickAgent::UMuse(idText, 1, 1);
        UMClickAgent::onEvent("gamebuy", prop->getPropName());
        UMClickAgent::OnFirstEvent("gamebuy2", prop->getPropName(), "um_buyprop" + idText);
        // What the prop does is the board's at once; it shows when the prop lands.
        Vec2 target = propTarget(id);
        // The tag tells landStartProp what has landed: ids stay below 100, while a start tile
        // carries its value, a number times 100.
        int tag = id;
        if (id == kStartTile) {
            tag = prop->getPropValue();
            // A value of 3200 gives 32, and log2 of 32 is level 5. The lower bound of 2 keeps the
            // level at 1 or more.
            const int level = static_cast<int>(std::lround(std::log2(std::max(2, tag / 100))));
            const int cell = BoardRules(board, sideOutcome).startTile(level);
            // A negative cell means the rules placed no tile; the icon then keeps its default
            // target and the landing adds nothing to the board.
            startTileCell = cell >= 0 ? cellNode(cell) : nullptr;
            if (cell >= 0) target = cellOnLayer(cell);
        } else if (id == kStartSteps || id == kStartTime) {
            MoveOutcome added;
            BoardRules(board, added).useAddState(id, prop->getPropValue());
        }
        engine::Node* icon = propIcon(id, tag);
        const float scale = id == kStartTile ? 0.55f : 1.0f;
        icon->setPosition(win.width * kPlaces[shown - 1][std::min<size_t>(k, 2)], win.height / 2);
        icon->setScale(0.1f);
        addChild(icon, 7);
        icon->runAction(engine::Sequence::create(
            engine::EaseBounceOut::create(engine::ScaleTo::create(0.5, 1.3f * scale)),
            engine::DelayTime::create(static_cast<double>(k + 1) * 0.3),
            engine::Spawn::create(engine::MoveTo::create(0.4, target), engine::ScaleTo::create(0.4, 0.3f * scale)),
            engine::CallFunc::create([this, prop, tag] { landStartProp(prop, tag); }), engine::RemoveSelf::create()));
    }
}

void GameLayer::landStartProp(Prop* prop, int tag) {
    paused = false;
    if (tag == kStartSteps) {
        if (Widget* label = uiRoot ? Helper::seekWidgetByName(uiRoot, "AtlasLabel_xianzhi") : nullptr) {
            if (auto* digits = dynamic_cast<engine::ui::TextAtlas*>(label)) {
                // Read from the board, where select_items has already added the steps, so nothing
                // is added a second time here.
                digits->setString(std::to_string(board.stepsLeft));
            }
            GameTools::node_scale(label);
        }
    } else if (tag == kStartTime) {
        if (Widget* panel = uiRoot ? Helper::seekWidgetByName(uiRoot, "Panel_huang") : nullptr) {
            GameTools::node_scale(panel);
        }
    } else if (tag < 100) {
        if (Widget* button = getPropButton(tag)) GameTools::node_scale(button);
        prop->changeNum(1);
        updatePropNum();
    } else if (startTileCell) {
        // The level comes from the board's own cell and not from the tag, so the picture agrees
        // with what the rules placed.
        const TileState& placed =
            board.cells[static_cast<size_t>(board.index(startTileCell->Row, startTileCell->Col))].tile;
        // A tile node already on the cell is reused; two on one cell would cover each other.
        Tiled* tile = startTileCell->Tiled ? startTileCell->Tiled : getNewTiled();
        tile->setFloor(startTileCell);
        tile->appear(kTileNumber, placed.level);
    }
    // One landing removes one entry, so a prop chosen twice stays listed until its second icon
    // lands. The release comes last, as the prop must not be used after it.
    auto it = std::find(startProps.begin(), startProps.end(), prop);
    if (it != startProps.end()) {
        startProps.erase(it);
        prop->release();
    }
    // The level begins when the last start prop has landed, the counterpart of the direct call in
    // select_items for an empty list.
    if (startProps.empty()) beginLevel();
}
