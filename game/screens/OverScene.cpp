// The level-failed dialog.
#include "game/screens/OverScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/AdvertisementManage.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/screens/MapScene.h"
#include "game/screens/OverflowScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

// Runs the dialog shown after a lost level. init loads the layout and wires the buttons, onEnter
// fills in the level number, hint and pet and drops the panel in, and buttonEvent turns a finished
// tap into one of three ways out. Retry and quick pass go through leave, which moves the panel
// away before the next step runs; closing replaces the whole scene instead. The leaving flag,
// shared by these paths, makes sure only one of them is taken.
OverScene* OverScene::create() {
    auto* dialog = new OverScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool OverScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_shibai.ExportJson");
    // A layout that cannot be read still counts as success, so the dialog exists but is empty;
    // layout and panel stay null, and the later methods test them.
    if (!layout) return true;
    addChild(layout);
    panel = Helper::seekWidgetByName(layout, "Image_4_0");
    auto wire = [this](Widget* button) {
        if (!button) return;
        button->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    };
    wire(Helper::seekWidgetByName(layout, "Button_jixu"));
    wire(Helper::seekWidgetByName(layout, "Button_guanbi"));
    const LevelInfo* record = LevelManage::getInstance()->getCurrentLevelInfo();
    // The comparison is strict: with the limit at 3, a level with 3 plays shows no quick pass and
    // one with 4 does. The retry button moves to make room, and the pass button gets its listener
    // only here.
    if (record && record->plays > kQuickPassPlays) {
        if (Widget* retry = Helper::seekWidgetByName(layout, "Button_jixu")) retry->setPosition(Vec2(430, 136));
        if (Widget* pass = Helper::seekWidgetByName(layout, "Button_kuaisu")) {
            wire(pass);
            pass->setVisible(true);
        }
        if (auto* price =
                dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_tongguojinbi"))) {
            price->setString(std::to_string(kQuickPassGold));
        }
    }
    return true;
}

void OverScene::onEnter() {
    MenuLayer::onEnter();
    AdvertisementManage::getInstance()->stopAd();
    if (!layout) return;
    LevelManage* levels = LevelManage::getInstance();
    if (auto* number = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_guan"))) {
        number->setString(std::to_string(levels->getLevel()));
    }
    if (auto* hint = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_tishi"))) {
        hint->setString(levels->getReviveword());
    }
    Widget* place = Helper::seekWidgetByName(layout, "Image_dongwu");
    // Image_dongwu only marks where the pet stands. It is hidden, and its origin is taken through
    // world space into the panel's, so the pet lands there even if the two have different parents.
    if (place && panel) {
        place->setVisible(false);
        if (auto* pet = engine::Armature::create("dchongwu")) {
            pet->setPosition(panel->convertToNodeSpace(place->convertToWorldSpaceAR(Vec2::ZERO)));
            pet->getAnimation()->setMovementEventCallFunc(
                [](engine::Armature* a, engine::MovementEventType type, const std::string& movement) {
                    // The name test matters: shibai02 reports to this callback too, and must not
                    // start itself again when it completes.
                    if (type == engine::MovementEventType::COMPLETE && movement == "d-shibai") {
                        a->getAnimation()->play("shibai02");
                    }
                });
            pet->getAnimation()->play("d-shibai");
            panel->addChild(pet, place->getLocalZOrder() + 1);
        }
    }
    if (panel) GameTools::box_pullDown(panel, nullptr, true);
    if (GameLayer* game = GameLayer::getGameLayer()) game->setTouchAll(true);
}

// onEnter writes the level's own revive text into the same label, so this has to be called after
// the dialog has entered, or its text is overwritten.
void OverScene::setNormalInfo() {
    if (auto* hint =
            layout ? dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_tishi")) : nullptr) {
        hint->setString(SXmlManage::wordText("putongfuhuoyu"));
    }
}

void OverScene::leave(engine::FiniteTimeAction* then) {
    // Set before anything moves, so a second tap during the panel's way up is ignored by
    // buttonEvent.
    leaving = true;
    // The sequence runs `then` before the removal, so a callback that uses this dialog, as
    // continueLevel does, still finds it in place.
    engine::FiniteTimeAction* done =
        engine::Sequence::create(then, engine::CallFunc::create([this] { removeFromParent(); }));
    if (panel) {
        GameTools::box_pullDown(panel, done, false);
    } else {
        // With no panel to move, the same sequence runs on the dialog itself, so `then` and the
        // removal still happen.
        runAction(done);
    }
}

void OverScene::continueLevel() {
    GameLayer* game = GameLayer::getGameLayer();
    // The discount offer, when it is due, leads on to the start dialog itself.
    if (MapScene::isOfferDue(LevelManage::getInstance()->getLevel()) && OverflowScene::offer()) return;
    // Also reached when an offer was due but offer() returned null, so the player is not left
    // without a next dialog.
    if (game) game->toMenu(8);
}

void OverScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || leaving) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string name = widget->getName();
    SAdminister* profile = SAdminister::getInstance();
    const bool firstStart = profile->getLoginCount() == 1;
    MusicManage::playEffect("anjian");
    if (name == "Button_jixu") {
        if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "jieshuchongxin");
        leave(engine::CallFunc::create([this] { continueLevel(); }));
    } else if (name == "Button_guanbi") {
        if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "jieshuzhujiemian");
        // This way out does not use leave, so the flag is set by hand to block further taps during
        // the one-second fade.
        leaving = true;
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kMap)));
    } else if (name == "Button_kuaisu") {
        // Checked before leaving is set: with 57 gold the hint appears and the other buttons still
        // work, with 58 the pass goes through and leaves 0.
        if (profile->getTotalGold() < kQuickPassGold) {
            GameTools::noGoldHint(this);
            return;
        }
        profile->changeGold(-kQuickPassGold);
        UMClickAgent::UMbuy("kuaisutongguan", 1, kQuickPassGold);
        UMClickAgent::onEvent("gamebuy", SXmlManage::wordText("kuaisutongguan"));
        UMClickAgent::OnFirstEvent("gamebuy2", "kuaisutongguan");
        // The gold is already paid when the panel starts to move; the win follows once it is gone.
        // The board is looked up again at that moment rather than kept from the tap.
        leave(engine::CallFunc::create([] {
            if (GameLayer* game = GameLayer::getGameLayer()) game->gameWin();
        }));
    }
}
