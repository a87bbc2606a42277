// The level map.
#include "game/screens/MapScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/VersionManager.h"
#include "game/bridge/AdvertisementManage.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/props/Prop.h"
#include "game/screens/BagScene.h"
#include "game/screens/DrawLuckyScene.h"
#include "game/screens/EnargyMaxScene.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/OverflowScene.h"
#include "game/screens/RewardScene.h"
#include "game/screens/SetScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SignScene.h"
#include "game/screens/StartLevelScene.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

// Builds and runs the level map: a scrolling layout of numbered level panels under an overlay of
// counters and buttons. init loads both layouts and wires the input, and onEnter redraws panels
// and counters from LevelManage and SAdminister with touches switched off. After a short delay
// startUI may open entry dialogs, and openLevel then polls until they are gone. If beginLevel is
// one above mapMaxLevel, it flies the saucer to the new panel and finishUnlock hands touches back;
// otherwise touches return at once. Static members hold what outlives a single map, such as the
// unlock progress, the shop and the decorations.
MapScene* MapScene::_oneself = nullptr;
// The level at whose panel placeSaucer puts the saucer. An unlock is due when beginLevel is
// exactly one more, and openLevel then raises this value so that the same unlock does not play
// twice.
int MapScene::mapMaxLevel = 1;
// A one-shot switch: while it is false, finishUnlock skips the start dialog, and then sets it back
// to true for the next unlock.
bool MapScene::isPopupNext = true;
// One shop shared by successive maps. onEnter creates and retains it on first need, so it survives
// the map that last showed it.
ShopScene* MapScene::shopMenu = nullptr;
// Decoration armatures by placeholder name, each retained once by getDonghua. The map object is
// allocated with new and not deleted, so no destructor runs for it at program exit.
std::map<std::string, engine::Armature*>& MapScene::s_donghua = *new std::map<std::string, engine::Armature*>();

namespace {
constexpr const char* kStartKey = "MapScene::startUI";
constexpr const char* kOpenKey = "MapScene::openLevel";
constexpr const char* kLockedPicture = "gankajiemian/gkjm031.png";
constexpr const char* kOpenPicture = "gankajiemian/level_open.png";
// Levels from this one on cost energy to start.
constexpr int kEnergyLevel = 16;
// showPanels draws levels up to this number and hides the panels numbered from the next one up to
// kSpareLevelPanels.
constexpr int kLevelPanelsShown = LevelManage::kMaxLevel;
constexpr int kSpareLevelPanels = 110;
// The tags of what the map shows for itself on a panel.
constexpr int kStarCopyTag = 300;
// Marks the press effect, so that levelEvent can remove an earlier one before it adds the next.
constexpr int kPressTag = 301;
constexpr int kAppearTag = 302;

// The decoration families of the map, each numbered from 1 while a placeholder of that name exists.
const char* const kDecorations[] = {"2say-%d",    "4say-%d",        "8say-%d",       "0shuzi-%d",
                                    "jinzita-%d", "youyongquan-%d", "huaxiangsan-%d"};

// Fills a one-number format, so "2say-%d" with 3 gives "2say-3". The buffer holds 63 characters
// and snprintf cuts off anything longer.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Gives null for a null root, an unknown name or a widget of another type, so callers need a
// single check before use.
engine::ui::TextAtlas* atlas(Widget* root, const char* name) {
    return root ? dynamic_cast<engine::ui::TextAtlas*>(Helper::seekWidgetByName(root, name)) : nullptr;
}

void setShown(Widget* root, const char* name, bool shown) {
    if (Widget* w = root ? Helper::seekWidgetByName(root, name) : nullptr) w->setVisible(shown);
}

// Plays a movement once on a new "anniu" armature; `done` runs when it completes.
engine::Armature* playOnce(const std::string& movement, std::function<void(engine::Armature*)> done) {
    // A null result means `done` will never run. A caller that relies on `done` to continue must
    // then do that work itself, as openLevel does.
    engine::Armature* armature = engine::Armature::create("anniu");
    if (!armature) return nullptr;
    armature->getAnimation()->setMovementEventCallFunc(
        [done](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::COMPLETE && done) done(a);
        });
    armature->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
    return armature;
}

engine::Armature* playLooping(const std::string& movement) {
    engine::Armature* armature = engine::Armature::create("anniu");
    if (armature) armature->getAnimation()->play(movement);
    return armature;
}
}  // namespace

// The level must be set before the map joins the scene, because onEnter and the later unlock steps
// read it. If the map cannot be created, the scene comes back empty.
engine::Scene* MapScene::scene(int level) {
    engine::Scene* scene = engine::Scene::create();
    MapScene* map = create();
    if (map) {
        map->setBeginLevel(level);
        scene->addChild(map);
    }
    return scene;
}

// A map whose init fails is deleted here and null is returned. A successful one is autoreleased,
// so the caller must add it to a parent or retain it to keep it.
MapScene* MapScene::create() {
    auto* map = new MapScene();
    if (map->init()) {
        map->autorelease();
        return map;
    }
    delete map;
    return nullptr;
}

