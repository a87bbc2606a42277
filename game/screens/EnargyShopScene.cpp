// The energy shop.
#include "game/screens/EnargyShopScene.h"

#include <algorithm>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/screens/MapScene.h"
#include "game/screens/StartLevelScene.h"

using engine::ui::Helper;
using engine::ui::Widget;

// Set while a shop is on screen: onEnter stores it, and onExit and the destructor clear it. The
// shop does not own itself through this pointer.
EnargyShopScene* EnargyShopScene::s_open = nullptr;

namespace {
// A level costs this much energy; in mode 0 anything above lets the player start.
constexpr int kStartEnergy = 5;

void setShown(Widget* root, const char* name, bool shown) {
    if (Widget* w = root ? Helper::seekWidgetByName(root, name) : nullptr) w->setVisible(shown);
}
}  // namespace

EnargyShopScene* EnargyShopScene::create() {
    auto* dialog = new EnargyShopScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// Clears the pointer only if it is this shop's, so destroying one that was never shown leaves
// another open shop registered.
EnargyShopScene::~EnargyShopScene() {
    if (s_open == this) s_open = nullptr;
}

bool EnargyShopScene::init() {
    if (!MenuLayer::init()) return false;
    initDialog("ui_tili.ExportJson", "Image_shandian", "jinrutili");
    if (!layout) return true;
    if (Widget* action = Helper::seekWidgetByName(layout, "Button_goumai")) {
        action->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    }
    // Starts in map mode so that the button has a tag and a panel from the beginning. A caller
    // that wants mode 0 calls setMenuState again before adding the dialog.
    setMenuState(true);
    return true;
}

void EnargyShopScene::onEnter() {
    s_open = this;
    EnargyDialog::onEnter();
}

void EnargyShopScene::onExit() {
    // If another shop has been entered in the meantime, the pointer already belongs to that one
    // and stays.
    if (s_open == this) s_open = nullptr;
    EnargyDialog::onExit();
}

// Hides each of the alternative panels first and then shows those that fit, so it can be called
// again with another mode. On entering, updateTili may still move the button on, for example to
// kStart in mode 0 with energy 5 or more.
void EnargyShopScene::setMenuState(bool menuMode) {
    mode = menuMode;
    if (!layout) return;
    SAdminister* profile = SAdminister::getInstance();
    // Points up to the cap, which are also the price in gold: a cap of 30 with energy 12 gives 18.
    missing = profile->getEnargyMax() - profile->getEnargy();
    setShown(layout, "Image_jiatili", false);
    setShown(layout, "Image_tilibuzu", false);
    Widget* action = Helper::seekWidgetByName(layout, "Button_goumai");
    setShown(action, "Panel_man", false);
    setShown(action, "Panel_buman", false);
    setShown(action, "Panel_goumai", false);
    // Stays null when the bar is full; updateTili writes the missing points only if the label was
    // found below.
    fillLabel = nullptr;
    if (profile->getEnargy() < profile->getEnargyMax()) {
        fillLabel =
            action ? dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(action, "AtlasLabel_bumanjinbi"))
                   : nullptr;
        if (fillLabel) fillLabel->setString(std::to_string(missing));
        setShown(action, "Panel_buman", true);
        if (!mode) {
            // The tag is the button's state, and buttonEvent acts on it. Both fill tags lead to
            // fillUp; they only record which mode the shop was opened in.
            if (action) action->setTag(kFillToStart);
            setShown(layout, "Panel_weixin", false);
            setShown(layout, "Image_tilibuzu", true);
        } else {
            if (action) action->setTag(kFillFromMap);
            setShown(layout, "Image_jiatili", true);
        }
    } else {
        setShown(action, "Image_zhe", false);
        setShown(action, "Panel_man", true);
        if (action) action->setTag(kClose);
        setShown(layout, "Image_jiatili", true);
    }
    if (!mode) UMClickAgent::onEvent("tilijishu", SXmlManage::wordText("tilibuzu"));
}

// Gives -1, which is none of the ActionTag values, when there is no layout or no button.
int EnargyShopScene::getActionTag() const {
    Widget* action = layout ? Helper::seekWidgetByName(layout, "Button_goumai") : nullptr;
    return action ? action->getTag() : -1;
}

