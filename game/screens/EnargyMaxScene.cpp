// The energy cap dialog.
#include "game/screens/EnargyMaxScene.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"
#include "game/screens/MenuMessage.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// The first cap, at which a raise costs half.
constexpr int kFirstCap = 30;

// Does nothing when the root is null or has no widget of that name, so callers need not check
// first.
void setShown(Widget* root, const char* name, bool shown) {
    if (Widget* w = root ? Helper::seekWidgetByName(root, name) : nullptr) w->setVisible(shown);
}
}  // namespace

// Returns null if init fails. Otherwise the dialog is autoreleased, so the caller has to add it to
// a parent or retain it.
EnargyMaxScene* EnargyMaxScene::create() {
    auto* dialog = new EnargyMaxScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// The half price applies only at a cap of exactly 30 and is rounded down: a prop price of 25 gives
// 12 at cap 30 and 25 at cap 35.
int EnargyMaxScene::capPriceFor(int cap) {
    const int price = SAdminister::getInstance()->getProp(kCapProp)->getPropGold();
    return cap == kFirstCap ? price / 2 : price;
}

bool EnargyMaxScene::init() {
    if (!MenuLayer::init()) return false;
    initDialog("ui_tilisx.ExportJson", "Image_tili", "jinrutilishangxian");
    // Still a success without a layout: the base onEnter removes the empty dialog.
    if (!layout) return true;
    if (Widget* raiseButton = Helper::seekWidgetByName(layout, "Button_goumai")) {
        // Only the raise button is wired here; initDialog has already connected the close button
        // to the same buttonEvent.
        raiseButton->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    }
    return true;
}

void EnargyMaxScene::onEnter() {
    EnargyDialog::onEnter();
    // A dialog can be entered more than once, and the flag keeps a second animation from being put
    // on top of the first.
    if (!layout || animationPlaced) return;
    animationPlaced = true;
    Widget* place = Helper::seekWidgetByName(layout, "Image_donghua");
    if (!place || !box) return;
    // The picture only marks the spot: it is hidden, and the animation takes its position, one
    // step above it in drawing order.
    place->setVisible(false);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/daoju1.ExportJson");
    if (engine::Armature* cap = engine::Armature::create("daoju1")) {
        cap->getAnimation()->play("zhengpin");
        cap->setPosition(place->getPosition());
        box->addChild(cap, place->getLocalZOrder() + 1);
    }
}

// Runs on entering, after a raise and after a potion purchase. Besides the energy it renews the
// price of the next raise, so `capPrice` changes here as well as in raise().
void EnargyMaxScene::updateTili() {
    EnargyDialog::updateTili();
    if (!layout) return;
    const int cap = SAdminister::getInstance()->getEnargyMax();
    Widget* raiseButton = Helper::seekWidgetByName(layout, "Button_goumai");
    if (raiseButton) {
        capPrice = capPriceFor(cap);
        if (auto* price = dynamic_cast<engine::ui::TextAtlas*>(
                Helper::seekWidgetByName(raiseButton, "AtlasLabel_shanxianjinbi"))) {
            price->setString(std::to_string(capPrice));
        }
        setShown(raiseButton, "Image_zhe", cap == kFirstCap);
    }
    // Covers a dialog opened when the cap is already 60, where no raise has been made to switch
    // the buttons.
    if (cap >= kTopCap) showCapReached();
}

// Nothing in this class switches the two buttons back, which suits a cap that only rises here.
void EnargyMaxScene::showCapReached() {
    setShown(layout, "Button_goumai", false);
    setShown(layout, "Button_shangxianyima", true);
}

void EnargyMaxScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    // Both buttons share this handler and are told apart by their layout names, so renaming them
    // in the layout would leave them without effect.
    if (widget->getName() == "Button_guanbi") {
        MusicManage::playEffect("anjian");
        close(nullptr);
    } else if (widget->getName() == "Button_goumai") {
        raise();
        MusicManage::playEffect("anjian");
    }
}

// Raises the cap by one step of 5 for gold. From 30 it takes six raises to reach 60, the first at
// half price.
void EnargyMaxScene::raise() {
    SAdminister* profile = SAdminister::getInstance();
    const int cap = profile->getEnargyMax();
    // No gold goes for a cap that cannot rise any more.
    if (cap > kTopCap - 1) {
        showCapReached();
        return;
    }
    // Worked out again from the current cap, so the charge does not depend on what the label last
    // showed.
    capPrice = capPriceFor(cap);
    if (profile->getTotalGold() < capPrice) {
        GameTools::noGoldHint(this);
        return;
    }
    // Kept apart because updateTili below overwrites `capPrice` with the next price. With a prop
    // price of 100 the first raise pays 50, while `capPrice` is already 100 when the purchase is
    // reported.
    const int paid = capPrice;
    {
        // Gold and cap change under one batch, which ends before the screens are refreshed.
        engine::KeyValueStore::Batch together;
        profile->changeGold(-paid);
        profile->setEnargyMax(cap + kCapStep);
    }
    updateTili();
    if (MapScene::_oneself) {
        MapScene::_oneself->updateTili();
        MapScene::_oneself->updateGold();
    }
    UMClickAgent::onEvent("tilijishu", SXmlManage::wordText("tilimaxchenggong"));
    UMClickAgent::OnFirstEvent("tilijishu", "tilimaxchenggong");
    UMClickAgent::UMbuy(std::to_string(kCapProp), 1, paid);
    UMClickAgent::onEvent("gamebuy", SXmlManage::wordText("tilimax"));
    UMClickAgent::OnFirstEvent("gamebuy2", "tilimax");
    MenuMessage::toHint(2, nullptr);
    // Shows the reduced gold now instead of on the next frame.
    update(0);
    if (profile->getEnargyMax() > kTopCap - 1) showCapReached();
}