// The pointer is cleared only if it still names this map, since a newer map may already have
// entered and taken it over. The release matches the retain in placeMarker.
MapScene::~MapScene() {
    if (_oneself == this) _oneself = nullptr;
    if (marker) marker->release();
}

bool MapScene::init() {
    if (!Layer::init()) return false;
    engine::ui::LayoutReader& reader = engine::ui::LayoutReader::getInstance();
    mapLayout = reader.widgetFromJsonFile("ui_daditu.json");
    if (mapLayout) {
        addChild(mapLayout);
        scrollView = dynamic_cast<engine::ui::ScrollView*>(Helper::seekWidgetByName(mapLayout, "ScrollView_ditu"));
        // Bouncing is off on the "ios" channel. buttonEvent applies the same test when it restores
        // bouncing after its automatic scroll.
        if (scrollView) scrollView->setBounceEnabled(VersionManager::ChannelName != "ios");
    }
    overlay = reader.widgetFromJsonFile("ui_daditu_ui.ExportJson");
    if (overlay) {
        addChild(overlay);
        silverLabel = atlas(overlay, "AtlasLabel_yinbi");
        goldLabel = atlas(overlay, "AtlasLabel_jinbi");
        energyLabel = atlas(overlay, "AtlasLabel_tili");
        energyBar = dynamic_cast<engine::ui::LoadingBar*>(Helper::seekWidgetByName(overlay, "ProgressBar_tili"));
        countdownLabel = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(overlay, "Label_huifu"));
    }
    // Needs mapLayout, just as wireOverlay needs overlay, so both calls come after the loading.
    // Each returns quietly if its layout is missing.
    buildDecorations();
    wireOverlay();
    // Lays everything out without a banner first, so the sizes are set even when no banner is
    // showing.
    banner(false);
    if (SPlatformMethod::isbanner) banner(true);
    // The listener captures nothing and goes through _oneself, so a banner event that arrives
    // while no map is entered is ignored instead of reaching a dead object.
    SPlatformMethod::setBannerListener("MapScene", [](bool shown) {
        if (_oneself) _oneself->banner(shown);
    });
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        // With no dialog of the map open, the back key opens the settings.
        if (key != engine::KeyCode::Back || getChildByName("gamemenu")) return;
        openSettings();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

// Walks each family from 1 until a placeholder is missing, so a gap in the numbering ends that
// family. The placeholder is hidden and only lends its position. A decoration that cannot be
// created is skipped without ending the family.
void MapScene::buildDecorations() {
    Widget* panel = mapLayout ? Helper::seekWidgetByName(mapLayout, "Panel_dongzuo") : nullptr;
    if (!panel) return;
    for (const char* family : kDecorations) {
        const bool delayed = std::string(family) == "huaxiangsan-%d";
        for (int k = 1;; ++k) {
            const std::string name = numbered(family, k);
            Widget* place = Helper::seekWidgetByName(panel, name);
            if (!place) break;
            place->setVisible(false);
            engine::Armature* decoration = getDonghua(name, delayed);
            if (!decoration) continue;
            decoration->setPosition(place->getPosition());
            panel->addChild(decoration, 1);
        }
    }
}

// Returns the cached armature for this name or creates and retains one. The result has no parent,
// so the caller can add it to its own panel.
engine::Armature* MapScene::getDonghua(const std::string& name, bool delayed) {
    engine::Armature* decoration = nullptr;
    auto found = s_donghua.find(name);
    if (found != s_donghua.end()) {
        decoration = found->second;
        // A reused decoration may still carry the delayed start from an earlier map. It must also
        // leave its old parent, because a node can have only one.
        decoration->stopAllActions();
        decoration->removeFromParentAndCleanup(false);
    } else {
        decoration = engine::Armature::create("ddaditu");
        if (!decoration) return nullptr;
        decoration->retain();
        s_donghua[name] = decoration;
    }
    // The movement is named after the family: "2say-3" gives "d-2say", so all members of a family
    // play the same one.
    const std::string movement = "d-" + name.substr(0, name.find('-'));
    if (!delayed) {
        decoration->setVisible(true);
        decoration->getAnimation()->play(movement);
        return decoration;
    }
    decoration->setVisible(false);
    // Dividing by 100.0 keeps the fraction: a draw of 137 waits 1.37 seconds. The spread is about
    // four seconds, so the members of a delayed family do not start together.
    const double wait = GameTools::random(0, 401) / 100.0;
    decoration->runAction(engine::Sequence::create(
        engine::DelayTime::create(wait), engine::Show::create(),
        engine::CallFunc::create([decoration, movement] { decoration->getAnimation()->play(movement); })));
    return decoration;
}

void MapScene::wireOverlay() {
    if (!overlay) return;
    // The names here must match those tested in buttonEvent, which tells the widgets apart by name
    // alone. Image_choujiang is wired in updateLottery instead. A name absent from the layout is
    // skipped.
    for (const char* name : {"Button_shop", "Button_shezhi", "Button_kaishi", "Image_tili", "Image_jinbi",
                             "Image_yinbi", "Image_xingxing", "Button_beibao"}) {
        Widget* widget = Helper::seekWidgetByName(overlay, name);
        if (!widget) continue;
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    }
}

