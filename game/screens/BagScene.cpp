// The bag.
#include "game/screens/BagScene.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Loads the bag's layout, fills its box with an item per owned prop and answers taps until it
// closes. init finds the widgets and onEnter builds the items, so the props are read when the bag
// comes on stage. The prop id travels in widget tags: from the item to showBubble, on to the use
// button, and from there to drink. drink changes the profile at once and lets the picture catch
// up. Once closing is set, itemEvent and buttonEvent ignore taps.
constexpr const char* kLayoutFile = "ui_beibao.ExportJson";
constexpr int kItemsPerRow = 4;
constexpr int kFirstPotion = 6;
constexpr int kLastPotion = 8;
constexpr int kBubbleZ = 99;
constexpr int kFlightZ = 100;

// A null root gives null, so callers can look inside a panel the layout lacks without testing for
// it first.
Widget* seek(Widget* root, const std::string& name) { return root ? Helper::seekWidgetByName(root, name) : nullptr; }

void setText(Widget* root, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(seek(root, name))) label->setString(text);
}
}  // namespace

BagScene* BagScene::create() {
    auto* bag = new BagScene();
    if (bag->init()) {
        bag->autorelease();
        return bag;
    }
    delete bag;
    return nullptr;
}

bool BagScene::init() {
    // A plain layer: the bag carries no dialog name.
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    // The bag is still created without its layout; onEnter then logs the failure and takes the bag
    // away.
    if (!layout) return true;
    addChild(layout);
    box = seek(layout, "Image_4_0");
    bubble = seek(layout, "Image_shuoming");
    if (bubble) bubble->setVisible(false);
    for (const char* name : {"Button_shiyong", "Button_guanbi"}) {
        if (Widget* button = seek(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    return true;
}

void BagScene::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        engine::logOnce("bag-layout", std::string("BagScene: ") + kLayoutFile + " cannot be read");
        closing = true;
        // Left to the scheduler so that the bag does not leave its parent while it is still
        // entering the stage.
        scheduleOnce([this](float) { removeFromParent(); }, 0, "BagScene::gone");
        return;
    }
    showItems();
    if (box) GameTools::box_popup(box, nullptr, true);
}

void BagScene::showItems() {
    Widget* templ = seek(layout, "Panel_daoju");
    if (!templ || !box) return;
    templ->setVisible(false);
    int k = 0;
    for (const auto& [id, prop] : SAdminister::getInstance()->getProps()) {
        // Skipped props do not raise k, so the items close up without gaps. The getItem test keeps
        // a second onEnter from adding the same item twice.
        if (prop->getNum() <= 0 || getItem(id)) continue;
        Widget* item = templ->clone();
        if (!item) continue;
        // getItem finds the item by this name, while showBubble reads the prop id from the tag.
        item->setName("daoju_" + std::to_string(id));
        item->setTag(id);
        item->setVisible(true);
        item->setTouchEnabled(true);
        if (auto* icon = dynamic_cast<engine::ui::ImageView*>(seek(item, "Image_daoju"))) {
            icon->loadTexture(prop->getIcon(), Widget::TextureResType::PLIST);
        }
        if (auto* count = dynamic_cast<engine::ui::TextAtlas*>(seek(item, "AtlasLabel_num"))) {
            count->setString(std::to_string(prop->getNum()));
        }
        // k runs left to right, then down: the sixth item has k = 5, so column 1 and row 1, which
        // puts it 118 to the right of the template and 118 below it.
        item->setPosition(templ->getPosition() + Vec2(static_cast<float>(k % kItemsPerRow) * kItemPitch,
                                                      -static_cast<float>(k / kItemsPerRow) * kItemPitch));
        item->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { itemEvent(sender, static_cast<int>(type)); });
        box->addChild(item, templ->getLocalZOrder());
        ++k;
    }
}

Widget* BagScene::getItem(int id) const {
    return box ? dynamic_cast<Widget*>(box->getChildByName("daoju_" + std::to_string(id))) : nullptr;
}

void BagScene::itemEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    if (auto* item = dynamic_cast<Widget*>(sender)) showBubble(item);
    MusicManage::playEffect("anjian");
}