// Refreshes the countdown and decides whether the button offers a fill-up or moves on to close or
// start. It only moves the button forward: the other branch leaves the tag and panels as
// setMenuState set them.
void EnargyShopScene::updateTili() {
    EnargyDialog::updateTili();
    if (!layout) return;
    SAdminister* profile = SAdminister::getInstance();
    const int energy = profile->getEnargy();
    missing = profile->getEnargyMax() - energy;
    const int untilFull = profile->getMaxEnargyTime();
    auto* status = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_shuoming"));
    // A time that has run below zero is shown as zero.
    const std::string countdown =
        TextFormat::fill(SXmlManage::wordText("huifutili"), {GameTools::intToTime(std::max(0, untilFull))});
    // In mode 0 energy of 5 is enough even though the bar is not full, while 4 is not. In mode 1
    // only a finished countdown counts.
    const bool enough = untilFull <= 0 || (!mode && energy >= kStartEnergy);
    if (enough) {
        // A start can be possible before the bar is full: in mode 0 with energy 7 of 30, 23 points
        // are missing, so the countdown stays while the button already says start.
        if (status) status->setString(missing < 1 ? SXmlManage::wordText("tiliyiman") : countdown);
        Widget* action = Helper::seekWidgetByName(layout, "Button_goumai");
        if (action) action->setTag(mode ? kClose : kStart);
        setShown(action, "Panel_man", true);
        setShown(action, "Panel_buman", false);
        setShown(action, "Panel_goumai", false);
        setShown(action, "Image_zhe", false);
        if (!mode) {
            // Enough to start now: the warning gives way.
            setShown(layout, "Image_tilibuzu", false);
            setShown(layout, "Image_jiatili", true);
        }
    } else {
        if (status) status->setString(countdown);
        if (fillLabel) fillLabel->setString(std::to_string(missing));
    }
}

// Replaces the base pulse with a small one: up to 1.1 in 0.1 seconds and back to 1 in 0.2.
// buyEvent has already stopped the old pulse and reset the scale.
void EnargyShopScene::pulseCount(Widget* count) {
    count->runAction(engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.1, 1.1f)),
                                              engine::EaseSineIn::create(engine::ScaleTo::create(0.2, 1.0f))));
}

void EnargyShopScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    MusicManage::playEffect("anjian");
    // The close button is recognised by name before the tags are looked at, because its tag is not
    // one of the action states.
    if (widget->getName() == "Button_guanbi") {
        closeShop();
        return;
    }
    switch (widget->getTag()) {
        case kClose:
            closeShop();
            break;
        case kFillFromMap:
        case kFillToStart:
            fillUp();
            break;
        case kStart:
            reopenStart();
            break;
        default:
            break;
    }
}

// Buys all the missing energy at once; there is no partial fill when the gold is short.
void EnargyShopScene::fillUp() {
    UMClickAgent::onEvent("tilijishu", SXmlManage::wordText("dianjibuman"));
    SAdminister* profile = SAdminister::getInstance();
    // Counted again at the tap, since energy may have come back after the number on the button was
    // written.
    missing = profile->getEnargyMax() - profile->getEnargy();
    // One gold a point; a bar that filled meanwhile costs nothing and gets nothing.
    const int price = missing;
    if (price < 1) {
        // Nothing is sold, but the refresh lets the button leave its fill-up state.
        updateTili();
    } else if (profile->getTotalGold() < price) {
        GameTools::noGoldHint(this);
    } else {
        {
            // The gold and the energy change under one batch, closed before updateTili and the map
            // read the new values.
            engine::KeyValueStore::Batch together;
            profile->changeGold(-price);
            profile->changeEnargy(missing);
        }
        updateTili();
        if (MapScene::_oneself) {
            MapScene::_oneself->updateTili();
            MapScene::_oneself->updateGold();
        }
        UMClickAgent::onEvent("tilijishu", SXmlManage::wordText("dianjibumanchenggon"));
        UMClickAgent::OnFirstEvent("tilijishu", "dianjibumanchenggon");
        UMClickAgent::UMbuy("bumantili", 1, price);
        UMClickAgent::onEvent("gamebuy", SXmlManage::wordText("bumantili"));
        UMClickAgent::OnFirstEvent("gamebuy2", "bumantili");
    }
    // Common to the three branches, so the gold counter is right whether or not anything was
    // bought.
    update(0);
}

void EnargyShopScene::closeShop() {
    // The function captures nothing of the dialog. It runs before the dialog is removed, and on
    // the map it does nothing, so there the shop simply goes.
    close(engine::CallFunc::create([] {
        // Closed over a finished game: the player goes back to the map.
        if (LoadingScene::getLoading()->getTarget() == LoadingScene::kLevel) {
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kMap)));
        }
    }));
}

void EnargyShopScene::reopenStart() {
    // The running layer is looked up when the box has gone, not at the tap. A game layer opens its
    // own menu; any other layer gets a new start dialog as a child, and with no layer nothing
    // opens.
    close(engine::CallFunc::create([] {
        engine::Node* running = LoadingScene::getRunningLayer();
        if (auto* game = dynamic_cast<GameLayer*>(running)) {
            game->toMenu(8);
        } else if (running) {
            if (StartLevelScene* start = StartLevelScene::create()) running->addChild(start, 1);
        }
    }));
}

void EnargyShopScene::showOnRunningLayer(bool menuMode) {
    engine::Node* running = LoadingScene::getRunningLayer();
    if (!running) return;
    EnargyShopScene* shop = create();
    if (!shop) return;
    // Has to come before addChild: entering the scene calls updateTili, which chooses the button's
    // state from the mode.
    shop->setMenuState(menuMode);
    if (auto* game = dynamic_cast<GameLayer*>(running)) {
        // Over a game it is the game's dialog, so the board stays paused behind it.
        game->addChild(shop, kGameDialogZ);
        // Registers the shop with the game as its open dialog, in addition to making it a child.
        game->openDialog = shop;
        game->paused = true;
    } else {
        running->addChild(shop, 1);
    }
}
