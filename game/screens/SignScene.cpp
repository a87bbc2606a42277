// The daily sign-in dialog.
#include "game/screens/SignScene.h"

#include "engine/action/ActionInstant.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Offers the reward of one day out of seven and, when it is claimed, gives the prop and stores the
// next day's number. init() fixes the day and wires the buttons, onEnter() draws the cells around
// that day, and buttonEvent() passes a tap on to claim() or close(). The flags claimed and leaving
// let one way out start and block the buttons after that. The map is involved in both: it is told
// that its dialog has closed, or it is handed the reward's picture together with the action that
// removes the dialog.
constexpr const char* kLayoutFile = "ui_qiandao.ExportJson";
constexpr const char* kTable = "xml/qiandao.xml";
constexpr const char* kClaimedPicture = "ui/qiandaodi.png";
// Gifts are reported to the analytics with this source.
constexpr int kGiftSource = 3;

// The row is named by the day, "3" for day 3. A missing row or field gives 0, which claim() takes
// as no gift.
int dayField(int d, const char* field) {
    const std::string* value = SXmlManage::getInstance()->getXmlCCStringForName(kTable, std::to_string(d), field);
    return value ? GameTools::leadingInt(*value) : 0;
}

Widget* dayCell(Widget* layout, int d) {
    return layout ? Helper::seekWidgetByName(layout, "Image_qiandao" + std::to_string(d)) : nullptr;
}
}  // namespace

