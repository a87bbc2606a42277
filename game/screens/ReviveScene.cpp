// The revive dialog.
#include "game/screens/ReviveScene.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/guide/GuideManage.h"
#include "game/props/Prop.h"
#include "game/screens/MenuMessage.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Offers a beaten player a revival, paid with a limit prop or with gold, and reports the answer to
// the game layer. setReviveType fixes the kind, the price and whether a prop pays; revive later
// charges by these same fields. onEnter starts a one-second countdown, except in the tutorial,
// where the player may take as long as needed. Declining and running out of time both end in
// decline, which finishes the game as lost. Accepting ends in revive, which pays first and then
// revives the board, for kinds 1 and 2 after a short flight of a picture.
constexpr const char* kCountdownKey = "ReviveScene::updateTime";
constexpr const char* kLayoutFile = "ui_fuhuo.ExportJson";

void setShown(Widget* root, const char* name, bool shown) {
    if (Widget* w = Helper::seekWidgetByName(root, name)) w->setVisible(shown);
}

std::string word(const std::string& id) { return SXmlManage::wordText(id); }
}  // namespace

ReviveScene* ReviveScene::create() {
    auto* scene = new ReviveScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// Returns true even without a layout, so the caller still gets a dialog; onEnter then declines on
// the player's behalf.
bool ReviveScene::init() {
    if (!Layer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (!layout) return true;
    addChild(layout);
    auto wire = [this](Widget* button) {
        if (!button) return;
        button->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    };
    wire(Helper::seekWidgetByName(layout, "Button_xiaci"));
    useButton = Helper::seekWidgetByName(layout, "Button_shiyong");
    wire(useButton);
    countdownLabel = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_15"));
    goldLabel = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_jinbi"));
    // Opened by the tutorial of the first defeat: no way out but the revive it teaches, and a hand
    // on it.
    const int index = GuideManage::getInstance()->getGuideIndex();
    // The guide index is compared with the guide's number times ten plus 4, so this matches step 4
    // of either defeat guide.
    if (index == GuideManage::kOutOfSteps * 10 + 4 || index == GuideManage::kOutOfTime * 10 + 4) {
        if (Widget* decline = Helper::seekWidgetByName(layout, "Button_xiaci")) decline->setVisible(false);
        guided = true;
        if (useButton && useButton->getParent()) {
            if (engine::Armature* hand = engine::Armature::create("jiaoxueshoushi")) {
                hand->getAnimation()->playWithIndex(2);
                // The button's position is in its parent's coordinates, so the hand is added to
                // that same parent, 130 to the right and 45 below.
                hand->setPosition(useButton->getPosition() + engine::Vec2(130, -45));
                useButton->getParent()->addChild(hand, 1);
            }
        }
    }
    return true;
}

void ReviveScene::onEnter() {
    Layer::onEnter();
    if (!layout) {
        // An offer nobody can see or answer: the game goes on as if it had been declined, from the
        // next frame, once the game layer has finished opening it.
        engine::log("ReviveScene: %s cannot be read; the revive offer counts as declined", kLayoutFile);
        // Sharing the countdown's key means that onExit also cancels this pending decline if the
        // dialog goes away first.
        scheduleOnce([this](float) { decline(); }, 0, kCountdownKey);
        return;
    }
    if (Widget* panel = Helper::seekWidgetByName(layout, "Panel_2")) {
        // With the anchor in the middle the panel grows from its centre instead of from a corner.
        panel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
        panel->setScale(0.1f);
        panel->runAction(engine::ScaleTo::create(0.3, 1.0f));
        if (Widget* place = Helper::seekWidgetByName(layout, "Image_donghua")) {
            place->setVisible(false);
            if (auto* pet = engine::Armature::create("dchongwu")) {
                pet->getAnimation()->play("d-fuhuo");
                // The hidden image marks the pet's place. The detour through world coordinates
                // gives the right spot even if the image is nested deeper in the panel.
                pet->setPosition(panel->convertToNodeSpace(place->convertToWorldSpaceAR(engine::Vec2::ZERO)));
                panel->addChild(pet, 2);
            }
        }
    }
    countdown = 11;
    // The tutorial has no timer, so a player who reads slowly is not declined; the label would
    // stand still and is hidden.
    if (!guided) {
        if (countdownLabel) countdownLabel->setString("11");
        schedule([this](float dt) { updateTime(dt); }, 1.0f, kCountdownKey);
    } else if (countdownLabel) {
        countdownLabel->setVisible(false);
    }
    if (auto* priceLabel = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_fuhuo"))) {
        if (GameLayer* game = GameLayer::getGameLayer()) priceLabel->setString(std::to_string(game->getReviveGold()));
    }
    // Fills in the gold before the first frame. The scheduled updates then keep it current if gold
    // is bought while the dialog is open.
    update(0);
    scheduleUpdate();
    // The game's touch blocker covered the dialog until now; its buttons answer from here on.
    if (GameLayer* game = GameLayer::getGameLayer()) game->setTouchAll(true);
}

// Stops the timer with the dialog; entering again starts afresh from 11.
void ReviveScene::onExit() {
    unschedule(kCountdownKey);
    Layer::onExit();
}

void ReviveScene::update(float) {
    if (goldLabel) goldLabel->setString(std::to_string(SAdminister::getInstance()->getTotalGold()));
}

// Kind 0 costs gold: the game's revive price, or 38 without a game layer. Kind 1 uses prop 10 and
// kind 2 prop 11; one owned or temporary piece is enough to pay, otherwise the prop's gold price
// is asked. For example, kind 1 with a single prop 10 sets usesProp and hides the gold panel,
// while kind 2 with no prop 11 costs that prop's getPropGold. Without a layout just the kind is
// stored.
void ReviveScene::setReviveType(int kind) {
    reviveKind = kind;
    if (!layout) return;
    for (const char* name : {"Panel_putong", "Panel_bushu", "Panel_shijian", "Image_bushu", "Image_shijian"}) {
        setShown(layout, name, false);
    }
    SAdminister* profile = SAdminister::getInstance();
    usesProp = false;
    if (kind == 0) {
        setShown(layout, "Panel_putong", true);
        price = GameLayer::getGameLayer() ? GameLayer::getGameLayer()->getReviveGold() : 38;
    } else {
        const bool steps = kind == 1;
        Prop* prop = profile->getProp(steps ? 10 : 11);
        setShown(layout, steps ? "Panel_bushu" : "Panel_shijian", true);
        setShown(layout, steps ? "Image_bushu" : "Image_shijian", true);
        price = prop->getPropGold();
        usesProp = prop->getNum() >= 1 || prop->getTempNum() >= 1;
        if (usesProp) {
            setShown(layout, steps ? "Panel_bushuxiaohao" : "Panel_shijianxiaohao", true);
            setShown(layout, "Panel_jinbixiaohao", false);
        }
    }
    if (Widget* goldPanel = Helper::seekWidgetByName(layout, "Panel_jinbixiaohao")) {
        if (auto* priceLabel =
                dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(goldPanel, "AtlasLabel_fuhuo"))) {
            priceLabel->setString(std::to_string(price));
        }
    }
    const int level = LevelManage::getInstance()->getLevel();
    UMClickAgent::onEvent("gamerevive", TextFormat::fill(word("fuhuojiemian" + std::to_string(kind)), {level}));
    UMClickAgent::onEvent("gamerevive2", word("fuhuo" + std::to_string(kind)));
}

void ReviveScene::updateTime(float) {
    GameLayer* game = GameLayer::getGameLayer();
    // Time stands still while a message lies over the dialog or the game has a child tagged 4. The
    // tick is skipped before the count changes, so no second is lost.
    if (getChildByTag(MenuMessage::kTag) || (game && game->getChildByTag(4))) return;
    --countdown;
    // Zero is still shown for a second. From 11, the eleventh tick displays 0 and the twelfth
    // reaches -1 and declines.
    if (countdown < 0) {
        decline();
        return;
    }
    if (countdownLabel) countdownLabel->setString(std::to_string(countdown));
}

// Shared by the decline button, the expired countdown and the missing layout. The removal comes
// last because it may destroy the dialog.
void ReviveScene::decline() {
    unschedule(kCountdownKey);
    if (GameLayer* game = GameLayer::getGameLayer()) game->gameOver(false);
    removeFromParent();
}

void ReviveScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    // On the first login the choice is also reported as a tutorial step.
    const bool firstStart = SAdminister::getInstance()->getLoginCount() == 1;
    if (widget->getName() == "Button_xiaci") {
        if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "xuanzefangqi");
        MusicManage::playEffect("anjian");
        decline();
        return;
    }
    if (widget == useButton) {
        MusicManage::playEffect("anjian");
        if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "xuanzefuhuo");
        revive();
    }
}

