// The medal dialog.
#include "game/screens/ShareScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/data/SXmlManage.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// The medal movements by kind: the one it arrives with and the one it rests in.
const char* const kMedalMovements[][2] = {
    {"djiangyou1", "djiangyou2"}, {"djiangjing1", "djiangjing2"}, {"djiangkuai1", "djiangkuai2"}};
}  // namespace

// Shows the dialog in two steps: create() loads the layout and wires its buttons, then
// setShareType() has to follow to add the glow, the medal and the text, which init() leaves out.
// Both buttons lead to buttonEvent(), which makes no difference between them and fades the dialog
// away once. A layout that cannot be read still gives a dialog, but an empty one.
ShareScene* ShareScene::create() {
    auto* dialog = new ShareScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool ShareScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_jiangpai.ExportJson");
    if (!layout) return true;
    addChild(layout, 1);
    for (const char* name : {"Button_fenxiang", "Button_guanbi"}) {
        if (Widget* button = Helper::seekWidgetByName(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    // Both buttons close the dialog through the same handler, so with this one hidden
    // Button_fenxiang is still a way out.
    if (Widget* close = Helper::seekWidgetByName(layout, "Button_guanbi")) close->setVisible(false);
    return true;
}

void ShareScene::setShareType(int type) {
    // type - 1 picks a row of kMedalMovements, so a type outside 1 to 3 must stop here. Call this
    // once per dialog: each accepted call adds a glow and a medal and removes none.
    if (!layout || type < 1 || type > 3) return;
    shareType = type;
    Widget* glowPlace = Helper::seekWidgetByName(layout, "Image_jiangpaidi");
    Widget* medalPlace = Helper::seekWidgetByName(layout, "Image_jiangpai");
    auto placeAt = [this](engine::Armature* armature, Widget* place) {
        if (place) {
            place->setVisible(false);
            // The place may sit deeper in the tree than the armature's parent, so its anchor goes
            // to world space and back into the layout's space.
            armature->setPosition(layout->convertToNodeSpace(place->convertToWorldSpaceAR(Vec2::ZERO)));
        }
        layout->addChild(armature, 0);
    };
    if (engine::Armature* glow = engine::Armature::create("djiangpai")) {
        glow->getAnimation()->play("djiangpaibeijing");
        placeAt(glow, glowPlace);
    }
    if (engine::Armature* medal = engine::Armature::create("djiangpai")) {
        const char* rest = kMedalMovements[type - 1][1];
        medal->setTag(type);
        // Set before the first play so that its end is caught. Kind 2 plays djiangjing1, whose
        // COMPLETE starts djiangjing2; the test against rest keeps djiangjing2 from restarting
        // itself.
        medal->getAnimation()->setMovementEventCallFunc(
            [rest](engine::Armature* a, engine::MovementEventType event, const std::string& movement) {
                if (event == engine::MovementEventType::COMPLETE && movement != rest) a->getAnimation()->play(rest);
            });
        medal->getAnimation()->play(kMedalMovements[type - 1][0]);
        placeAt(medal, medalPlace);
    }
    if (auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_info"))) {
        info->setString(SXmlManage::wordText("jiangpai" + std::to_string(type)));
    }
}

void ShareScene::buttonEvent(engine::Ref*, int type) {
    // leaving drops further taps during the 0.1 second fade, so the removal is queued once.
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || leaving) return;
    leaving = true;
    MusicManage::playEffect("anjian");
    runAction(engine::Sequence::create(engine::FadeOut::create(0.1), engine::RemoveSelf::create()));
}
