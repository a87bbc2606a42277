// The level start dialog.
#include "game/screens/StartLevelScene.h"

#include <algorithm>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/GameLayer.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/props/Prop.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/MenuMessage.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

// Runs the dialog before a level: it shows the goals, stars and up to three start props, takes
// silver for ticked props and energy for the start, then fades to the loading scene. onEnter()
// empties selectProp and checkBoxEvent() adds each paid prop to it, holding one reference per
// entry. Starting the level leaves the list filled, while closing the dialog or lacking energy
// pays the silver back through refundSelectProp(). The ways out pass through leave(), which slides
// the panel away and then runs the step it was given.
std::vector<Prop*>& StartLevelScene::selectProp = *new std::vector<Prop*>();

namespace {
// A start-prop entry above this stands for a ready tile of that number times 100.
constexpr int kReadyTileEntry = 100;
// All ready tiles share this prop id; which tile is meant goes into the prop's value.
constexpr int kReadyTileProp = 15;

// Does nothing when the root or the widget is missing, so callers need not test their lookups
// first.
void setShown(Widget* root, const std::string& name, bool shown) {
    if (Widget* w = root ? Helper::seekWidgetByName(root, name) : nullptr) w->setVisible(shown);
}
}  // namespace

StartLevelScene* StartLevelScene::create() {
    auto* dialog = new StartLevelScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// Pays back each chosen prop and drops the reference checkBoxEvent() took. Only the profile and
// the list change here, so callers have to refresh the silver label and the map's counter, and
// untick the boxes if the dialog's look matters.
void StartLevelScene::refundSelectProp() {
    SAdminister* profile = SAdminister::getInstance();
    for (Prop* prop : selectProp) {
        profile->changeSilver(prop->getBeginSilver());
        prop->release();
    }
    selectProp.clear();
}

bool StartLevelScene::init() {
    if (!MenuLayer::init()) return false;
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui_xuanguan.ExportJson");
    // The dialog is still valid without its layout, but has nothing to tap; onEnter() stops early
    // for the same reason.
    if (!layout) return true;
    addChild(layout);
    panel = Helper::seekWidgetByName(layout, "Image_4");
    auto wire = [this](Widget* button) {
        if (!button) return;
        button->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    };
    Widget* energyStart = Helper::seekWidgetByName(layout, "Button_kaishi");
    Widget* freeStart = Helper::seekWidgetByName(layout, "Button_kaishi2");
    wire(energyStart);
    wire(freeStart);
    LevelManage* levels = LevelManage::getInstance();
    const int level = levels->getLevel();
    const LevelInfo* record = levels->getLevelInfo(level);
    // The hand points at the free start on levels up to 3 that have not been played. A level
    // without a record counts as not played.
    if (level <= 3 && (!record || record->plays == 0) && freeStart && panel) {
        if (auto* hand = engine::Armature::create("jiaoxueshoushi")) {
            hand->getAnimation()->playWithIndex(2);
            hand->setPosition(freeStart->getPosition() + Vec2(60, -15));
            panel->addChild(hand, 1);
        }
    }
    // Every level is free until level 16 is unlocked, and costs energy from then on.
    const bool free = levels->getMaxLevel() < kEnergyLevel;
    // One of the two start buttons is shown, and its name later tells buttonEvent() whether energy
    // has to be paid.
    if (energyStart) energyStart->setVisible(!free);
    if (freeStart) freeStart->setVisible(free);
    if (Widget* close = Helper::seekWidgetByName(layout, "Button_guanbi")) {
        // Stays hidden until onEnter() has brought the panel in, so the dialog cannot be closed
        // halfway through its entrance.
        close->setVisible(false);
        wire(close);
    }
    silverLabel = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_jinbi"));
    refreshSilver();
    return true;
}

void StartLevelScene::onEnter() {
    MenuLayer::onEnter();
    // Props left from an earlier start are released without a refund, because their silver was
    // spent on that start. This comes before the layout test so that the list is empty in any
    // case.
    for (Prop* prop : selectProp) prop->release();
    selectProp.clear();
    if (!layout) return;
    if (panel) {
        GameTools::box_pullDown(panel, engine::CallFunc::create([this] { setShown(layout, "Button_guanbi", true); }),
                                true);
    } else {
        setShown(layout, "Button_guanbi", true);
    }
    LevelManage* levels = LevelManage::getInstance();
    if (auto* number = dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(layout, "AtlasLabel_guan"))) {
        number->setString(std::to_string(levels->getLevel()));
    }
    if (auto* info = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(layout, "Label_tiaojian"))) {
        info->setString(levels->getInfo());
    }
    showGoals();
    showStartProps();
    showStars();
}