void ReviveScene::revive() {
    const std::string kind = std::to_string(reviveKind);
    UMClickAgent::onEvent("gamerevive2", word("dianjifuhuo" + kind));
    SAdminister* profile = SAdminister::getInstance();
    // Checked before anything is charged or stopped, so a player short of gold sees the hint and
    // can still accept later. Exactly the price is enough: at price 38, 38 gold passes and 37 does
    // not. With a prop the gold does not matter.
    if (!usesProp && profile->getTotalGold() < price) {
        GameTools::noGoldHint(this);
        return;
    }
    // The gold paid and the board it revives go to the store together: a game killed meanwhile
    // keeps both or neither.
    engine::KeyValueStore::Batch together;
    const int level = LevelManage::getInstance()->getLevel();
    UMClickAgent::onEvent("gamerevive2", word("dianjifuhuochenggong" + kind));
    UMClickAgent::onEvent("gamerevive", TextFormat::fill(word("fuhuochenggong" + kind), {level}));
    if (!usesProp) {
        profile->changeGold(-price);
        UMClickAgent::UMbuy("fuhuo" + kind, 1, price);
        UMClickAgent::onEvent("gamebuy", word("fuhuo" + kind));
        UMClickAgent::OnFirstEvent("gamebuy2", "fuhuo" + kind);
    }
    // From here on the revive is paid for, and a late tick must not decline it.
    unschedule(kCountdownKey);
    GameLayer* game = GameLayer::getGameLayer();
    // A stuck board has no picture to fly, so it is revived directly.
    if (reviveKind == 0 || !game) {
        if (game) game->reviveGame(0);
        removeFromParent();
        return;
    }
    if (usesProp) profile->getProp(reviveKind == 1 ? 10 : 11)->changeNum(-1);
    // The kind's picture flies from the dialog onto the game, and the revive happens when it lands.
    Widget* picture = Helper::seekWidgetByName(layout, reviveKind == 1 ? "Image_bushu" : "Image_shijian");
    const int kindValue = reviveKind;
    // Captures the game and the kind by value and not the dialog, which is already removed when
    // the picture lands 0.7 seconds later.
    auto land = [game, kindValue] {
        game->reviveGame(kindValue);
        if (engine::ui::Widget* ui = game->getInterface()) {
            if (Widget* target = Helper::seekWidgetByName(ui, kindValue == 1 ? "AtlasLabel_xianzhi" : "Panel_huang")) {
                GameTools::node_scale(target);
            }
        }
    };
    if (picture && picture->getParent()) {
        // The world position has to be read while the picture still hangs in the dialog. Converted
        // to the game's coordinates, it keeps the picture from jumping when it changes parent.
        const engine::Vec2 world = picture->convertToWorldSpaceAR(engine::Vec2::ZERO);
        // The extra reference keeps the picture alive between the two parents; without it, leaving
        // the dialog could free it. It is dropped once the game holds the picture.
        picture->retain();
        picture->removeFromParent();
        picture->setPosition(game->convertToNodeSpace(world));
        game->addChild(picture, 10, kindValue);
        picture->release();
        // The picture's own place is the fallback target, so without the panel it shrinks on the
        // spot and the revive still happens.
        engine::Vec2 target = game->convertToNodeSpace(world);
        if (engine::ui::Widget* ui = game->getInterface()) {
            if (Widget* panel = Helper::seekWidgetByName(ui, "Panel_shijian")) {
                const engine::Size size = panel->getContentSize();
                // convertToWorldSpace measures from the panel's lower left corner, so half its
                // size gives the centre.
                target =
                    game->convertToNodeSpace(panel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
            }
        }
        // Swells to 1.3 in 0.2 seconds, then shrinks while flying for 0.5 seconds. The revive
        // comes before RemoveSelf, when the picture has arrived.
        picture->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.2, 1.3f),
            engine::Spawn::create(engine::EaseSineOut::create(engine::MoveTo::create(0.5, target)),
                                  engine::ScaleTo::create(0.5, 0.3f)),
            engine::CallFunc::create(land), engine::RemoveSelf::create()));
    } else {
        // With no picture to wait for, the revive happens at once.
        land();
    }
    // The flying picture belongs to the game by now, so removing the dialog does not interrupt it.
    removeFromParent();
}
