// The settings dialog.
#include "game/screens/SetScene.h"

#include <cmath>
#include <cstdio>

#include "engine/action/ActionInstant.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/app/VersionManager.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/data/GameTools.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/screens/PauseScene.h"

using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Runs the settings dialog: a main page, an about page in the same layout, and a help page loaded
// on demand and laid on top. Button touches from these pages, the help page's own close button
// included, arrive in buttonEvent, which picks the action by widget name. The leaving flag is set
// on the ways out, and buttonEvent then ignores further touches while the panel slides or the
// scene fades.
constexpr const char* kLayoutFile = "ui_shezhi.ExportJson";
constexpr int kAboutLines = 6;
// The about page's lines are tagged from here on.
constexpr int kAboutLineTag = 20;
}  // namespace

SetScene* SetScene::create() {
    auto* dialog = new SetScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// Succeeds without a layout too; onEnter then removes the dialog. The help page's close button is
// not in this list, since showHelp wires it when the page is loaded.
bool SetScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (!layout) return true;
    addChild(layout);
    for (const char* name : {"Button_bangzhu", "Button_guanyu", "Button_guanbi", "Button_fanhui", "Button_fankuiyijian",
                             "Button_tuichu"}) {
        if (Widget* button = Helper::seekWidgetByName(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    wireMusicSwitch(dynamic_cast<engine::ui::CheckBox*>(Helper::seekWidgetByName(layout, "CheckBox_yinyue")));
    panel = Helper::seekWidgetByName(layout, "Image_4_0");
    return true;
}

void SetScene::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        engine::logOnce("settings-layout", std::string("SetScene: ") + kLayoutFile + " cannot be read");
        // Blocks buttonEvent until the scheduled removal, which is put off so that the dialog does
        // not leave its parent inside onEnter.
        leaving = true;
        scheduleOnce([this](float) { removeFromParent(); }, 0, "SetScene::gone");
        return;
    }
    if (panel) GameTools::box_pullDown(panel, nullptr, true);
}

// False without a layout or without the about page.
bool SetScene::isAboutShown() const {
    Widget* about = layout ? Helper::seekWidgetByName(layout, "Panel_guanyu") : nullptr;
    return about && about->isVisible();
}

void SetScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || leaving) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    const std::string name = widget ? widget->getName() : std::string();
    if (name == "Button_bangzhu") {
        showHelp();
    } else if (name == "Button_bzguanbi") {
        removeChildByTag(kHelpTag);
    } else if (name == "Button_guanyu") {
        showAbout();
    } else if (name == "Button_fanhui") {
        // Swaps the pages back, undoing what showAbout did.
        if (Widget* page = Helper::seekWidgetByName(layout, "Panel_shezhi")) page->setVisible(true);
        if (Widget* about = Helper::seekWidgetByName(layout, "Panel_guanyu")) about->setVisible(false);
    } else if (name == "Button_guanbi") {
        close();
    } else if (name == "Button_fankuiyijian") {
        SPlatformMethod::feedback();
    } else if (name == "Button_tuichu") {
        // Set before the one-second fade, during which the dialog is still on screen and could be
        // tapped again.
        leaving = true;
        engine::Director::getInstance()->replaceScene(
            engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kTitle)));
    }
    MusicManage::playEffect("anjian");
}

void SetScene::showHelp() {
    // The tag doubles as the sign that help is open, so a second request does not stack another
    // copy.
    if (getChildByTag(kHelpTag)) return;
    Widget* help = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_bangzhu.ExportJson");
    if (!help) return;
    Widget* box = Helper::seekWidgetByName(help, "Image_4");
    if (Widget* place = Helper::seekWidgetByName(help, "Image_donghua")) {
        place->setVisible(false);
        engine::Armature* pet = box ? engine::Armature::create("dchongwu") : nullptr;
        if (pet) {
            pet->getAnimation()->play("d-zhengchang");
            pet->setPosition(place->getPosition());
            // The pet takes the hidden placeholder's position and stands one step above its
            // z-order. This fits as long as the placeholder is itself a child of the box.
            box->addChild(pet, place->getLocalZOrder() + 1);
        }
    }
    if (Widget* more = Helper::seekWidgetByName(help, "Image_jixu")) more->setVisible(false);
    if (Widget* done = Helper::seekWidgetByName(help, "Button_bzguanbi")) {
        done->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    }
    help->setTag(kHelpTag);
    // Order 1 puts the help page above the settings layout, which was added with the default
    // order.
    addChild(help, 1);
}

// Builds the lines anew on each opening and stacks them from the top of the panel downwards.
void SetScene::showAbout() {
    Widget* about = Helper::seekWidgetByName(layout, "Panel_guanyu");
    if (!about) return;
    if (Widget* page = Helper::seekWidgetByName(layout, "Panel_shezhi")) page->setVisible(false);
    about->setVisible(true);
    // Lines of an earlier opening are still children of the panel; without this they would pile up
    // under the new ones.
    for (int k = 0; k < kAboutLines; ++k) about->removeChildByTag(kAboutLineTag + k);
    const engine::Size size = about->getContentSize();
    int used = 0;
    for (int k = 0; k < kAboutLines; ++k) {
        char id[16];
        std::snprintf(id, sizeof id, "guanyu%d", k);
        std::string text = SXmlManage::wordText(id);
        if (k == 0) text = TextFormat::fill(text, {VersionManager::GameName});
        if (k == 4 && VersionManager::ChannelName == "dianxin") text = SXmlManage::wordText("guanyu6");
        if (k == 5) text = TextFormat::fill(text, {VersionManager::ClientVersionName});
        // The fixed width wraps and centres the text, and height 0 lets the label grow as tall as
        // it needs.
        engine::Label* line = engine::Label::createWithSystemFont(text, "Arial", 30, engine::Size(size.width, 0),
                                                                  engine::TextHAlignment::CENTER);
        // A label that could not be made leaves no gap, because the used height is not advanced.
        if (!line) continue;
        line->setColor(engine::Color3B::BLACK);
        // Rounded up so that neighbouring lines do not overlap. The position is the line's centre:
        // in a panel 600 high, two lines of 35.2 count as 36 each and sit at 582 and 546.
        const int height = static_cast<int>(std::ceil(line->getContentSize().height));
        line->setPosition(size.width / 2, size.height - used - height / 2.0f);
        used += height;
        about->addChild(line, 1, kAboutLineTag + k);
    }
}

// Does not test the flag itself; buttonEvent has already turned away touches that come after
// leaving began.
void SetScene::close() {
    leaving = true;
    auto* gone = engine::CallFunc::create([this] { removeFromParent(); });
    // The panel that dropped in is the one that goes back up.
    if (panel) {
        GameTools::box_pullDown(panel, gone, false);
    } else {
        runAction(gone);
    }
}