void StartLevelScene::refreshSilver() {
    if (silverLabel) silverLabel->setString(std::to_string(SAdminister::getInstance()->getTotalSilver()));
}

void StartLevelScene::showGoals() {
    // Hidden first, because it must not show through when there are no goals, two goals or more.
    setShown(layout, "Image_tiaojian", false);
    std::vector<std::string> icons;
    for (const Condition& goal : LevelManage::getInstance()->getCondition()) {
        // Goals of kind 13 get no icon and take no place: one such goal beside another leaves a
        // single icon, shown in the single place.
        if (goal.kind == 13) continue;
        icons.push_back(GameLayer::conditionIcon(goal.kind, goal.number));
    }
    // One icon takes the single place, two the pair of places; more than two show none.
    std::vector<const char*> places;
    if (icons.size() == 1) places = {"Image_tiaojian"};
    if (icons.size() == 2) places = {"Image_tianjian1", "Image_tianjian2"};
    for (size_t i = 0; i < places.size(); ++i) {
        Widget* place = Helper::seekWidgetByName(layout, places[i]);
        // Icon and place share an index, so a goal with an empty icon name leaves its place as
        // laid out and the next icon does not move up.
        if (!place || !panel || icons[i].empty()) continue;
        place->setVisible(false);
        engine::Armature* icon = engine::Armature::create("daoju1");
        if (!icon) continue;
        icon->getAnimation()->play(icons[i]);
        icon->setPosition(place->getPosition());
        // The icon copies the hidden picture's position and scale and goes one step above it, so
        // the layout file decides where it sits and how large it is. The place has to be a child
        // of panel for the position to fit.
        icon->setScale(place->getScaleX(), place->getScaleY());
        panel->addChild(icon, place->getLocalZOrder() + 1);
    }
}

void StartLevelScene::showStartProps() {
    LevelManage* levels = LevelManage::getInstance();
    SAdminister* profile = SAdminister::getInstance();
    const std::vector<int>& entries = levels->getStartprop();
    // Widget names count from 1 and entries from 0, so daoju_2 shows entries[1]. A fourth entry
    // would not be shown.
    for (int k = 1; k <= 3; ++k) {
        auto* box = dynamic_cast<engine::ui::CheckBox*>(Helper::seekWidgetByName(layout, "daoju_" + std::to_string(k)));
        Widget* price = Helper::seekWidgetByName(layout, "Image_jinbi" + std::to_string(k));
        if (!box) continue;
        box->addEventListener([this](engine::Ref* sender, engine::ui::CheckBox::EventType type) {
            checkBoxEvent(sender, static_cast<int>(type));
        });
        // Tested before the entry is read: with two entries, the third box and its price are
        // hidden and skipped.
        if (static_cast<size_t>(k) > entries.size()) {
            box->setVisible(false);
            if (price) price->setVisible(false);
            continue;
        }
        const int entry = entries[static_cast<size_t>(k - 1)];
        Prop* prop = nullptr;
        // An entry of 12 is simply prop 12. An entry of 400 is prop 15 with the value 400, and its
        // tile plays "4jingzhi" since 400 / 100 is 4. 100 itself still counts as a prop id.
        if (entry > kReadyTileEntry) {
            prop = profile->getProp(kReadyTileProp);
            prop->setPropValue(entry);
            box->loadTextures("daoju/daojudi1.png", "daoju/daojudi2.png", "daoju/daojudi2.png");
            if (auto* tile = engine::Armature::create("xinpai2")) {
                tile->setScale(0.55f);
                tile->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
                tile->getAnimation()->play(std::to_string(entry / 100) + "jingzhi");
                box->addChild(tile, 1);
            }
        } else {
            prop = profile->getProp(entry);
            box->loadTextures(prop->getPropRes(), prop->getPropRes2(), prop->getPropRes2());
        }
        box->setTag(prop->getID());
        box->setVisible(true);
        setShown(box, "Image_suo", false);
        setShown(box, "Image_ok", false);
        if (!price) continue;
        // The price is renamed after the prop, "Image_daojujinbi15" for prop 15. Together with the
        // box's tag this lets checkBoxEvent() and showPropsUnbought() find the price that belongs
        // to a box.
        price->setName("Image_daojujinbi" + std::to_string(prop->getID()));
        price->setVisible(true);
        // All three looks are switched off before one is chosen: the lock text or the price below,
        // and the bought mark only after a purchase.
        setShown(price, "Label_suo", false);
        setShown(price, "Panel_jinbi", false);
        setShown(price, "Label_dj_ok", false);
        // On level 7 a prop that opens at 8 is locked and one that opens at 7 is for sale. A
        // locked box takes no touches, which is what keeps checkBoxEvent() from selling it.
        if (levels->getLevel() < prop->getOpenLevel()) {
            box->setTouchEnabled(false);
            setShown(box, "Image_suo", true);
            if (auto* lock = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(price, "Label_suo"))) {
                lock->setVisible(true);
                lock->setString(TextFormat::fill(SXmlManage::wordText("kaiqi"), {prop->getOpenLevel()}));
            }
        } else {
            setShown(price, "Panel_jinbi", true);
            if (auto* cost = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(price, "Label_dj_jinbi"))) {
                cost->setString(std::to_string(prop->getBeginSilver()));
            }
        }
    }
}

