// The shop.
#include "game/screens/ShopScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/BuyPropScene.h"

using engine::ui::Helper;
using engine::ui::Widget;

// Sells prop packs from one static list that initShopData() fills from the table and that outlives
// each shop. A panel finds its pack through itemFor() both when it is drawn and when it is tapped,
// and a tap opens a BuyPropScene for that pack on top of the shop. Pack 0 depends on the energy
// cap, so onEnter() reprices it through updateEnargyMax() before the box pops in. The list has to
// be filled before a shop is created, or its panels stay hidden. s_shop and s_goldLabel point at
// the current shop and are cleared when it goes.
engine::ui::TextAtlas* ShopScene::s_goldLabel = nullptr;
ShopScene* ShopScene::s_shop = nullptr;

namespace {
constexpr const char* kLayoutFile = "ui_shangdian.ExportJson";
constexpr const char* kTable = "xml/shop_prop.xml";
// The half price is applied to pack 0 only when it carries this prop id.
constexpr int kCapProp = 12;
constexpr int kFirstCap = 30;
constexpr int kFullCap = 60;
// Doubles as the badge number and as the mark by which updateEnargyMax() recognises a discount it
// has to take back.
constexpr int kHalfPrice = 5;
constexpr int kBuyZ = 10;

// Accepts a null root so that lookups can be nested: if the outer widget is missing, the inner
// search gives null too.
Widget* seek(Widget* root, const std::string& name) { return root ? Helper::seekWidgetByName(root, name) : nullptr; }

void setAtlas(Widget* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(seek(root, name))) label->setString(text);
}

// A missing field reads as 0, so a row without original_gold is a pack without a discount.
int intField(const SXml::Record& record, const char* name) {
    const std::string* value = SXml::field(record, name);
    return value ? GameTools::leadingInt(*value) : 0;
}
}  // namespace

std::vector<shopProp>& ShopScene::getShopData() {
    // Allocated on first use and never deleted, so it does not depend on the order of static
    // destruction. Pointers from itemFor() lead into this vector and hold until initShopData()
    // clears it.
    static std::vector<shopProp>& items = *new std::vector<shopProp>();
    return items;
}

void ShopScene::initShopData() {
    std::vector<shopProp>& items = getShopData();
    // A second read replaces the packs instead of adding to them. It also puts pack 0 back to its
    // table price until updateEnargyMax() runs again.
    items.clear();
    SXml* table = SXmlManage::getInstance()->createXml(kTable);
    if (!table) return;
    for (const auto& entry : table->getDict()) {
        shopProp item;
        item.propid = intField(entry.second, "propid");
        item.num = intField(entry.second, "num");
        item.gold = intField(entry.second, "gold");
        item.original_gold = intField(entry.second, "original_gold");
        item.discount = intField(entry.second, "discount");
        items.push_back(item);
    }
    // Nine packs are too few, because index 9 is needed once the cap is full. The size is tested
    // first so that items[0] is not read from an empty list. The packs are kept either way; this
    // only logs.
    if (items.size() <= kFullCapItem || items[0].propid != kCapProp) {
        engine::logOnce(
            "shop-table",
            std::string(kTable) + ": the shop needs at least 10 packs, the first the energy cap raise (prop 12)");
    }
}

ShopScene* ShopScene::create() {
    auto* shop = new ShopScene();
    if (shop->init()) {
        shop->autorelease();
        return shop;
    }
    delete shop;
    return nullptr;
}

ShopScene::~ShopScene() {
    // Another shop may have taken over the static pointers by now, so each is cleared only if it
    // still belongs to this one.
    if (s_shop == this) s_shop = nullptr;
    if (layout && s_goldLabel == seek(layout, "AtlasLabel_jinbi")) s_goldLabel = nullptr;
}

bool ShopScene::init() {
    // A plain layer: the shop carries no dialog name.
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    // The shop counts as created even without its layout; onEnter() logs the problem and removes
    // it.
    if (!layout) return true;
    addChild(layout);
    box = seek(layout, "Panel_107");
    // Remembered so that onEnter() can start the popup from the same spot each time, wherever an
    // earlier action left the box.
    if (box) boxHome = box->getPosition();
    s_goldLabel = dynamic_cast<engine::ui::TextAtlas*>(seek(layout, "AtlasLabel_jinbi"));
    if (Widget* close = seek(layout, "Button_guanbi")) {
        close->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    }
    for (int i = 0; i < kShownItems; ++i) {
        Widget* panel = seek(layout, "Panel_daoju_" + std::to_string(i));
        for (const char* name : {"Button_daojudi", "Button_daojuan"}) {
            if (Widget* button = seek(panel, name)) {
                // The tag carries the panel number to itemEvent(), which is given only the sender.
                // Both buttons of a panel get the same one and so sell the same pack.
                button->setTag(i);
                button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                    itemEvent(sender, static_cast<int>(type));
                });
            }
        }
        showItem(i);
    }
    return true;
}

