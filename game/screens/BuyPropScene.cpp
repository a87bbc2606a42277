// The purchase dialog.
#include "game/screens/BuyPropScene.h"

#include <algorithm>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionVisual.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/props/Prop.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/ShopScene.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Sells one kind of prop: the player picks a quantity, and buy takes the gold and hands over the
// goods. After create, setProp or setShopProp has to be called, because the buttons do nothing
// until a prop is set. Both fill the unit price, pack size and quantity, and showQuantity and buy
// reckon the same total from price and quantity. done ends the selling, after a purchase, a
// refused price, a missing layout or a closing. closing keeps the close button from starting a
// second closing.
constexpr const char* kLayoutFile = "ui_goumaidaoju.ExportJson";
// Buying this id raises the energy cap by 5 a piece instead of adding to a prop's count, so it has
// limits of its own in buttonEvent and buy.
constexpr int kEnergyCap = 12;
constexpr int kMaxQuantity = 99;
constexpr int kTopCap = 60;

void setText(Widget* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(root, name))) label->setString(text);
}
}  // namespace

BuyPropScene* BuyPropScene::create() {
    auto* dialog = new BuyPropScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool BuyPropScene::init() {
    // A plain layer: the purchase dialog carries no dialog name.
    if (!Layer::init()) return false;
    // Lets the FadeOut at the end of buy reach the layout and its children.
    setCascadeOpacityEnabled(true);
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    // create succeeds even so: onEnter takes the dialog away, and both setters test layout before
    // they touch a widget.
    if (!layout) return true;
    addChild(layout);
    box = Helper::seekWidgetByName(layout, "Image_4");
    for (const char* name : {"Button_jian", "Button_jia", "Button_goumai", "Button_guanbi"}) {
        if (Widget* button = Helper::seekWidgetByName(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    goldLabel = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_jinbi"));
    priceLabel = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_danjia"));
    // The order starts at 1 and cannot go lower. The dimming is just the look; the bound itself is
    // kept in buttonEvent.
    if (Widget* minus = Helper::seekWidgetByName(layout, "Button_jian")) minus->setBright(false);
    // Fills the gold label now, so the layout's own text does not stand there until the first
    // frame.
    update(0);
    return true;
}

void BuyPropScene::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        // Nothing to show or answer: the dialog goes at once rather than holding the game.
        engine::logOnce("buy-layout", std::string("BuyPropScene: ") + kLayoutFile + " cannot be read; nothing is sold");
        done = true;
        // Runs after onEnter has returned, so the dialog does not leave its parent while still
        // entering.
        scheduleOnce([this](float) { removeFromParent(); }, 0, "BuyPropScene::close");
        return;
    }
    if (box) GameTools::box_pullDown(box, nullptr, true);
    scheduleUpdate();
}

// Reads the gold every frame while scheduled, so the label follows a change made elsewhere while
// the dialog is open.
void BuyPropScene::update(float) {
    if (goldLabel) goldLabel->setString(std::to_string(SAdminister::getInstance()->getTotalGold()));
}

void BuyPropScene::setProp(int id) {
    prop = SAdminister::getInstance()->getProp(id);
    quantity = 1;
    // A single prop is a pack of 1, so quantity is also the number of props given.
    packSize = 1;
    unitPrice = prop->getPropGold();
    if (unitPrice < 0) {
        // A price below nothing would pay the buyer: such a prop is not sold.
        engine::logOnce("buy-price:" + std::to_string(id),
                        "xml/daoju.xml: prop " + std::to_string(id) + " has a price below 0; it is not sold");
        done = true;
        // done already blocks the purchase; 0 keeps a negative number off the price label.
        unitPrice = 0;
    }
    if (!layout) return;
    if (Widget* pack = Helper::seekWidgetByName(layout, "Panel_daoju")) pack->setVisible(false);
    if (auto* picture = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(layout, "Image_daoju"))) {
        picture->setVisible(true);
        picture->loadTexture(prop->getPropRes());
    }
    setText(layout, "Label_name", prop->getPropName());
    setText(layout, "Label_info", prop->getInfo());
    showQuantity();
}

// Takes the values it needs and keeps no pointer to item. The unit price here is that of a whole
// pack.
void BuyPropScene::setShopProp(shopProp* item) {
    if (!item) return;
    prop = SAdminister::getInstance()->getProp(item->propid);
    // Lets buy send the pack's icon to the map, which it does not do for a prop set by setProp.
    shopItem = true;
    quantity = 1;
    // A pack listed with 0 props or fewer still gives 1 for each one bought.
    packSize = std::max(1, item->num);
    unitPrice = item->gold;
    if (!layout) return;
    if (Widget* picture = Helper::seekWidgetByName(layout, "Image_daoju")) picture->setVisible(false);
    if (Widget* pack = Helper::seekWidgetByName(layout, "Panel_daoju")) {
        pack->setVisible(true);
        if (auto* icon = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(pack, "Image_scdaoju"))) {
            icon->loadTexture(prop->getIcon(), Widget::TextureResType::PLIST);
        }
        if (auto* size = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(pack, "AtlasLabel_geshu"))) {
            size->setString(":" + std::to_string(item->num));
        }
    }
    Widget* badge = Helper::seekWidgetByName(layout, "Image_zhe");
    // An original price of 0 means there is no discount to show, so the badge is hidden and its
    // text left alone.
    if (badge) badge->setVisible(item->original_gold != 0);
    if (item->original_gold != 0) setText(badge, "Label_zhe", std::to_string(item->discount));
    setText(layout, "Label_name", prop->getPropName());
    setText(layout, "Label_info", prop->getInfo());
    showQuantity();
}