void StartLevelScene::showStars() {
    const LevelInfo* record = LevelManage::getInstance()->getCurrentLevelInfo();
    // A stored count beyond three stars has no pictures to show.
    const int stars = std::clamp(record ? record->bestStars : 0, 0, 3);
    // Two stars show the first two pictures and hide the third.
    for (int k = 1; k <= 3; ++k) setShown(layout, "Image_xing" + std::to_string(k), k <= stars);
}

// Resets only the look of the ticked boxes. The silver and the list are the work of
// refundSelectProp(), so the two belong together.
void StartLevelScene::showPropsUnbought() {
    for (int k = 1; k <= 3; ++k) {
        auto* box = dynamic_cast<engine::ui::CheckBox*>(Helper::seekWidgetByName(layout, "daoju_" + std::to_string(k)));
        if (!box || !box->isSelected()) continue;
        box->setSelected(false);
        setShown(box, "Image_ok", false);
        if (Widget* price = Helper::seekWidgetByName(layout, "Image_daojujinbi" + std::to_string(box->getTag()))) {
            setShown(price, "Panel_jinbi", true);
            setShown(price, "Label_dj_ok", false);
        }
    }
}

void StartLevelScene::checkBoxEvent(engine::Ref* sender, int type) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!box) return;
    SAdminister* profile = SAdminister::getInstance();
    Prop* prop = profile->getProp(box->getTag());
    Widget* price = Helper::seekWidgetByName(layout, "Image_daojujinbi" + std::to_string(box->getTag()));
    const int cost = prop->getBeginSilver();
    if (type == static_cast<int>(engine::ui::CheckBox::EventType::SELECTED)) {
        // The box has already ticked itself when this event arrives, so a refused purchase has to
        // untick it. Silver equal to the cost is enough.
        if (profile->getTotalSilver() < cost) {
            MenuMessage::toHint(3, this);
            box->setSelected(false);
        } else {
            setShown(price, "Panel_jinbi", false);
            setShown(price, "Label_dj_ok", true);
            setShown(box, "Image_ok", true);
            // The list holds its own reference. It is given back when the prop is unticked,
            // refunded or cleared by the next onEnter().
            prop->retain();
            selectProp.push_back(prop);
            profile->changeSilver(-cost);
            refreshSilver();
        }
    } else {
        setShown(price, "Panel_jinbi", true);
        setShown(price, "Label_dj_ok", false);
        setShown(box, "Image_ok", false);
        // Compares pointers, so it relies on getProp() giving the same object for the same id.
        // Silver is paid back only for a prop found in the list, so none is refunded twice.
        auto found = std::find(selectProp.begin(), selectProp.end(), prop);
        if (found != selectProp.end()) {
            selectProp.erase(found);
            profile->changeSilver(cost);
            prop->release();
        }
        refreshSilver();
    }
    // The dialog can also stand on the game layer, where there may be no map to update.
    if (MapScene::_oneself) MapScene::_oneself->updateGold();
}