// The star maximum is stored before showCounters reads it, and beginLevel is checked before
// showPanels compares it with mapMaxLevel. The marker and the scroll go to the current level,
// while the saucer goes to mapMaxLevel, which during an unlock is still the level before the new
// one.
void MapScene::onEnter() {
    Layer::onEnter();
    _oneself = this;
    LevelManage* levels = LevelManage::getInstance();
    SAdminister* profile = SAdminister::getInstance();
    profile->setStarMax(3 * levels->getMaxLevel());
    AdvertisementManage::getInstance()->beginAd();
    // A level past the last one has no panel; it is a plain visit.
    if (beginLevel > LevelManage::kMaxLevel) beginLevel = 0;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (Widget* down = overlay ? Helper::seekWidgetByName(overlay, "Image_down") : nullptr) {
        down->setContentSize(engine::Size(win.width, down->getContentSize().height));
    }
    showCounters();
    // The scroll view is laid out 640 units wide, so this scale makes it fill the window. banner
    // divides its height by the same factor.
    if (scrollView) scrollView->setScale(win.width / 640);
    showPanels();
    placeMarker(levels->getLevel());
    scrollToLevel(levels->getLevel(), 0);
    placeClouds();
    placeSaucer();
    SXmlManage::getInstance()->createXml("xml/levelaward.xml");
    if (!shopMenu) {
        shopMenu = ShopScene::create();
        if (shopMenu) shopMenu->retain();
    }
    // startDone keeps the entry dialogs and the unlock from being started again when the same map
    // is entered a second time.
    if (!startDone) scheduleOnce([this](float dt) { startUI(dt); }, 0.2f, kStartKey);
    // Touches stay off until startUI opens a dialog, or until openLevel or finishUnlock is done.
    // Each way out of that chain has to switch them on again.
    GameTools::nodeTouchAll(this, false);
    MusicManage::playMusic("music/BGM.mp3", true);
}

void MapScene::onExit() {
    if (_oneself == this) _oneself = nullptr;
    Layer::onExit();
}

void MapScene::showCounters() {
    SAdminister* profile = SAdminister::getInstance();
    updateGold();
    updateTili();
    // While levels are still free, the energy number gives way to Image_wuxian.
    const bool free = LevelManage::getInstance()->getMaxLevel() < kEnergyLevel;
    if (energyLabel) energyLabel->setVisible(!free);
    setShown(overlay, "Image_wuxian", free);
    // At least 1, so that the percentage below cannot divide by zero.
    const int starMax = std::max(1, profile->getStarMax());
    if (auto* label = atlas(overlay, "AtlasLabel_xingmax")) label->setString(":" + std::to_string(starMax));
    if (auto* label = atlas(overlay, "AtlasLabel_xing")) label->setString(std::to_string(profile->getStarNum()));
    if (auto* bar =
            overlay ? dynamic_cast<engine::ui::LoadingBar*>(Helper::seekWidgetByName(overlay, "ProgressBar_xingxing"))
                    : nullptr) {
        bar->setPercent(std::min(100.0f, profile->getStarNum() * 100.0f / starMax));
    }
    updateLottery();
}

void MapScene::updateGold() {
    SAdminister* profile = SAdminister::getInstance();
    if (goldLabel) goldLabel->setString(std::to_string(profile->getTotalGold()));
    if (silverLabel) silverLabel->setString(std::to_string(profile->getTotalSilver()));
}

// The bar divides by a cap of at least 1 and stops at 100, so 75 energy with a maximum of 60 gives
// 125 and shows as full. The text keeps the real numbers, "75:60". The countdown appears only
// below the maximum.
void MapScene::updateTili() {
    SAdminister* profile = SAdminister::getInstance();
    const int energy = profile->getEnargy();
    const int cap = std::max(1, profile->getEnargyMax());
    if (energyLabel) energyLabel->setString(std::to_string(energy) + ":" + std::to_string(profile->getEnargyMax()));
    if (energyBar) energyBar->setPercent(std::min(100.0f, energy * 100.0f / cap));
    if (!countdownLabel) return;
    if (energy < profile->getEnargyMax()) {
        countdownLabel->setVisible(true);
        countdownLabel->setString(
            TextFormat::fill(SXmlManage::wordText("daojishi"), {GameTools::intToTime(profile->getEnargyDown())}));
    } else {
        countdownLabel->setVisible(false);
    }
}