SignScene* SignScene::create() {
    auto* dialog = new SignScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool SignScene::init() {
    // A plain layer: the sign-in carries no dialog name.
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    // Read once, so the dialog works with the same day throughout: claim() still finds today's
    // cell after it has stored day + 1.
    day = SAdminister::getInstance()->getSignCount();
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    if (!layout) return true;
    addChild(layout);
    box = Helper::seekWidgetByName(layout, "Image_4");
    for (const char* name : {"Button_lingqu", "Button_guanbi"}) {
        if (Widget* button = Helper::seekWidgetByName(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    Widget* claimButton = Helper::seekWidgetByName(layout, "Button_lingqu");
    // The pointing hand appears on the first day only. It uses the button's own coordinates inside
    // box, so the button has to be a direct child of box for the two to line up.
    if (day == 1 && claimButton && box) {
        if (auto* hand = engine::Armature::create("jiaoxueshoushi")) {
            hand->getAnimation()->playWithIndex(2);
            hand->setPosition(claimButton->getPosition() + Vec2(60, -15));
            box->addChild(hand, 1);
        }
    }
    return true;
}

void SignScene::onEnter() {
    MenuLayer::onEnter();
    if (!layout) {
        engine::logOnce("sign-layout", std::string("SignScene: ") + kLayoutFile + " cannot be read");
        // Goes through close() rather than a bare removal so that the map stops waiting for this
        // dialog.
        close();
        return;
    }
    SAdminister* profile = SAdminister::getInstance();
    for (int d = 1; d <= kDays; ++d) {
        Widget* cell = dayCell(layout, d);
        if (!cell) continue;
        const int id = dayField(d, "propid");
        if (auto* icon = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(cell, "Image_wupin"))) {
            // An id of 0 means the table has no prop for the day; the layout's own picture then
            // stays.
            if (id > 0) icon->loadTexture(profile->getProp(id)->getIcon(), Widget::TextureResType::PLIST);
        }
        if (auto* count = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(cell, "AtlasLabel_num"))) {
            count->setString(":" + std::to_string(dayField(d, "num")));
        }
        // On day 3, cells 1 and 2 look claimed, cell 3 gets the sparkle and 4 to 7 stay as laid
        // out. A day above 7 shows all cells claimed and no sparkle.
        if (d < day) showClaimed(cell);
        // kDays serves as the sparkle's tag too, and finding it here keeps a second onEnter() from
        // adding another.
        if (d == day && !cell->getChildByTag(kDays)) {
            if (engine::ParticleSystem* sparkle =
                    engine::ParticleSystem::create("animation/effect/kaishitexiao_1.plist")) {
                const engine::Size size = cell->getContentSize();
                sparkle->setPosition(size.width / 2, size.height / 2);
                cell->addChild(sparkle, 10, kDays);
            }
        }
    }
    if (box) GameTools::box_pullDown(box, nullptr, true);
}

void SignScene::showClaimed(Widget* cell) {
    if (auto* picture = dynamic_cast<engine::ui::ImageView*>(cell)) picture->loadTexture(kClaimedPicture);
    if (Widget* tick = Helper::seekWidgetByName(cell, "Image_queren")) tick->setVisible(true);
}

void SignScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    const std::string name = widget ? widget->getName() : std::string();
    MusicManage::playEffect("anjian");
    // The click sound still plays, but once a claim or a close has begun no tap can start another.
    if (claimed || leaving) return;
    if (name == "Button_lingqu") {
        // widget is not null here, since a null one would have left name empty.
        widget->setTouchEnabled(false);
        claim();
    } else if (name == "Button_guanbi") {
        close();
    }
}

void SignScene::claim() {
    // The day is checked again at the claim: one claim a calendar day, whatever the clock did
    // since the map offered it.
    if (day < 1 || day > kDays || !SAdminister::isSignDayNew()) {
        close();
        return;
    }
    // The buttons are dead from here on, so each path below has to run the removal or hand it on;
    // otherwise the dialog would stay for good.
    claimed = true;
    MapScene* map = MapScene::_oneself;
    if (map) GameTools::nodeTouchAll(map, false);
    UMClickAgent::onEvent("sign", TextFormat::fill(SXmlManage::wordText("dianjiqiandao"), {day}));
    const int id = dayField(day, "propid");
    const int num = dayField(day, "num");
    {
        // The gift and the day it was claimed are kept together.
        engine::KeyValueStore::Batch together;
        // A day without a gift in the table gives nothing but still counts as claimed, because the
        // keys below are stored either way.
        if (id > 0 && num > 0) {
            Prop* prop = SAdminister::getInstance()->getProp(id);
            prop->changeNum(num);
            UMClickAgent::UMbonus(std::to_string(id), num, prop->getPropGold(), kGiftSource);
        }
        // A claim on day 7 stores 8, which is outside the range claim() accepts.
        GameTools::saveIntForKey("sign", day + 1);
        GameTools::saveIntForKey("signDay", GameTools::getNowTime().yearDay);
        GameTools::saveIntForKey("signDate", GameTools::dayNow());
    }
    Widget* cell = dayCell(layout, day);
    if (cell) showClaimed(cell);
    Widget* icon = cell ? Helper::seekWidgetByName(cell, "Image_wupin") : nullptr;
    engine::FiniteTimeAction* gone = engine::CallFunc::create([this] { removeFromParent(); });
    if (icon && map) {
        // The picture takes the prop's id along as its tag, and the dialog's removal travels with
        // it as the second argument.
        icon->setTag(id);
        map->addProp(icon, gone);
    } else {
        if (map) {
            // No picture flies on this path, so the dialog signs off from the map itself and turns
            // the map's touches back on. The comparison with this leaves another dialog's entry
            // alone.
            if (map->getOpenDialog() == this) map->setOpenDialog(nullptr);
            GameTools::nodeTouchAll(map, true);
        }
        runAction(gone);
    }
}

void SignScene::close() {
    // Blocks the buttons while the box moves out, so neither a claim nor a second close can begin.
    leaving = true;
    // The map waits for the dialog it opened; closed, it waits no more.
    if (MapScene* map = MapScene::_oneself; map && map->getOpenDialog() == this) map->setOpenDialog(nullptr);
    auto* gone = engine::CallFunc::create([this] { removeFromParent(); });
    // The removal goes along with the box's animation; without a box the dialog runs it directly.
    if (box) {
        GameTools::box_pullDown(box, gone, false);
    } else {
        runAction(gone);
    }
}
