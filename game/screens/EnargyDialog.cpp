// The energy dialogs' shared part.
#include "game/screens/EnargyDialog.h"

#include <algorithm>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// The analytics names of drinking and of buying the potion of a slot.
const char* const kUseText[] = {"shiyongyaoping", "shiyongyaoping1", "shiyongyaoping2"};
const char* const kBuyText[] = {"goumaiyaoping", "goumaiyaoping1", "goumaiyaoping2"};
constexpr int kFlightTag = 500;

// Returns null when the root is null, when no widget has the name, or when the widget found is not
// a TextAtlas, so callers test the result before they write to it.
engine::ui::TextAtlas* atlas(Widget* root, const std::string& name) {
    return root ? dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name)) : nullptr;
}

// Turns a prop id into an index for the three-entry tables: prop 7 gives 7 - 6 = 1. The clamp
// keeps other ids inside the tables, so 3 gives 0 and 12 gives 2.
int slotOf(int propId) { return std::clamp(propId - EnargyDialog::kFirstPotion, 0, EnargyDialog::kPotionSlots - 1); }
}  // namespace

// Builds the shared widgets once, before the dialog is entered. A layout that cannot be read still
// returns true and leaves `layout` null; the other methods and the subclasses test for that, and
// onEnter then takes the dialog away. The energy numbers are not filled here but in onEnter,
// through updateTili.
bool EnargyDialog::initDialog(const std::string& layoutFile, const std::string& target, const std::string& openText) {
    flightTarget = target;
    openLabel = openText;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(layoutFile);
    if (!layout) {
        engine::logOnce("energy-layout:" + layoutFile, "EnargyDialog: " + layoutFile + " cannot be read");
        return true;
    }
    addChild(layout);
    box = Helper::seekWidgetByName(layout, "Image_4");
    if (Widget* close = Helper::seekWidgetByName(layout, "Button_guanbi")) {
        // buttonEvent is virtual, so the subclass decides what the close button does, and it need
        // not wire that button itself.
        close->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    }
    for (int i = 0; i < kPotionSlots; ++i) {
        const int id = kFirstPotion + i;
        if (Widget* drink = Helper::seekWidgetByName(layout, "Button_tili" + std::to_string(i))) {
            // The tag carries the prop id from here to potionEvent, which looks the potion up by
            // it. The buy buttons hand their id to buyEvent the same way, so these tags must not
            // be reused for anything else.
            drink->setTag(id);
            drink->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                potionEvent(sender, static_cast<int>(type));
            });
        }
        if (Widget* buy = Helper::seekWidgetByName(layout, "Image_goumai" + std::to_string(i))) {
            buy->setTag(id);
            buy->setTouchEnabled(true);
            buy->addTouchEventListener(
                [this](engine::Ref* sender, Widget::TouchEventType type) { buyEvent(sender, static_cast<int>(type)); });
            // The price is written once, when the dialog is built. buyEvent reads it from the prop
            // again when it charges.
            if (auto* price = atlas(buy, "AtlasLabel_num" + std::to_string(i))) {
                price->setString(std::to_string(SAdminister::getInstance()->getProp(id)->getPropGold()));
            }
        }
    }
    // Must be set before update(0) below, which skips a null label.
    goldLabel = atlas(layout, "AtlasLabel_jinbi");
    update(0);
    updateNum();
    return true;
}

void EnargyDialog::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        // Nothing to show or answer: the dialog goes at once rather than holding the screen.
        closing = true;
        // The removal is scheduled rather than done here, because the node is still in the middle
        // of being entered.
        scheduleOnce([this](float) { removeFromParent(); }, 0, "EnargyDialog::gone");
        return;
    }
    // From here update runs on each frame, so the gold counter follows any change of the total
    // without being told.
    scheduleUpdate();
    if (box) GameTools::box_pullDown(box, nullptr, true);
    // Virtual: the subclass's version runs here, so its button and price are also current when the
    // dialog appears.
    updateTili();
    UMClickAgent::onEvent("tilijishu", SXmlManage::wordText(openLabel));
}

// The time step is ignored, so other methods call update(0) to refresh the gold at once.
void EnargyDialog::update(float) {
    if (goldLabel) goldLabel->setString(std::to_string(SAdminister::getInstance()->getTotalGold()));
}

void EnargyDialog::updateTili() {
    if (!layout) return;
    SAdminister* profile = SAdminister::getInstance();
    const int energy = profile->getEnargy();
    const int cap = profile->getEnargyMax();
    if (auto* label = atlas(layout, "AtlasLabel_dangqiantili")) label->setString(std::to_string(energy));
    if (auto* label = atlas(layout, "AtlasLabel_maxtili")) label->setString(std::to_string(cap));
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(Helper::seekWidgetByName(layout, "ProgressBar_tili"))) {
        // Multiplying by 100.0f keeps the division in floating point: 15 of 30 gives 50. Energy
        // above the cap, such as 35 of 30, is held at 100, and the max keeps a cap of 0 from
        // dividing by zero.
        bar->setPercent(std::min(100.0f, energy * 100.0f / std::max(1, cap)));
    }
}

void EnargyDialog::updateNum() {
    if (!layout) return;
    for (int i = 0; i < kPotionSlots; ++i) {
        auto* count =
            dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_tili" + std::to_string(i)));
        if (count) count->setString(std::to_string(SAdminister::getInstance()->getProp(kFirstPotion + i)->getNum()));
    }
}