void BagScene::showBubble(Widget* item) {
    if (!bubble) return;
    const int id = item->getTag();
    // The items share one bubble. The sequence of an earlier tap has to stop first, or its final
    // Hide would close the bubble too soon for the new item.
    bubble->stopAllActions();
    bubble->setLocalZOrder(kBubbleZ);
    bubble->setVisible(true);
    bubble->setScale(0.1f);
    const engine::Size size = item->getContentSize();
    // For an item of 100 by 100 the bubble goes 40 to the right of and 80 above the item's
    // position.
    bubble->setPosition(item->getPosition() + Vec2(size.width * 2 / 5, size.height * 4 / 5));
    // Grows in 0.15 s, stays for 2 s, shrinks in 0.15 s and hides: about 2.3 s in all unless
    // another tap restarts it.
    bubble->runAction(engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.15, 1.0f)),
                                               engine::DelayTime::create(2), engine::ScaleTo::create(0.15, 0.15f),
                                               engine::Hide::create()));
    SXmlManage* tables = SXmlManage::getInstance();
    const std::string* name = tables->getXmlCCStringForName("xml/daoju.xml", std::to_string(id), "name");
    const std::string* info = tables->getXmlCCStringForName("xml/daoju.xml", std::to_string(id), "firsthint");
    setText(bubble, "Label_name", name ? *name : std::string());
    setText(bubble, "Label_info", info ? *info : std::string());
    if (Widget* use = seek(bubble, "Button_shiyong")) {
        // buttonEvent hands this tag to drink, so the button acts on the item tapped last. It
        // shows for ids 6 to 8, the range drink accepts.
        use->setTag(id);
        use->setVisible(id >= kFirstPotion && id <= kLastPotion);
    }
}

void BagScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || closing) return;
    auto* button = dynamic_cast<Widget*>(sender);
    const std::string name = button ? button->getName() : std::string();
    if (name == "Button_shiyong") {
        drink(button->getTag());
    } else if (name == "Button_guanbi") {
        close();
    }
    MusicManage::playEffect("anjian");
}

void BagScene::drink(int id) {
    SAdminister* profile = SAdminister::getInstance();
    Prop* potion = profile->getProp(id);
    if (id < kFirstPotion || id > kLastPotion) return;
    // Nothing is spent when the energy is already full or no potion is left; the tap just makes
    // its sound.
    if (profile->getEnargy() >= profile->getEnargyMax() || potion->getNum() <= 0) return;
    {
        // The potion and its energy are kept together. The energy is the potion's at once, so that
        // a second tap while this one flies sees it and no potion is drunk for nothing; the flight
        // only shows it.
        engine::KeyValueStore::Batch together;
        potion->changeNum(-1);
        profile->changeEnargy(potion->getPropValue());
    }
    Widget* item = getItem(id);
    if (item) {
        if (auto* count = dynamic_cast<engine::ui::TextAtlas*>(seek(item, "AtlasLabel_num"))) {
            count->setString(std::to_string(potion->getNum()));
        }
    }
    // The map is looked up when the callback runs, not when it is made, and the update is skipped
    // if there is no map by then.
    auto arrived = engine::CallFunc::create([] {
        if (MapScene::_oneself) MapScene::_oneself->updateTili();
    });
    // Without an item the flight has no starting point. In that case, or when the sprite cannot be
    // made, the bag runs the map's update itself.
    engine::Sprite* flask = item ? engine::Sprite::createWithSpriteFrameName("waiui/waiui8.png") : nullptr;
    if (flask) {
        const engine::Size size = item->getContentSize();
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        flask->setTag(id);
        // The item's centre goes through world space because the flask is a child of the bag while
        // the item sits in the box.
        flask->setPosition(convertToNodeSpace(item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2))));
        addChild(flask, kFlightZ);
        // The target is measured from the top: in a window 800 high the flask flies to (56, 759).
        // RemoveSelf comes last because it takes away the node that runs the sequence.
        flask->runAction(engine::Sequence::create(engine::MoveTo::create(0.5, Vec2(56, win.height - 41)),
                                                  engine::Hide::create(), arrived, engine::RemoveSelf::create()));
    } else {
        runAction(arrived);
    }
    // A used-up item is hidden, not removed, so the others keep their places. The bubble goes too,
    // since its button still carries this id.
    if (item && potion->getNum() <= 0) {
        item->setVisible(false);
        if (bubble) {
            bubble->stopAllActions();
            bubble->setVisible(false);
        }
    }
}

void BagScene::close() {
    // Set before the box starts to move, so that a second tap cannot start another closing.
    closing = true;
    auto* gone = engine::CallFunc::create([this] { removeFromParent(); });
    // The removal is handed to the box's closing movement; with no box to move, the bag runs it
    // directly.
    if (box) {
        GameTools::box_popup(box, gone, false);
    } else {
        runAction(gone);
    }
}
