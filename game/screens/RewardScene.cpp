// The level award dialog.
#include "game/screens/RewardScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Gifts are reported to the analytics with this source.
constexpr int kGiftSource = 3;
}  // namespace

RewardScene* RewardScene::create() {
    auto* dialog = new RewardScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// A missing layout or claim button does not make this fail; create still returns a dialog, and the
// other methods check for the layout themselves.
bool RewardScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_xindaoju.ExportJson");
    if (!layout) return true;
    addChild(layout);
    Widget* claim = Helper::seekWidgetByName(layout, "Button_lingqu");
    if (!claim) return true;
    claim->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    Widget* box = Helper::seekWidgetByName(layout, "Image_4");
    // At level 2 a hand points at the claim button. It is a child of the box but uses the button's
    // position, so both have to share one coordinate space.
    if (LevelManage::getInstance()->getLevel() == 2 && box) {
        if (auto* hand = engine::Armature::create("jiaoxueshoushi")) {
            hand->getAnimation()->playWithIndex(2);
            hand->setPosition(claim->getPosition() + Vec2(60, -15));
            box->addChild(hand, 1);
        }
    }
    return true;
}

void RewardScene::onEnter() {
    MenuLayer::onEnter();
    if (Widget* box = layout ? Helper::seekWidgetByName(layout, "Image_4") : nullptr) {
        GameTools::box_pullDown(box, nullptr, true);
    }
}

// The award is stored before the layout check, because buttonEvent pays from these two fields and
// not from what is displayed. Id 0 means gold, whose amount serves as both name and description;
// other ids take their texts and icon from the prop.
void RewardScene::setProp(int id, int num) {
    rewardId = id;
    rewardNum = num;
    if (!layout) return;
    auto* icon = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(layout, "Image_scdaoju"));
    auto* name = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_name"));
    auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_info"));
    if (id != 0) {
        Prop* prop = SAdminister::getInstance()->getProp(id);
        // Prop icons are looked up as frames of a loaded sprite sheet, while the gold picture
        // below is loaded as a file of its own.
        if (icon) icon->loadTexture(prop->getIcon(), engine::ui::Widget::TextureResType::PLIST);
        if (name) name->setString(prop->getPropName());
        if (info) info->setString(prop->getInfo());
    } else {
        const std::string gold = TextFormat::fill(SXmlManage::wordText("jinbi"), {num});
        if (icon) icon->loadTexture("daojutubiao/choujiang18.png");
        if (name) name->setString(gold);
        if (info) info->setString(gold);
    }
    if (auto* count = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_geshu"))) {
        // A single piece needs no count: 1 hides the label, 3 shows ":3".
        count->setVisible(num >= 2);
        count->setString(":" + std::to_string(num));
    }
}

// The claimed flag is set before anything is paid, so a second tap cannot pay the award twice. The
// award is booked at once; what follows is display, and cutting it short does not cost the player
// the gift.
void RewardScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || claimed) return;
    claimed = true;
    MusicManage::playEffect("anjian");
    if (auto* claim = dynamic_cast<Widget*>(sender)) claim->setTouchEnabled(false);
    MapScene* map = MapScene::_oneself;
    if (map) GameTools::nodeTouchAll(map, false);
    SAdminister* profile = SAdminister::getInstance();
    if (rewardId != 0) {
        Prop* prop = profile->getProp(rewardId);
        // A prop is reported with its amount and its gold price, gold below with its amount alone.
        UMClickAgent::UMbonus(std::to_string(rewardId), rewardNum, prop->getPropGold(), kGiftSource);
        prop->changeNum(rewardNum);
    } else {
        UMClickAgent::UMbonus(rewardNum, kGiftSource);
        profile->changeGold(rewardNum);
    }
    Widget* icon = layout ? Helper::seekWidgetByName(layout, "Image_scdaoju") : nullptr;
    // The removal is wrapped in an action so that the map can be given it along with the icon;
    // until it runs, the dialog stays.
    engine::FiniteTimeAction* close = engine::CallFunc::create([this] { removeFromParent(); });
    if (icon && map) {
        // The tag tells what the icon stands for: the prop id, or 0 for gold.
        icon->setTag(rewardId);
        map->addProp(icon, close);
    } else {
        // Without an icon or a map nothing is animated. The dialog clears the map's open-dialog
        // entry itself and then goes.
        if (map) map->setOpenDialog(nullptr);
        removeFromParent();
    }
}