// Drinks one potion. The profile changes at once and the count drops with it, while the energy
// label and bar wait until the flask lands.
void EnargyDialog::potionEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    auto* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    MusicManage::playEffect("anjian");
    SAdminister* profile = SAdminister::getInstance();
    Prop* potion = profile->getProp(button->getTag());
    // With full energy or no potion left the tap ends here, after the click sound but before
    // anything is counted or spent.
    if (profile->getEnargy() >= profile->getEnargyMax() || potion->getNum() <= 0) return;
    const char* text = kUseText[slotOf(potion->getID())];
    UMClickAgent::onEvent("tilijishu", SXmlManage::wordText(text));
    UMClickAgent::OnFirstEvent("tilijishu", text);
    {
        // The potion and its energy are kept together. The energy is the potion's at once, so that
        // a second tap while this one flies sees it and no potion is drunk for nothing; the flight
        // only shows it.
        engine::KeyValueStore::Batch together;
        potion->changeNum(-1);
        profile->changeEnargy(potion->getPropValue());
    }
    updateNum();
    engine::Sprite* flask = engine::Sprite::createWithSpriteFrameName("waiui/waiui8.png");
    Widget* target = Helper::seekWidgetByName(layout, flightTarget);
    // Runs when the flask lands, or at once if there is no flight. The map shows the energy too
    // and is refreshed only when it exists.
    auto arrived = [this] {
        updateTili();
        if (MapScene::_oneself) MapScene::_oneself->updateTili();
    };
    // Without the picture or its target there is nothing to animate, but the energy has already
    // changed, so the display is still brought up to date.
    if (!flask || !target) {
        arrived();
        return;
    }
    const engine::Size size = button->getContentSize();
    flask->setTag(potion->getID());
    // Button, target and flask have different parents, so each point goes through world space into
    // this dialog's space. The flight starts at the middle of the button.
    flask->setPosition(convertToNodeSpace(button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2))));
    // The 500 is passed as the drawing order, which puts the flask above the box; the flask's tag
    // is the prop id set above.
    addChild(flask, kFlightTag);
    const Vec2 to = convertToNodeSpace(target->convertToWorldSpace(Vec2(23, target->getContentSize().height / 2)));
    // The order matters: the flask is hidden before the numbers change, and RemoveSelf comes last
    // because it ends the node that runs the sequence.
    flask->runAction(engine::Sequence::create(engine::MoveTo::create(0.5, to), engine::Hide::create(),
                                              engine::CallFunc::create(arrived), engine::RemoveSelf::create()));
}

// Handles both ends of a tap: the press only animates the button, and the release buys one potion
// if the gold suffices.
void EnargyDialog::buyEvent(engine::Ref* sender, int type) {
    auto* button = dynamic_cast<Widget*>(sender);
    if (!button || closing) return;
    if (type == static_cast<int>(Widget::TouchEventType::BEGAN)) {
        // A press during the previous animation would otherwise start from a half-changed scale,
        // so the button is stopped and set back to 1 first.
        button->stopAllActions();
        button->setScale(1);
        GameTools::node_scale(button);
        return;
    }
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    SAdminister* profile = SAdminister::getInstance();
    Prop* potion = profile->getProp(button->getTag());
    const int slot = slotOf(potion->getID());
    const int price = potion->getPropGold();
    // Gold equal to the price is enough; only less than the price leads to the hint, and then
    // nothing is changed.
    if (profile->getTotalGold() < price) {
        GameTools::noGoldHint(this);
    } else {
        const std::string id = std::to_string(potion->getID());
        UMClickAgent::UMbuy(id, 1, price);
        UMClickAgent::onEvent("gamebuy", potion->getPropName());
        UMClickAgent::OnFirstEvent("gamebuy2", potion->getPropName(), "um_buyprop" + id);
        // Lives to the end of this branch, so the gold and the potion count are changed under one
        // batch.
        engine::KeyValueStore::Batch together;
        profile->changeGold(-price);
        potion->changeNum(1);
        if (MapScene::_oneself) MapScene::_oneself->updateGold();
        updateNum();
        if (Widget* count = Helper::seekWidgetByName(layout, "Label_tili" + std::to_string(slot))) {
            // As with the button, a running pulse is cut short and its scale reset, so quick
            // purchases do not add up to a growing label.
            count->stopAllActions();
            count->setScale(1);
            pulseCount(count);
        }
        update(0);
        // Called after gold, count and labels are up to date, so an override can read the new
        // state.
        potionBought();
    }
    // Reached with or without enough gold: this records the tap on the buy button, while the
    // purchase events above record only real sales.
    UMClickAgent::onEvent("tilijishu", SXmlManage::wordText(kBuyText[slot]));
    UMClickAgent::OnFirstEvent("tilijishu", kBuyText[slot]);
    MusicManage::playEffect("anjian");
}

void EnargyDialog::pulseCount(Widget* count) { GameTools::node_scale(count); }

// Slides the box out, runs `then` if given, and removes the dialog. Only the first call counts; a
// later one returns at once and its `then` does not run. Setting `closing` also makes the button
// handlers ignore further taps.
void EnargyDialog::close(engine::FiniteTimeAction* then) {
    if (closing) return;
    closing = true;
    GameTools::nodeTouchAll(this, false);
    engine::FiniteTimeAction* gone = engine::CallFunc::create([this] { removeFromParent(); });
    // `then` comes before the removal, so the dialog is still in the scene while it runs.
    engine::FiniteTimeAction* done = then ? engine::Sequence::create(then, gone) : gone;
    if (box) {
        GameTools::box_pullDown(box, done, false);
    } else {
        // With no box to slide, the dialog runs the ending itself, so it still goes away.
        runAction(done);
    }
}