// The entry shows only when at least one draw is left and luckyDrawPopup is not set. The layout's
// own count label is filled but hidden, and the visible number is a system font label on the
// badge.
void MapScene::updateLottery() {
    Widget* draw = overlay ? Helper::seekWidgetByName(overlay, "Image_choujiang") : nullptr;
    if (!draw) return;
    SAdminister* profile = SAdminister::getInstance();
    draw->setVisible(false);
    if (!profile->luckyDrawPopup && profile->getLotteryCount() >= 1) draw->setVisible(true);
    draw->setTouchEnabled(true);
    draw->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { buttonEvent(sender, static_cast<int>(type)); });
    const std::string count = std::to_string(profile->getLotteryCount());
    if (auto* label = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(draw, "Label_chaojiang"))) {
        label->setString(count);
        label->setVisible(false);
    }
    Widget* badge = Helper::seekWidgetByName(draw, "Image_37_0");
    if (!badge) return;
    // The label is found again by tag 10, so repeated calls change its text instead of stacking
    // new labels on the badge.
    auto* shown = dynamic_cast<engine::Label*>(badge->getChildByTag(10));
    if (!shown) {
        shown = engine::Label::createWithSystemFont(count, "Arial", 22);
        if (!shown) return;
        shown->setColor(engine::Color3B(250, 250, 9));
        shown->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2 + 2);
        badge->addChild(shown, 1, 10);
    }
    shown->setString(count);
}

// Null for a level below 1, a name not in the layout, or a map without its scroll view.
Widget* MapScene::getLevelPanel(int level) const {
    if (!scrollView || level < 1) return nullptr;
    return Helper::seekWidgetByName(scrollView, "Panel_guan_" + std::to_string(level));
}

// A level counts as available when it is in range and xml/level.xml has an entry for it. Whether
// the player has reached it is a separate test against getMaxLevel.
bool MapScene::isLevelAvailable(int level) {
    if (level < 1 || level > LevelManage::kMaxLevel) return false;
    SXml* table = SXmlManage::getInstance()->createXml("xml/level.xml");
    return table && table->dictionaryForKey(level);
}

// Turns a panel's height in the inner container into a scroll percentage, where 0 is the top and
// 100 the bottom. With an inner height of 5000, a view of 1000, a window of 960 and a panel top of
// 2393, range is 4000 and y is 2393 - 73 - 320 = 2000, which gives 50. Panels near either end are
// clamped, and content no taller than the view gives 0.
float MapScene::scrollPercentFor(float panelTop, float innerHeight, float viewHeight, float windowHeight) {
    const float range = innerHeight - viewHeight;
    if (range <= 0) return 0;
    const float y = panelTop - 73 - windowHeight / 3;
    return std::clamp(100 - y / range * 100, 0.0f, 100.0f);
}

void MapScene::showPanels() {
    LevelManage* levels = LevelManage::getInstance();
    const int maxLevel = levels->getMaxLevel();
    Widget* first = getLevelPanel(1);
    if (!first) return;
    // The three star pictures of panel 1 serve as templates: level 1 shows the originals and the
    // other panels get clones. They are hidden first, so that stars level 1 has not earned stay
    // invisible.
    Widget* stars[3] = {};
    for (int k = 1; k <= 3; ++k) {
        stars[k - 1] = Helper::seekWidgetByName(first, "Image_xing" + std::to_string(k));
        if (stars[k - 1]) {
            stars[k - 1]->setLocalZOrder(3);
            stars[k - 1]->setVisible(false);
        }
    }
    for (int i = kLevelPanelsShown + 1; i <= kSpareLevelPanels; ++i) {
        if (Widget* spare = getLevelPanel(i)) spare->setVisible(false);
    }
    engine::ui::TextAtlas* firstLabel = atlas(first, "AtlasLabel_guan");
    // Every number takes the height of the one on panel 1, which keeps the labels level across
    // panels.
    const float labelY = firstLabel ? firstLabel->getPositionY() : 0;
    // While an unlock is pending, the new level is still drawn as locked although it is within
    // maxLevel. The open picture comes later, when the saucer arrives.
    const bool unlocking = beginLevel == mapMaxLevel + 1;
    for (int i = 1; i <= kLevelPanelsShown; ++i) {
        Widget* panel = getLevelPanel(i);
        if (!panel) break;
        // levelEvent reads the level number back from this tag.
        panel->setTag(i);
        auto* button = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(panel, "Image_anniu"));
        if (button) button->setLocalZOrder(0);
        engine::ui::TextAtlas* number = atlas(panel, "AtlasLabel_guan");
        if (number) {
            number->setProperty(std::to_string(i), "shuzhi/guanqia04.png", 28, 35, "0");
            number->setLocalZOrder(3);
            number->setPositionY(labelY);
        }
        // A stored count beyond three stars has no pictures to show.
        const LevelInfo* record = levels->getLevelInfo(i);
        // Copies from an earlier call are removed below before new ones are added, so entering the
        // map again does not double the stars. The loop is needed because each removal takes one
        // child.
        const int shownStars = std::clamp(record ? record->bestStars : 0, 0, 3);
        while (panel->getChildByTag(kStarCopyTag)) panel->removeChildByTag(kStarCopyTag);
        for (int k = 0; k < shownStars; ++k) {
            if (!stars[k]) continue;
            if (i == 1) {
                stars[k]->setVisible(true);
            } else if (Widget* copy = stars[k]->clone()) {
                copy->setVisible(true);
                panel->addChild(copy, 3, kStarCopyTag);
            }
        }
        // With mapMaxLevel 4, beginLevel 5 and maxLevel 5, level 5 is not beyond but is locked: it
        // shows its number on the locked picture. Level 6 is beyond, so its number is hidden too.
        const bool beyond = i > maxLevel || !isLevelAvailable(i);
        const bool locked = beyond || (unlocking && i == beginLevel);
        if (button) button->loadTexture(locked ? kLockedPicture : kOpenPicture);
        if (number) number->setVisible(!beyond);
        panel->setTouchEnabled(true);
        panel->addTouchEventListener(
            [this](engine::Ref* sender, Widget::TouchEventType type) { levelEvent(sender, static_cast<int>(type)); });
    }
}

