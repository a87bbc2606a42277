// The discount offer.
#include "game/screens/OverflowScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/MenuMessage.h"
#include "game/screens/StartLevelScene.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Offers one prop at half price before the start dialog of the current level. offer builds the
// dialog, gives it the prop through setProp and attaches it to the running layer; buttonEvent then
// leads to buy or straight to leave. Bought, declined or without its layout, the offer ends in
// leave, which opens the start dialog and removes this one. The done flag is set before the way
// out begins, so an offer is taken or declined only once.
constexpr const char* kLayoutFile = "ui_chaozhijiangli.ExportJson";
constexpr int kSwapProp = 4;
constexpr int kStartTag = 8;
constexpr int kStartZ = 35;

Widget* seek(Widget* root, const std::string& name) { return root ? Helper::seekWidgetByName(root, name) : nullptr; }

void setAtlas(Widget* root, const char* name, int value) {
    if (auto* label = dynamic_cast<engine::ui::TextAtlas*>(seek(root, name))) label->setString(std::to_string(value));
}

// The start dialog of the current level, where the player is.
void openStartDialog() {
    engine::Node* running = LoadingScene::getRunningLayer();
    // A board opens the dialog through its own menu call; on another layer it is added directly,
    // with the same tag.
    if (auto* game = dynamic_cast<GameLayer*>(running)) {
        game->toMenu(kStartTag);
    } else if (running) {
        if (StartLevelScene* start = StartLevelScene::create()) running->addChild(start, kStartZ, kStartTag);
    }
}
}  // namespace

OverflowScene* OverflowScene::create() {
    auto* dialog = new OverflowScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

OverflowScene* OverflowScene::offer() {
    engine::Node* running = LoadingScene::getRunningLayer();
    // A null result tells the caller that no offer is on screen, so it has to open the next dialog
    // itself, as OverScene::continueLevel does.
    OverflowScene* dialog = running ? create() : nullptr;
    if (!dialog) return nullptr;
    // The prop is set before the dialog is attached, so price and propId are ready by the time it
    // enters and can be tapped.
    dialog->setProp(LevelManage::getInstance()->failProp);
    if (auto* game = dynamic_cast<GameLayer*>(running)) {
        // On the board the offer is also recorded as its open dialog and the game is paused;
        // elsewhere it is just a child.
        game->addChild(dialog, EnargyShopScene::kGameDialogZ);
        game->openDialog = dialog;
        game->paused = true;
    } else {
        running->addChild(dialog, 1);
    }
    return dialog;
}

bool OverflowScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (!layout) return true;
    addChild(layout);
    box = seek(layout, "Image_2");
    goldLabel = dynamic_cast<engine::ui::TextAtlas*>(seek(layout, "AtlasLabel_jinbi"));
    for (const char* name : {"Button_guanbi", "Button_linqubingjixu"}) {
        if (Widget* button = seek(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    // Fills the gold label at once; the per-frame updates begin only in onEnter.
    update(0);
    return true;
}

void OverflowScene::setProp(int id) {
    propId = id;
    Prop* prop = SAdminister::getInstance()->getProp(id);
    // Integer halving rounds down, so a prop of 45 gold is offered at 22. Worked out before the
    // layout test, so the price is set even when nothing can be drawn.
    price = prop->getPropGold() / 2;
    if (!layout) return;
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(seek(layout, "Image_daoju"))) {
        icon->loadTexture(prop->getIcon(), Widget::TextureResType::PLIST);
    }
    setAtlas(layout, "AtlasLabel_yuanjia", prop->getPropGold());
    setAtlas(layout, "AtlasLabel_dazhejinbi", price);
    Widget* place = seek(box, "donghua");
    if (!place || !box) return;
    place->setVisible(false);
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/chaozhijiangli.ExportJson");
    if (engine::Armature* show = engine::Armature::create("chaozhijiangli")) {
        show->getAnimation()->play(id == kSwapProp ? "zhihuanyanshi" : "chuiziyanshi");
        // The position is copied without conversion, which fits as long as the placeholder is a
        // direct child of box.
        show->setPosition(place->getPosition());
        box->addChild(show, 2);
    }
}

void OverflowScene::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        // Without its picture the offer is left out: the start dialog it stands before opens.
        engine::logOnce("offer-layout", std::string("OverflowScene: ") + kLayoutFile + " cannot be read");
        done = true;
        // Put off to the scheduler because onEnter can run inside offer's addChild, before offer
        // has set openDialog and paused.
        scheduleOnce([this](float) { leave(nullptr); }, 0, "OverflowScene::gone");
        return;
    }
    if (box) GameTools::box_pullDown(box, nullptr, true);
    // Notes the level as the one offered last, whether or not the player buys. An offer that could
    // not be drawn has returned above and is not noted.
    engine::KeyValueStore::getInstance().setIntegerForKey("overflow", LevelManage::getInstance()->getLevel());
    scheduleUpdate();
}

// Reads the gold anew each frame, so a purchase shows up without anyone notifying this dialog.
void OverflowScene::update(float) {
    if (goldLabel) goldLabel->setString(std::to_string(SAdminister::getInstance()->getTotalGold()));
}

void OverflowScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || done) return;
    auto* button = dynamic_cast<Widget*>(sender);
    const std::string name = button ? button->getName() : std::string();
    MusicManage::playEffect("anjian");
    if (name == "Button_linqubingjixu") {
        buy();
    } else if (name == "Button_guanbi") {
        done = true;
        leave(nullptr);
    }
}

void OverflowScene::buy() {
    SAdminister* profile = SAdminister::getInstance();
    // Leaves done unset, so after the hint the player can get more gold and tap again, or close
    // the offer.
    if (profile->getTotalGold() < price) {
        GameTools::noGoldHint(this);
        return;
    }
    // Paid once, before the prop is given; every later tap finds the offer taken.
    done = true;
    GameTools::nodeTouchAll(this, false);
    if (Widget* button = seek(layout, "Button_linqubingjixu")) button->setEnabled(false);
    {
        // Payment and prop are stored as one, so an interruption cannot keep the one without the
        // other.
        engine::KeyValueStore::Batch together;
        profile->changeGold(-price);
        profile->getProp(propId)->changeNum(1);
    }
    const std::string item = "push_" + std::to_string(propId);
    UMClickAgent::UMbuy(item, 1, price);
    UMClickAgent::onEvent("gamebuy", SXmlManage::wordText(item));
    UMClickAgent::OnFirstEvent("gamebuy2", item);
    MapScene* map = MapScene::_oneself;
    Widget* icon = seek(layout, "Image_daoju");
    if (map && icon) {
        map->updateGold();
        // addProp takes the prop's id from the widget's tag, so the tag is set first. The offer
        // leaves only when the icon has arrived in its counter.
        icon->setTag(propId);
        map->addProp(icon, engine::CallFunc::create([this] { leave(nullptr); }));
    } else {
        // With no map to fly the icon to, a purchase hint confirms instead. It is passed along so
        // that it appears after the start dialog has opened.
        leave([] { MenuMessage::toHint(2, nullptr); });
    }
}

void OverflowScene::leave(std::function<void()> after) {
    auto* next = engine::CallFunc::create([this, after] {
        // Holds the dialog through its own callback: opening the start dialog or removing this one
        // may drop the last other reference. release comes last, as nothing may touch the object
        // after it.
        retain();
        openStartDialog();
        if (after) after();
        removeFromParent();
        release();
    });
    if (box) {
        GameTools::box_pullDown(box, next, false);
    } else {
        runAction(next);
    }
}