void BuyPropScene::showQuantity() {
    if (auto* count = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_num"))) {
        count->setString(":" + std::to_string(quantity));
    }
    // The pack size plays no part in the price: two packs of 3 at 50 cost 100 and give 6 props.
    if (priceLabel) priceLabel->setString(std::to_string(unitPrice * quantity));
}

void BuyPropScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || !prop) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    const std::string name = widget ? widget->getName() : std::string();
    if (done) {
        // A dialog with nothing to sell still closes.
        if (name == "Button_guanbi" && !closing) close();
        return;
    }
    MusicManage::playEffect("anjian");
    if (name == "Button_jian") {
        quantity = std::max(1, quantity - 1);
        if (quantity == 1) widget->setBright(false);
        showQuantity();
    } else if (name == "Button_jia") {
        // Tested before the count goes up, since leaving 1 is the moment the minus button has
        // something to take away again.
        if (quantity == 1) {
            if (Widget* minus = Helper::seekWidgetByName(layout, "Button_jian")) minus->setBright(true);
        }
        ++quantity;
        if (prop->getID() == kEnergyCap) {
            const int cap = SAdminister::getInstance()->getEnargyMax();
            // A piece adds 5 and the cap may reach 60, so a cap of 45 leaves room for (60 - 45) /
            // 5 = 3. At a cap of 30 one piece is sold at a time. At 60 the room is 0; the inner
            // max keeps clamp's upper bound from falling below its lower one, and buy refuses the
            // order.
            quantity = cap == 30 ? 1 : std::clamp(quantity, 1, std::max(1, (60 - cap) / 5));
        } else {
            quantity = std::min(quantity, kMaxQuantity);
        }
        showQuantity();
    } else if (name == "Button_goumai") {
        buy();
    } else if (name == "Button_guanbi") {
        close();
    }
}

void BuyPropScene::buy() {
    SAdminister* profile = SAdminister::getInstance();
    const int total = unitPrice * quantity;
    // Gold equal to the total is enough. When it falls short done stays false, so the player can
    // lower the quantity and try again.
    if (profile->getTotalGold() < total) {
        GameTools::noGoldHint(this);
        return;
    }
    // A cap that cannot rise by what is bought is not sold.
    if (prop->getID() == kEnergyCap && profile->getEnargyMax() + 5 * quantity > kTopCap) return;
    // Paid before anything is given, and only once: no later tap can buy again or change the order.
    done = true;
    // The dialog stays on stage while it fades, so its touches are shut off first.
    GameTools::nodeTouchAll(this, false);
    if (Widget* button = Helper::seekWidgetByName(layout, "Button_goumai")) button->setEnabled(false);
    // The price and the props are kept together: a game killed between them keeps neither.
    engine::KeyValueStore::Batch together;
    profile->changeGold(-total);
    const int id = prop->getID();
    const std::string idText = std::to_string(id);
    // quantity counts packs here, not single props, which matches the unit price beside it.
    UMClickAgent::UMbuy(idText, quantity, unitPrice);
    UMClickAgent::onEvent("gamebuy", prop->getPropName(), quantity);
    UMClickAgent::OnFirstEvent("gamebuy2", prop->getPropName(), "um_buyprop" + idText);
    if (id == kEnergyCap) {
        profile->setEnargyMax(profile->getEnargyMax() + 5 * quantity);
    } else {
        prop->changeNum(quantity * packSize);
    }
    // Open screens are refreshed after the profile has changed, or they would read the old
    // numbers. Which of them exist depends on where the dialog was opened, so each is tested.
    if (id == kEnergyCap) {
        if (ShopScene* shop = ShopScene::getShop()) shop->updateEnargyMax();
    }
    if (EnargyShopScene* energy = EnargyShopScene::getMenuLayer()) energy->updateNum();
    if (MapScene* map = MapScene::_oneself) {
        map->updateGold();
        // A shop pack flies into the bag.
        Widget* pack = shopItem ? Helper::seekWidgetByName(layout, "Panel_daoju") : nullptr;
        if (Widget* icon = pack ? Helper::seekWidgetByName(pack, "Image_scdaoju") : nullptr) {
            // The icon carries the prop id to the map in its tag.
            icon->setTag(id);
            map->addProp(icon, nullptr);
        }
    }
    // The parent test separates a dialog opened on the board from one opened elsewhere while a
    // board exists.
    if (GameLayer* game = GameLayer::getGameLayer(); game && getParent() == game) game->addPropEffect(id);
    runAction(engine::Sequence::create(engine::FadeOut::create(0.1), engine::RemoveSelf::create()));
}

void BuyPropScene::close() {
    // Both flags are needed: done sends later taps into the early branch of buttonEvent, and
    // closing stops that branch from calling close again.
    done = true;
    closing = true;
    GameTools::nodeTouchAll(this, false);
    auto* gone = engine::CallFunc::create([this] { removeFromParent(); });
    // The removal is handed to the box's closing movement; with no box the dialog runs it
    // directly.
    if (box) {
        GameTools::box_pullDown(box, gone, false);
    } else {
        runAction(gone);
    }
}