// There is one marker, which moves from panel to panel. It is retained when created, so taking it
// off its old panel does not free it. If the level has no panel, the marker stays where it was.
void MapScene::placeMarker(int level) {
    Widget* panel = getLevelPanel(level);
    if (!panel) return;
    if (!marker) {
        marker = playLooping("gkdangqian");
        if (!marker) return;
        marker->retain();
    }
    marker->removeFromParentAndCleanup(false);
    Widget* button = Helper::seekWidgetByName(panel, "Image_anniu");
    marker->setPosition(button ? button->getPosition() : Vec2(panel->getContentSize().width / 2, 0));
    // Level 1 puts the marker above the button at 0 and below the number and stars at 3.
    panel->addChild(marker, 1);
    marker->getAnimation()->play("gkdangqian");
}

// A time of zero or less jumps at once, as on entry; a positive time scrolls smoothly.
void MapScene::scrollToLevel(int level, float time) {
    Widget* panel = getLevelPanel(level);
    if (!panel || !scrollView) return;
    const float win = engine::Director::getInstance()->getWinSize().height;
    const float percent = scrollPercentFor(panel->getPositionY(), scrollView->getInnerContainerSize().height,
                                           scrollView->getContentSize().height, win);
    if (time <= 0) {
        scrollView->jumpToPercentVertical(percent);
    } else {
        scrollView->scrollToPercentVertical(percent, time, false);
    }
}

// The result is in the coordinates of the panel's parent: a panel at (100, 500) sized 80 by 60 has
// its centre at (140, 470). Without a panel it is the zero vector.
Vec2 MapScene::panelCentre(int level) const {
    Widget* panel = getLevelPanel(level);
    if (!panel) return Vec2::ZERO;
    // Panels hang from their top left corner.
    return Vec2(panel->getPositionX() + panel->getContentSize().width / 2,
                panel->getPositionY() - panel->getContentSize().height / 2);
}

void MapScene::placeClouds() {
    // The check on cloud keeps a second entry from adding the cloud again.
    if (!scrollView || !mapLayout || cloud) return;
    Widget* clouds = Helper::seekWidgetByName(mapLayout, "Panel_yun");
    Widget* place = clouds ? Helper::seekWidgetByName(clouds, "yun4") : nullptr;
    if (!place) return;
    cloud = playLooping("yun1_jingzhi");
    if (cloud) {
        cloud->setPosition(place->getPosition());
        scrollView->addChild(cloud, 2);
    }
    if (LevelManage::getInstance()->getMaxLevel() > 99) {
        if (engine::Sprite* garland = engine::Sprite::create("ui/waiui8.png")) {
            garland->setPosition(place->getPositionX(), place->getPositionY() - 60);
            scrollView->addChild(garland, 2);
        }
    }
}

void MapScene::placeSaucer() {
    // The saucer is created once and starts at mapMaxLevel, so that during an unlock it has a
    // distance to fly.
    if (!scrollView || saucer || !getLevelPanel(mapMaxLevel)) return;
    saucer = playLooping("feidiejingzhi");
    if (!saucer) return;
    saucer->setPosition(panelCentre(mapMaxLevel));
    scrollView->addChild(saucer, 10);
}

// Opens the sign-in dialog if it is due, then the reward dialog if an unlock is pending and the
// table grants something. Both can be open together, and openDialog then holds the reward, the
// later of the two.
void MapScene::startUI(float) {
    startDone = true;
    SAdminister* profile = SAdminister::getInstance();
    if (profile->getSignCount() > 0 && !profile->getIsSign()) {
        profile->setIsSign(true);
        if (SignScene* sign = SignScene::create()) {
            addChild(sign, 1);
            openDialog = sign;
        }
    }
    if (beginLevel == mapMaxLevel + 1) {
        SXmlManage* tables = SXmlManage::getInstance();
        // The reward belongs to the level before the new one, because mapMaxLevel has not been
        // raised yet: with beginLevel 10 the row read is "9". A missing row or a count of zero
        // opens no dialog.
        const std::string* type =
            tables->getXmlCCStringForName("xml/levelaward.xml", std::to_string(mapMaxLevel), "type");
        const std::string* num =
            tables->getXmlCCStringForName("xml/levelaward.xml", std::to_string(mapMaxLevel), "num");
        const int count = num ? GameTools::leadingInt(*num) : 0;
        if (count > 0) {
            if (RewardScene* reward = RewardScene::create()) {
                reward->setProp(type ? GameTools::leadingInt(*type) : 0, count);
                addChild(reward, 1);
                openDialog = reward;
            }
        }
    }
    // The dialogs are children of the map, so touches must be on for the player to answer them.
    if (openDialog) GameTools::nodeTouchAll(this, true);
    // openLevel is polled every tenth of a second, and it removes this schedule itself once no
    // entry dialog is left.
    schedule([this](float dt) { openLevel(dt); }, 0.1f, kOpenKey);
}