void ShopScene::onEnter() {
    MenuLayer::onEnter();
    s_shop = this;
    // close() leaves this set, and a shop that enters the stage again would ignore every tap
    // without the reset.
    closing = false;
    if (!layout) {
        engine::logOnce("shop-layout", std::string("ShopScene: ") + kLayoutFile + " cannot be read");
        // The removal waits for the scheduler, because taking the node off its parent from inside
        // onEnter() would disturb a parent that is still entering its children.
        scheduleOnce([this](float) { removeFromParent(); }, 0, "ShopScene::gone");
        return;
    }
    updateEnargyMax();
    if (box) {
        box->stopAllActions();
        box->setPosition(boxHome);
        GameTools::box_popup(box, nullptr, true);
    }
    // Fills the gold counter now rather than a frame later.
    update(0);
    scheduleUpdate();
}

void ShopScene::onExit() {
    if (s_shop == this) s_shop = nullptr;
    MenuLayer::onExit();
}

void ShopScene::update(float) {
    // Read again each frame, so gold spent in the buy dialog shows here without any call to the
    // shop.
    if (s_goldLabel) s_goldLabel->setString(std::to_string(SAdminister::getInstance()->getTotalGold()));
}

void ShopScene::toShop(int) {
    if (auto* list = dynamic_cast<engine::ui::ScrollView*>(seek(layout, "ScrollView_prop"))) list->jumpToTop();
    for (int i = 0; i < kShownItems; ++i) showItem(i);
}

shopProp* ShopScene::itemFor(int panel) {
    std::vector<shopProp>& items = getShopData();
    size_t index = static_cast<size_t>(panel);
    // From a cap of 60 on, panel 0 stands for pack 9, which has no panel of its own since those
    // run from 0 to 8. A negative panel becomes a huge index and gives null below.
    if (panel == 0 && SAdminister::getInstance()->getEnargyMax() > kFullCap - 1) index = kFullCapItem;
    return index < items.size() ? &items[index] : nullptr;
}

void ShopScene::updateEnargyMax() {
    std::vector<shopProp>& items = getShopData();
    if (!items.empty() && items[0].propid == kCapProp) {
        shopProp& cap = items[0];
        const int enargyMax = SAdminister::getInstance()->getEnargyMax();
        // original_gold == 0 means the half price is not on yet, so repeated calls at a cap of 30
        // do not halve it again. A pack of 25 gold becomes original_gold 25, gold 12 by integer
        // division and discount 5.
        if (enargyMax == kFirstCap && cap.original_gold == 0) {
            cap.original_gold = cap.gold;
            cap.gold /= 2;
            cap.discount = kHalfPrice;
        } else if (enargyMax != kFirstCap && cap.discount == kHalfPrice) {
            // The old price comes back from original_gold, because doubling would turn the 12 of
            // that example into 24. A discount other than 5 is left alone.
            cap.gold = cap.original_gold;
            cap.original_gold = 0;
            cap.discount = 0;
        }
    }
    showItem(0);
}

void ShopScene::showItem(int i) {
    Widget* panel = seek(layout, "Panel_daoju_" + std::to_string(i));
    if (!panel) return;
    const shopProp* item = itemFor(i);
    // With seven packs in the list, panels 7 and 8 are hidden.
    panel->setVisible(item != nullptr);
    if (!item) return;
    Prop* prop = SAdminister::getInstance()->getProp(item->propid);
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(seek(seek(panel, "Button_daojuan"), "Image_daoju"))) {
        icon->loadTexture(prop->getIcon(), Widget::TextureResType::PLIST);
    }
    setAtlas(panel, "AtlasLabel_num", ":" + std::to_string(item->num));
    // Both looks are set on each call, because pack 0 can gain or lose its discount while it keeps
    // the same panel.
    const bool discounted = item->original_gold != 0;
    Widget* badge = seek(panel, "Image_zhe");
    if (badge) badge->setVisible(discounted);
    if (auto* off = dynamic_cast<engine::ui::Text*>(seek(badge, "Label_zhe")))
        off->setString(std::to_string(item->discount));
    if (Widget* plain = seek(panel, "AtlasLabel_jiaqian")) plain->setVisible(!discounted);
    Widget* sale = seek(panel, "Panel_dazhe");
    if (sale) sale->setVisible(discounted);
    if (discounted) {
        setAtlas(sale, "AtlasLabel_yuanjia", std::to_string(item->original_gold));
        setAtlas(sale, "AtlasLabel_xianjia", std::to_string(item->gold));
    } else {
        setAtlas(panel, "AtlasLabel_jiaqian", std::to_string(item->gold));
    }
}

void ShopScene::itemEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    auto* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    // Looked up at the tap rather than when the button was wired, so panel 0 sells the pack that
    // stands there now.
    if (shopProp* item = itemFor(button->getTag())) {
        if (BuyPropScene* buy = BuyPropScene::create()) {
            buy->setShopProp(item);
            addChild(buy, kBuyZ);
        }
    }
    MusicManage::playEffect("anjian");
}

void ShopScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    auto* button = dynamic_cast<Widget*>(sender);
    if (button && button->getName() == "Button_guanbi") close();
    MusicManage::playEffect("anjian");
}

void ShopScene::close() {
    // Set before the animation starts, so taps on the departing box do nothing.
    closing = true;
    auto* gone = engine::CallFunc::create([this] { removeFromParent(); });
    // The removal is handed over to follow the box's animation. Without a box there is nothing to
    // wait for, and the shop runs it itself.
    if (box) {
        GameTools::box_popup(box, gone, false);
    } else {
        runAction(gone);
    }
}