// The first call decides what follows; later ones return at once and their step is dropped. The
// step waits in pendingAction until the panel has gone.
void StartLevelScene::leave(std::function<void()> pending) {
    if (leaving) return;
    leaving = true;
    pendingAction = std::move(pending);
    engine::FiniteTimeAction* done = engine::CallFunc::create([this] {
        // The step or the removal may drop the last other reference to the dialog. The extra one
        // keeps it alive until this callback has finished with it.
        retain();
        if (pendingAction) pendingAction();
        removeFromParent();
        release();
    });
    if (panel) {
        GameTools::box_pullDown(panel, done, false);
    } else {
        runAction(done);
    }
}

// Runs as the last step of leave(). Nothing is passed on: the level stays in LevelManage and the
// paid props in the static selectProp.
void StartLevelScene::startGame() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kLevel)));
}

void StartLevelScene::buttonEvent(engine::Ref* sender, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || leaving) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string name = widget->getName();
    SAdminister* profile = SAdminister::getInstance();
    const bool onMap = MapScene::_oneself && getParent() == MapScene::_oneself;
    if (name == "Button_kaishi") {
        MusicManage::playEffect("tili");
        // Checked before anything is paid; energy equal to the price is enough.
        if (profile->getEnargy() < kEnergyPrice) {
            // The start props bought so far are given back, and the energy shop takes over.
            refundSelectProp();
            showPropsUnbought();
            refreshSilver();
            if (MapScene::_oneself) MapScene::_oneself->updateGold();
            leave([] { EnargyShopScene::showOnRunningLayer(false); });
            return;
        }
        profile->changeEnargy(-kEnergyPrice);
        if (MapScene::_oneself) MapScene::_oneself->updateTili();
        // The energy is already paid, so touches and leaving are both blocked while its picture
        // moves. A close or a second start in that time would act on a start that is under way.
        GameTools::nodeTouchAll(this, false);
        leaving = true;
        Widget* energy = Helper::seekWidgetByName(layout, "Image_tili");
        // The length of the energy picture's movement in seconds: 0.5 for the flight, 0.3 + 0.3 =
        // 0.6 for the swelling, and 0 if the picture is missing.
        double shown = 0;
        if (energy) {
            energy->setVisible(true);
            if (onMap && energy->getParent()) {
                // On the map the energy flies back from the map's energy counter.
                const engine::Size win = engine::Director::getInstance()->getWinSize();
                const Vec2 home = energy->getPosition();
                // The start point is in window coordinates and has to be converted to the parent's
                // space, which setPosition() uses. In a window 640 high it is (48, 602). The
                // resting place was read first because this line overwrites it.
                energy->setPosition(energy->getParent()->convertToNodeSpace(Vec2(48, win.height - 38)));
                energy->runAction(engine::EaseExponentialOut::create(engine::MoveTo::create(0.5, home)));
                shown = 0.5;
            } else {
                energy->runAction(
                    engine::Sequence::create(engine::ScaleTo::create(0.3, 1.3f),
                                             engine::EaseElasticOut::create(engine::ScaleTo::create(0.3, 1.0f))));
                shown = 0.6;
            }
        }
        // The panel leaves 0.1 seconds after the energy has settled, so 0.6 seconds after a flight
        // begins and 0.7 after a swelling.
        runAction(engine::Sequence::create(engine::DelayTime::create(shown + 0.1), engine::CallFunc::create([this] {
                                               // leave() returns at once while leaving is set, so
                                               // the block from above is lifted just before the
                                               // call. Without this the energy would be spent and
                                               // the level would not start.
                                               leaving = false;
                                               leave([this] { startGame(); });
                                           })));
        return;
    }
    // The energy start has played its own sound and returned by now, so a tap makes one sound.
    MusicManage::playEffect("anjian");
    if (name == "Button_kaishi2") {
        leave([this] { startGame(); });
    } else if (name == "Button_guanbi") {
        // Closing gives back the silver for the ticked props, unlike a start, which keeps it.
        refundSelectProp();
        refreshSilver();
        if (MapScene::_oneself) MapScene::_oneself->updateGold();
        leave(nullptr);
        // On the map, sliding the dialog away is enough. As a child of the game layer it also has
        // to lead back to the map, by way of the loading scene.
        if (GameLayer* game = GameLayer::getGameLayer(); game && getParent() == game) {
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kMap)));
        }
    }
}