// Looks at the children themselves because openDialog can hold just one dialog, and would miss a
// sign-in dialog lying under a reward.
bool MapScene::hasEntryDialog() const {
    for (engine::Node* child : getChildren()) {
        if (dynamic_cast<SignScene*>(child) || dynamic_cast<RewardScene*>(child)) return true;
    }
    return false;
}

void MapScene::openLevel(float) {
    // Both entry dialogs may be open; the unlock waits for the last of them.
    if (openDialog || hasEntryDialog()) return;
    // Stops the polling before anything else happens, so that the unlock cannot start twice.
    unschedule(kOpenKey);
    if (beginLevel != mapMaxLevel + 1 || !getLevelPanel(beginLevel)) {
        GameTools::nodeTouchAll(this, true);
        return;
    }
    const int level = beginLevel;
    mapMaxLevel = level;
    // Without a saucer there is nothing to animate, but finishUnlock must still run, since it
    // moves the marker and returns the touches.
    if (!saucer) {
        finishUnlock(level);
        return;
    }
    const Vec2 target = panelCentre(level);
    engine::FiniteTimeAction* flight = nullptr;
    // The transition picture is numbered after the level being left, so going to level 5 looks for
    // Image_guodu4. If it exists the flight curves; otherwise it goes straight.
    Widget* path = mapLayout ? Helper::seekWidgetByName(mapLayout, "Image_guodu" + std::to_string(level - 1)) : nullptr;
    if (path) {
        const float lift = getLevelPanel(level)->getContentSize().height / 2;
        flight = engine::BezierTo::create(
            1.0, engine::BezierConfig{saucer->getPosition(), path->getPosition() + Vec2(0, lift), target});
    } else {
        flight = engine::MoveTo::create(1.0, target);
    }
    // Runs on landing and chains two movements: the saucer's own, then the button's appearance.
    // finishUnlock waits for the end of the second, or runs at once if that armature cannot be
    // created.
    auto arrive = [this, level] {
        saucer->getAnimation()->setMovementEventCallFunc(
            [this, level](engine::Armature* a, engine::MovementEventType type, const std::string& movement) {
                if (type != engine::MovementEventType::COMPLETE || movement != "feidieguoguan") return;
                a->getAnimation()->setMovementEventCallFunc(nullptr);
                MusicManage::playEffect("kaiqi");
                Widget* panel = getLevelPanel(level);
                auto* button = dynamic_cast<engine::ui::ImageView*>(Helper::seekWidgetByName(panel, "Image_anniu"));
                // The new level takes its open look as its button appears.
                if (button && isLevelAvailable(level)) button->loadTexture(kOpenPicture);
                engine::Armature* appear = playOnce("gkchuxian", [this, level](engine::Armature* shown) {
                    finishUnlock(level);
                    shown->removeFromParent();
                });
                if (!appear) {
                    finishUnlock(level);
                    return;
                }
                appear->setPosition(button ? button->getPosition() : Vec2::ZERO);
                panel->addChild(appear, 1, kAppearTag);
            });
        saucer->getAnimation()->play("feidieguoguan", engine::ArmatureAnimation::kPlayOnce);
    };
    saucer->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.5), flight, engine::CallFunc::create(arrive)));
}

// The common end of an unlock, animated or not. It returns the saucer to its idle movement, moves
// the marker and switches touches on again.
void MapScene::finishUnlock(int level) {
    if (saucer) saucer->getAnimation()->play("feidiejingzhi");
    placeMarker(level);
    // A level that has no record yet is shown as opened but cannot be started.
    if (isPopupNext && isLevelAvailable(level)) {
        // The level is initialised before the start dialog is created, the same order levelEvent
        // and the start button follow.
        LevelManage::getInstance()->initLevel(level);
        if (StartLevelScene* start = StartLevelScene::create()) addChild(start, 1);
    }
    isPopupNext = true;
    GameTools::nodeTouchAll(this, true);
}

// The offer needs a recorded level without a win, some failProp, and a stored "overflow" value
// that is not this level. It then comes at every nth play, with n = level / 50 + 3 in whole
// numbers: every 3rd play at level 20, every 5th at level 120. The test for plays above 0 matters
// because 0 is divisible by any n.
bool MapScene::isOfferDue(int level) {
    LevelManage* levels = LevelManage::getInstance();
    const LevelInfo* record = levels->getLevelInfo(level);
    return engine::KeyValueStore::getInstance().getIntegerForKey("overflow", 0) != level && levels->failProp > 0 &&
           record && record->wins == 0 && record->plays > 0 && record->plays % (level / 50 + 3) == 0;
}

// Works on LevelManage's current level, so callers run initLevel first. If OverflowScene::offer
// returns false, the start dialog opens directly.
void MapScene::openStartDialog() {
    if (isOfferDue(LevelManage::getInstance()->getLevel())) {
        // The offer stands before the start dialog, which follows it.
        if (OverflowScene::offer()) return;
    }
    if (StartLevelScene* start = StartLevelScene::create()) addChild(start, 1);
}

