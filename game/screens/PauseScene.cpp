// The pause dialog.
#include "game/screens/PauseScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Shows the pause panel over the running game and turns its buttons into one of four outcomes:
// resume, go to the map or title, quit the level, or restart the endless game. init loads the
// layout and wires the buttons, onEnter drops the panel in, and buttonEvent picks the outcome by
// widget name. Resuming, quitting and restarting go through leave, which slides the panel up, runs
// the chosen action and removes the dialog. The wiring of the music switch is a free function, so
// the settings dialog shares it.
constexpr const char* kLayoutFile = "ui_zaiting.ExportJson";
}  // namespace

// A null box is accepted, so callers can pass the result of a failed lookup or cast straight in.
// The box reads inverted: selecting it pauses the music, and clearing it resumes the music and
// then plays the click.
void wireMusicSwitch(engine::ui::CheckBox* box) {
    if (!box) return;
    box->setSelected(!MusicManage::s_isMusic);
    box->addEventListener([](engine::Ref*, engine::ui::CheckBox::EventType type) {
        if (type == engine::ui::CheckBox::EventType::SELECTED) {
            MusicManage::pauseMusic();
        } else {
            MusicManage::resumeMusic();
            MusicManage::playEffect("anjian");
        }
    });
}

PauseScene* PauseScene::create() {
    auto* scene = new PauseScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// A missing layout still counts as success, because returning false would make create hand back
// null. onEnter deals with that case instead.
bool PauseScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (!layout) return true;
    addChild(layout);
    for (const char* name : {"Button_xin", "Button_zhu", "Button_fanhui", "Button_fanhui_1", "Button_guanbi"}) {
        if (Widget* button = Helper::seekWidgetByName(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    GameLayer* game = GameLayer::getGameLayer();
    // Mode 0 is the level game and other modes count as endless; without a game layer the level
    // variant is used. One of the two return buttons is shown accordingly.
    const bool endless = game && game->getGameMode() != 0;
    if (Widget* w = Helper::seekWidgetByName(layout, "Button_fanhui_1")) w->setVisible(endless);
    if (Widget* w = Helper::seekWidgetByName(layout, "Button_fanhui")) w->setVisible(!endless);
    wireMusicSwitch(dynamic_cast<engine::ui::CheckBox*>(Helper::seekWidgetByName(layout, "CheckBox_yinyue")));
    panel = Helper::seekWidgetByName(layout, "Image_4_0");
    return true;
}

void PauseScene::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        // A pause nobody can see or answer would hold the game forever: it closes again at once,
        // as if the player had chosen to go on.
        engine::logOnce("pause-layout", std::string("PauseScene: ") + kLayoutFile +
                                            " cannot be read; the game goes on without pausing");
        // Closing waits for the scheduler, so the dialog is not removed from its parent while
        // onEnter is still running. With no layout there is no panel either, and leave runs its
        // sequence on the layer itself.
        scheduleOnce([this](float) { close(); }, 0, "PauseScene::close");
        return;
    }
    if (panel) GameTools::box_pullDown(panel, nullptr, true);
}

// The flag lets the first request win: a second tap while the panel slides up would otherwise
// start another sequence and repeat its action.
void PauseScene::leave(engine::FiniteTimeAction* then) {
    if (leaving) return;
    leaving = true;
    engine::FiniteTimeAction* done =
        engine::Sequence::create(then, engine::CallFunc::create([this] { removeFromParent(); }));
    if (panel) {
        GameTools::box_pullDown(panel, done, false);
    } else {
        runAction(done);
    }
}

void PauseScene::close() { leave(nullptr); }

void PauseScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    const std::string name = widget ? widget->getName() : std::string();
    GameLayer* game = GameLayer::getGameLayer();
    const bool endless = game && game->getGameMode() != 0;
    if (name == "Button_xin" || name == "Button_guanbi") {
        close();
    } else if (name == "Button_zhu") {
        // The endless game stays saved, so the player can pick it up again from the title.
        engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
            1.0, LoadingScene::scene(endless ? LoadingScene::kTitle : LoadingScene::kMap)));
    } else if (name == "Button_fanhui") {
        // The lambda runs once the panel is up and before the dialog is removed. It captures the
        // game pointer by value and nothing of the dialog.
        leave(engine::CallFunc::create([game] {
            if (game) game->toMenu(8);
        }));
    } else if (name == "Button_fanhui_1") {
        // The saved state is reset before the endless scene is requested, so the new run does not
        // start from the old one.
        leave(engine::CallFunc::create([] {
            GameLayer::reset_data();
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kEndless)));
        }));
    }
    MusicManage::playEffect("anjian");
}