void MapScene::openSettings() {
    // The tag stops a second settings dialog from opening over the first, for instance when the
    // back key is pressed repeatedly.
    if (getChildByTag(SetScene::kTag)) return;
    if (SetScene* settings = SetScene::create()) addChild(settings, 1, SetScene::kTag);
}

void MapScene::openShop(engine::ui::Widget* from, int page) {
    // The shop is a single shared node, so having a parent means it is already open, and adding it
    // again must be avoided.
    if (!shopMenu || shopMenu->getParent()) return;
    GameTools::setPopupPos(from);
    addChild(shopMenu, 1);
    shopMenu->toShop(page);
}

void MapScene::openEnergyDialog() {
    // Levels are free to start below level 16, and energy means nothing there.
    if (LevelManage::getInstance()->getMaxLevel() < kEnergyLevel) return;
    // A maximum of 60 or more opens EnargyShopScene, and a lower one opens EnargyMaxScene.
    if (SAdminister::getInstance()->getEnargyMax() > 59) {
        if (EnargyShopScene* shop = EnargyShopScene::create()) {
            shop->setMenuState(true);
            addChild(shop, 1);
        }
    } else if (EnargyMaxScene* cap = EnargyMaxScene::create()) {
        addChild(cap, 1);
    }
}

// The press effect plays on any touched panel, even a locked one, with its own movement for the
// newest level. Only a release on a reached and available level opens a dialog; other touch types
// do nothing.
void MapScene::levelEvent(engine::Ref* sender, int type) {
    auto* panel = dynamic_cast<Widget*>(sender);
    if (!panel) return;
    const int level = panel->getTag();
    LevelManage* levels = LevelManage::getInstance();
    if (type == static_cast<int>(Widget::TouchEventType::BEGAN)) {
        panel->removeChildByTag(kPressTag);
        Widget* button = Helper::seekWidgetByName(panel, "Image_anniu");
        engine::Armature* press = playOnce(level == levels->getMaxLevel() ? "gkjingzhi_3" : "gkjingzhi_2",
                                           [](engine::Armature* done) { done->removeFromParent(); });
        if (press) {
            press->setPosition(button ? button->getPosition() : Vec2::ZERO);
            panel->addChild(press, 1, kPressTag);
        }
        return;
    }
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    if (level > levels->getMaxLevel() || !isLevelAvailable(level)) return;
    levels->initLevel(level);
    openStartDialog();
    MusicManage::playEffect("anjian");
}

// Stopping the old actions and resetting the scale first means that quick repeated presses start
// from normal size, not from a half-finished stretch. The whole effect takes 0.9 seconds.
void MapScene::squash(engine::Node* node) {
    node->stopAllActions();
    node->setScale(1);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3, 1.1f, 0.9f),
                                             engine::ScaleTo::create(0.3, 0.9f, 1.1f),
                                             engine::ScaleTo::create(0.3, 1.0f)));
}

// The counters react when pressed, and actions run on release. Image_yinbi and Image_xingxing have
// no action of their own, so releasing them just plays the click sound.
void MapScene::buttonEvent(engine::Ref* sender, int type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string name = widget->getName();
    if (type == static_cast<int>(Widget::TouchEventType::BEGAN)) {
        if (name == "Image_jinbi" || name == "Image_tili" || name == "Image_yinbi" || name == "Image_xingxing" ||
            name == "Image_choujiang") {
            squash(widget);
        }
        return;
    }
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    if (name == "Button_shop" || name == "Image_jinbi") {
        // The shop button opens page 0, and the gold counter opens page 1.
        openShop(widget, name == "Button_shop" ? 0 : 1);
    } else if (name == "Button_shezhi") {
        openSettings();
    } else if (name == "Image_tili") {
        openEnergyDialog();
    } else if (name == "Button_beibao") {
        GameTools::setPopupPos(widget);
        if (BagScene* bag = BagScene::create()) addChild(bag, 1);
    } else if (name == "Image_choujiang") {
        if (DrawLuckyScene* draw = DrawLuckyScene::create()) addChild(draw, 1);
    } else if (name == "Button_kaishi") {
        LevelManage* levels = LevelManage::getInstance();
        const int newest = levels->getMaxLevel();
        // The button is disabled for the 0.3 seconds before the dialog, so a second tap cannot
        // start another. The scroll takes 0.2 seconds and has finished by then; bouncing is off
        // meanwhile and is restored in the callback.
        widget->setEnabled(false);
        if (scrollView) scrollView->setBounceEnabled(false);
        scrollToLevel(newest, 0.2f);
        placeMarker(newest);
        widget->runAction(
            engine::Sequence::create(engine::DelayTime::create(0.3), engine::CallFunc::create([this, widget, newest] {
                                         widget->setEnabled(true);
                                         if (isLevelAvailable(newest)) {
                                             LevelManage::getInstance()->initLevel(newest);
                                             openStartDialog();
                                         }
                                         if (scrollView)
                                             scrollView->setBounceEnabled(VersionManager::ChannelName != "ios");
                                     })));
    }
    MusicManage::playEffect("anjian");
}

// Ids 0 and 100 use picture files of their own, while other ids take a sprite frame named by the
// prop's icon. The icon starts in the middle of the window. If no picture can be made, nothing
// flies and no counter is refreshed.
void MapScene::addProp(int id) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* icon = nullptr;
    if (id == 0) {
        icon = engine::Sprite::create("daojutubiao/choujiang18.png");
    } else if (id == 100) {
        icon = engine::Sprite::create("daojutubiao/choujiang15.png");
    } else {
        icon = engine::Sprite::createWithSpriteFrameName(SAdminister::getInstance()->getProp(id)->getIcon());
    }
    if (!icon) return;
    icon->setTag(id);
    icon->setPosition(win.width / 2, win.height / 2);
    flyIntoCounter(icon, id, nullptr);
}

// Flies a clone, so the original widget stays where it is. The widget's tag serves as the prop id.
// If it cannot be cloned, the method returns without running `then`.
void MapScene::addProp(Widget* widget, engine::FiniteTimeAction* then) {
    Widget* copy = widget ? widget->clone() : nullptr;
    if (!copy) return;
    const engine::Size size = widget->getContentSize();
    copy->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The widget's centre goes through world space into the map's own space, since the two may
    // have different parents. It fits the middle anchor set above, so the clone starts exactly
    // over the original.
    copy->setPosition(convertToNodeSpace(widget->convertToWorldSpace(Vec2(size.width / 2, size.height / 2))));
    copy->setScale(1);
    copy->setTag(widget->getTag());
    flyIntoCounter(copy, widget->getTag(), then);
}

// Shows a gain and does not grant it: nothing here adds to the profile, and the counters are read
// again when the icon lands. The icon waits half a second, flies for half a second and is hidden
// on landing.
void MapScene::flyIntoCounter(engine::Node* icon, int id, engine::FiniteTimeAction* then) {
    addChild(icon, 2);
    MusicManage::playEffect("huode");
    Widget* target = nullptr;
    if (overlay) {
        const char* name = id == 0     ? "Image_jinbi"
                           : id == 100 ? "Image_yinbi"
                           : id == 12  ? "Image_tili"
                                       : "Button_beibao";
        target = Helper::seekWidgetByName(overlay, name);
    }
    // Without a target the icon moves to where it already is, so the rest of the sequence still
    // runs and touches can return.
    Vec2 at = icon->getPosition();
    if (target) {
        // Gold and silver land on their counter's corner, the rest in the middle of theirs.
        const engine::Size size = target->getContentSize();
        const Vec2 local = id == 0 || id == 100 ? Vec2::ZERO : Vec2(size.width / 2, size.height / 2);
        at = convertToNodeSpace(target->convertToWorldSpace(local));
    }
    icon->runAction(engine::Sequence::create(engine::DelayTime::create(0.5), engine::MoveTo::create(0.5, at),
                                             engine::Hide::create(), engine::CallFunc::create([this, id, target] {
                                                 updateGold();
                                                 if (id == 12) updateTili();
                                                 if (target) GameTools::node_scale(target);
                                                 // Clearing this lets the openLevel poll go on,
                                                 // provided hasEntryDialog finds no other dialog.
                                                 openDialog = nullptr;
                                                 // With no unlock waiting for the dialog, nothing
                                                 // else gives the map its touches back.
                                                 if (!isScheduled(kOpenKey)) GameTools::nodeTouchAll(this, true);
                                             }),
                                             // `then` goes before the removal, which would stop it.
                                             engine::DelayTime::create(0.2), then, engine::RemoveSelf::create()));
}

// Makes room at the bottom. The overlay rises by the full banner height, 90 on tablets and 100
// elsewhere, while the map rises by 75. Calling it again with the same value gives the same
// layout, because nothing is added to earlier positions.
void MapScene::banner(bool shown) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Application* app = engine::Application::getInstance();
    const float height = app && app->getTargetPlatform() == engine::TargetPlatform::Tablet ? 90.0f : 100.0f;
    const float mapLift = shown ? 75.0f : 0.0f;
    if (overlay) {
        overlay->setPosition(0, shown ? height : 0);
        overlay->setContentSize(engine::Size(win.width, win.height - (shown ? height : 0)));
    }
    // The map gives the banner its room too, and gets it back when the banner goes.
    if (mapLayout) {
        mapLayout->setPosition(0, mapLift);
        mapLayout->setContentSize(engine::Size(win.width, win.height - mapLift));
    }
    if (scrollView) {
        // The scroll position is saved before the resize and put back after it, so a banner coming
        // or going does not move the map under the player.
        const Vec2 inner = scrollView->getInnerContainerPosition();
        const float scale = win.width / 640;
        // The height is divided by the scale because the view is drawn enlarged. In a 720 by 1280
        // window with a banner, the scale is 1.125 and the height (1280 - 75) / 1.125, about 1071,
        // which fills 1205 on screen.
        scrollView->setContentSize(engine::Size(640, (win.height - mapLift) / scale));
        scrollView->setInnerContainerPosition(inner);
    }
}
