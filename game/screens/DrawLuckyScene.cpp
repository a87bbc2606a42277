// The lucky draw.
#include "game/screens/DrawLuckyScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/props/Prop.h"
#include "game/screens/MapScene.h"
#include "game/screens/MenuMessage.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

// Plays a slot machine of two reels, one for the prize and one for its amount, where the outcome
// is settled before the reels turn. reservation() and reservation_num() draw the next result and
// lay out the strips; pull() then takes the price and credits the win at once, and the spin merely
// shows it. From there control runs on timers: reelTick() stops each reel, which draws the
// following result, and the number reel's stop leads through endPull(), presentPrize() and
// prizeHome(). The busy flag keeps both buttons dead from the pull until prizeHome() has landed
// the prize. Since the next result replaces prizeId in mid-show, the later steps read wonPrize and
// amount.
DrawLuckyScene* DrawLuckyScene::s_open = nullptr;

namespace {
constexpr const char* kLayoutFile = "ui_choujiang.ExportJson";
constexpr const char* kPrizeTable = "xml/Luckydraw_type.xml";
constexpr const char* kMultiplierTable = "xml/multiple_odds.xml";
constexpr const char* kPriceTable = "xml/consumption_gold.xml";
constexpr const char* kReelKey = "DrawLuckyScene::reels";
// One key serves the slow idle chase and the fast one of a pull, so a single unschedule in
// endPull() ends whichever is running.
constexpr const char* kLampKey = "DrawLuckyScene::lamps";
constexpr const char* kBlinkKey = "DrawLuckyScene::blink";
constexpr const char* kCountKey = "DrawLuckyScene::count";
constexpr const char* kPresentKey = "DrawLuckyScene::present";
constexpr const char* kHomeKey = "DrawLuckyScene::home";
// Gold and silver types are values of the prize table's "type" column; any other value there is
// taken as a prop id.
constexpr int kGoldType = 0;
constexpr int kSilverType = 100;
// Never compared with the table: it stands for all props alike when random_numid() chooses a
// column.
constexpr int kItemKind = 1;
// Where each reel's strip has travelled its whole length (23 and 65 entries).
constexpr float kPrizeEnd = -4140;
// 11700 / 65 is 180 a step, as is 4140 / 23. The last entry of a strip is the reserved one, so
// this end must match the strip's length and the step between entries.
constexpr float kNumberEnd = -11700;
// Floor for both reel speeds. Without it the braking would take a speed below zero and the reel
// would turn back before its end.
constexpr float kMinSpeed = 2;
constexpr float kIconScale = 1.6f;
constexpr int kPrizeZ = 99;
constexpr int kShadeZ = 50;
// The near-miss label shown before the landing one when the smallest multiplier is reserved.
constexpr const char* kNearMiss = ";100";

SXml* table(const char* path) { return SXmlManage::getInstance()->createXml(path); }

// A table that cannot be had reads as 0, so its weights come to nothing, the draw gives 0 and
// pull() refuses.
int field(const char* path, int record, const std::string& name) {
    SXml* t = table(path);
    return t ? t->getIntFoyID(record, name, 0) : 0;
}

// The format must hold exactly one %d; a text over 31 characters is cut.
std::string numbered(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// A weighted draw over records 1..count of a column: the first record whose range holds r + 1.
// A column whose weights fall short of 1000 is drawn over what it has, so that every roll lands on
// a record; one with no weight at all gives 0.
int weightedDraw(const char* path, int count, const std::string& column) {
    std::vector<int> weights;
    int total = 0;
    for (int i = 1; i <= count; ++i) {
        // A negative weight counts as 0, which keeps the ranges below from overlapping.
        weights.push_back(std::max(0, field(path, i, column)));
        total += weights.back();
    }
    int r = GameTools::random(0, 1000);
    // Also keeps the remainder below from dividing by zero.
    if (total <= 0) return 0;
    if (total != 1000) {
        engine::logOnce(std::string(path) + ":" + column, std::string(path) + ": the weights of \"" + column +
                                                              "\" add up to " + std::to_string(total) +
                                                              ", not 1000; draws are spread over what they have");
        // With a total of 800, a roll of 900 becomes 100 and still falls within some record's
        // range.
        r %= total;
    }
    int sum = 0;
    for (int i = 1; i <= count; ++i) {
        // Weights 200, 300 and 500 give the ranges 1-200, 201-500 and 501-1000: r = 199 picks
        // record 1 and r = 200 picks record 2. A record of weight 0 has an empty range and cannot
        // be drawn.
        if (r + 1 > sum && r + 1 <= sum + weights[static_cast<size_t>(i - 1)]) return i;
        sum += weights[static_cast<size_t>(i - 1)];
    }
    return 0;
}

void appendRun(std::vector<int>& strip, int from, int to) {
    for (int i = from; i <= to; ++i) strip.push_back(i);
}

// Lays out 2 * count entries whatever is drawn, so the reel's end position holds for every result.
// The strip starts with the record last shown and ends with the reserved one: count 5, shown 3,
// reserved 2 gives 3 4 5 1 2, then 1 2 3, then 1 2. With first set nothing has been shown yet, and
// it starts at 1.
std::vector<int> strip(int count, int shown, int reserved, bool first) {
    std::vector<int> entries;
    if (first) {
        appendRun(entries, 1, count);
    } else {
        appendRun(entries, shown, count);
        appendRun(entries, 1, shown - 1);
    }
    appendRun(entries, 1, count - reserved);
    appendRun(entries, 1, reserved);
    return entries;
}

// A null root gives null, so lookups can be nested without a check between them.
Widget* seek(Widget* root, const std::string& name) { return root ? Helper::seekWidgetByName(root, name) : nullptr; }

void setShown(Widget* root, const char* name, bool shown) {
    if (Widget* w = seek(root, name)) w->setVisible(shown);
}

// The gold and silver panels both hold a label of this name, so the search has to start from the
// panel.
engine::ui::TextAtlas* priceLabel(Widget* root, const char* panel) {
    return dynamic_cast<engine::ui::TextAtlas*>(seek(seek(root, panel), "AtlasLabel_one"));
}

Vec2 worldCentre(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}
}  // namespace

// init() succeeds even without a layout; onEnter() then takes the dialog away again.
DrawLuckyScene* DrawLuckyScene::create() {
    auto* dialog = new DrawLuckyScene();
    if (dialog->init()) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

// The pointer is cleared only if it is still this dialog's, since another one may have entered and
// taken it over.
DrawLuckyScene::~DrawLuckyScene() {
    if (s_open == this) s_open = nullptr;
}

// Read afresh at each call, and it decides the first pull number, the silver price and the stored
// free draws, so the flag must not change while the dialog is open.
bool DrawLuckyScene::isPopup() { return SAdminister::getInstance()->luckyDrawPopup; }

// Pulls 1 and 2 draw from the first odds columns, 3 and 4 from the second, 5 and up from the
// third.
int DrawLuckyScene::stageOf(int pull) { return pull < 3 ? 1 : pull < 5 ? 2 : 3; }

// Pulls past the last price row go on paying that row's price.
int DrawLuckyScene::priceOf(int pull) { return field(kPriceTable, std::clamp(pull, 1, kPrices), "consumption"); }

int DrawLuckyScene::random_propid(int stage) { return weightedDraw(kPrizeTable, kPrizes, numbered("odds_%d", stage)); }

// Silver has one column for all stages, while gold and props have one per stage. The result is 0
// when the column has no weight.
int DrawLuckyScene::random_numid(int kind, int stage) {
    const std::string column = kind == kGoldType     ? numbered("gold_%d", stage)
                               : kind == kSilverType ? std::string("silver")
                                                     : numbered("item_%d", stage);
    return weightedDraw(kMultiplierTable, kMultipliers, column);
}

std::vector<int> DrawLuckyScene::prizeStrip(int shown, int reserved, bool first) {
    return strip(kPrizes, shown, reserved, first);
}

std::vector<int> DrawLuckyScene::numberStrip(int shown, int reserved, bool first) {
    return strip(kMultipliers, shown, reserved, first);
}

// A type other than gold's or silver's must be the id of a prop the profile knows, because the
// result of getProp() is used directly.
std::string DrawLuckyScene::prizeIcon(int record) {
    const int type = field(kPrizeTable, record, "type");
    if (type == kGoldType) return "daojutubiao/choujiang18.png";
    if (type == kSilverType) return "daojutubiao/choujiang15.png";
    return SAdminister::getInstance()->getProp(type)->getIcon();
}

// Stored free draws do not count in the popup; there hasFreePull() can be true only through a won
// chance.
bool DrawLuckyScene::isfree() const {
    return !isPopup() && engine::KeyValueStore::getInstance().getIntegerForKey("free", 0) > 0;
}

// A negative n spends draws; the stored count stops at 0.
void DrawLuckyScene::add_free(int n) {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setIntegerForKey("free", std::max(0, store.getIntegerForKey("free", 0) + n));
}

void DrawLuckyScene::init_free() {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (store.getIntegerForKey("initfree", 0) == 1) return;
    // The gift and its mark go into one batch, so that the gift is not kept without the mark and
    // given again.
    engine::KeyValueStore::Batch together;
    add_free(1);
    store.setIntegerForKey("initfree", 1);
}

bool DrawLuckyScene::hasFreePull() const { return isfree() || SAdminister::getInstance()->getLotteryCount() > 0; }

// Free pulls leave pullNumber as it is, so the silver price is still on offer after them.
bool DrawLuckyScene::isSilverPull() const { return isPopup() && pullNumber == 1; }

bool DrawLuckyScene::init() {
    // A plain layer: the lucky draw carries no dialog name.
    if (!Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    UMClickAgent::onEvent("luckdrawcount", SXmlManage::wordText("dakaichoujiang"));
    for (const char* path : {kPrizeTable, kMultiplierTable, kPriceTable}) table(path);
    // Every touch is the dialog's while it is open.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    layout = engine::ui::LayoutReader::getInstance().widgetFromJsonFile(kLayoutFile);
    // Reported as success: the dialog enters the scene bare, and onEnter() logs the reason and
    // removes it.
    if (!layout) return true;
    addChild(layout);
    machine = seek(layout, "Image_4_0");
    prizeWindow = seek(layout, "Panel_Prize_type");
    numberWindow = seek(layout, "Panel_Prize_num");
    allLampsOut();
    // The idle chase; pull() runs the same tick at 0.03 s.
    schedule([this](float dt) { lampTick(dt); }, 0.15f, kLampKey);
    for (const char* name : {"Button_guanbi", "Button_choujiang"}) {
        if (Widget* button = seek(layout, name)) {
            button->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    goldLabel = dynamic_cast<engine::ui::TextAtlas*>(seek(layout, "AtlasLabel_jinbi"));
    silverLabel = dynamic_cast<engine::ui::TextAtlas*>(seek(layout, "AtlasLabel_yinbi"));
    SAdminister* profile = SAdminister::getInstance();
    // The shown amounts are kept apart from the purse so that countTick() can run them up to it
    // after a win.
    shownGold = profile->getTotalGold();
    shownSilver = profile->getTotalSilver();
    updateGold();
    if (silverLabel) silverLabel->setString(std::to_string(shownSilver));
    bag = seek(layout, "Image_beibao");
    if (bag) bag->setVisible(false);
    // Outside the popup the count starts at 2: the first paid pull costs the second price, and
    // after it pull 3 already draws from stage 2.
    pullNumber = isPopup() ? 1 : 2;
    // Has to come before showPrice(), which shows the free panel if this grants a draw.
    if (!isPopup()) init_free();
    showPrice();
    if (prizeWindow) {
        // A bare node carries the whole strip, so a spin moves one node and not each icon.
        prizeReel = engine::Node::create();
        prizeWindow->addChild(prizeReel);
    }
    if (numberWindow) {
        numberReel = engine::Node::create();
        numberWindow->addChild(numberReel);
    }
    if (Widget* place = seek(layout, "yaogan"); place && machine) {
        // The widget serves just to mark the place where the armature goes.
        place->setVisible(false);
        lever = engine::Armature::create("yaogan");
        if (lever) {
            // The lever stands in the pose its pull starts from.
            lever->getAnimation()->play("Animation1", engine::ArmatureAnimation::kPlayOnce);
            lever->getAnimation()->stop();
            lever->setPosition(place->getPosition());
            machine->addChild(lever, 2);
        }
    }
    // The prize comes first, as the multiplier's column depends on prizeKind. Both need pullNumber
    // for the stage and the reel nodes to build their strips on.
    reservation();
    reservation_num();
    return true;
}

void DrawLuckyScene::onEnter() {
    MenuLayer::onEnter();
    s_open = this;
    if (!layout) {
        engine::logOnce("draw-layout", std::string("DrawLuckyScene: ") + kLayoutFile + " cannot be read");
        leaving = true;
        // The removal waits for the scheduler, because the node is still in the middle of entering
        // here.
        scheduleOnce([this](float) { removeFromParent(); }, 0, "DrawLuckyScene::gone");
        return;
    }
    if (Widget* pop = seek(layout, "Panel_suofang")) {
        // The machine stands in the middle of the window, where the prize presentation starts.
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        pop->setPosition(pop->getParent()->convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
        // Grows from a tenth of its size; close() shrinks it back to the same.
        pop->setScale(0.1f);
        pop->runAction(engine::EaseBounceOut::create(engine::ScaleTo::create(0.5, 1.0f)));
    }
    // A won chance is taken by the pull it gives, not by opening the draw.
    if (MapScene::_oneself) MapScene::_oneself->updateLottery();
}

void DrawLuckyScene::onExit() {
    if (s_open == this) s_open = nullptr;
    MenuLayer::onExit();
}

// Sets the label straight to the purse and leaves shownGold alone. It serves opening and paying; a
// win is counted up by countTick().
void DrawLuckyScene::updateGold() {
    if (goldLabel) goldLabel->setString(std::to_string(SAdminister::getInstance()->getTotalGold()));
}

// Exactly one of the three panels is on: a free pull goes before the silver price, and that before
// gold. The price goes into both labels, whichever is seen.
void DrawLuckyScene::showPrice() {
    if (!layout) return;
    const bool free = hasFreePull();
    setShown(layout, "Panel_mianfei", free);
    setShown(layout, "Panel_yinbi", !free && isSilverPull());
    setShown(layout, "Panel_jinbi", !free && !isSilverPull());
    const std::string price = std::to_string(priceOf(pullNumber));
    if (auto* label = priceLabel(layout, "Panel_jinbi")) label->setString(price);
    if (auto* label = priceLabel(layout, "Panel_yinbi")) label->setString(price);
}

void DrawLuckyScene::reservation() {
    prizeId = random_propid(stageOf(pullNumber));
    // The kind comes from the record number here, but addprop() goes by the "type" column. The
    // table must therefore keep gold and silver at these two records, or the amount would be drawn
    // from the wrong odds.
    prizeKind = prizeId == kGoldPrize ? kGoldType : prizeId == kSilverPrize ? kSilverType : kItemKind;
    buildPrizeStrip();
}

void DrawLuckyScene::reservation_num() {
    multiplierId = random_numid(prizeKind, stageOf(pullNumber));
    buildNumberStrip();
}

void DrawLuckyScene::buildPrizeStrip() {
    if (!prizeReel || !prizeWindow || prizeId < 1) return;
    prizeReel->removeAllChildren();
    const engine::Size size = prizeWindow->getContentSize();
    // lastPrizeId has to be up to date by now, as it becomes the entry standing in the window.
    const std::vector<int> entries = prizeStrip(lastPrizeId, prizeId, firstStrip);
    for (size_t j = 0; j < entries.size(); ++j) {
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(prizeIcon(entries[j]));
        // A missing picture leaves a gap; the others keep their places because the position comes
        // from j.
        if (!icon) continue;
        icon->setScale(kIconScale);
        // Entry 0 stands in the middle of the window and the rest are stacked above it, which is
        // why a spin moves the reel towards negative Y.
        icon->setPosition(size.width / 2, size.height / 2 + kStep * static_cast<float>(j));
        prizeReel->addChild(icon, 0, entries[j]);
    }
}

void DrawLuckyScene::buildNumberStrip() {
    if (!numberReel || !numberWindow || multiplierId < 1) return;
    numberReel->removeAllChildren();
    const engine::Size size = numberWindow->getContentSize();
    const std::vector<int> entries = numberStrip(lastMultiplierId, multiplierId, firstStrip);
    for (size_t j = 0; j < entries.size(); ++j) {
        // The atlas starts at '0' and ';' is 11 characters further on, so it draws the image's
        // twelfth cell in front of the digits.
        std::string text = ";" + std::to_string(field(kMultiplierTable, entries[j], "order"));
        // The smallest multiplier comes just after a hundredfold one.
        if (multiplierId == 1 && j + 2 == entries.size()) text = kNearMiss;
        engine::LabelAtlas* label = engine::LabelAtlas::create(text, "shuzhi/choujiangshuzi.png", 56, 60, '0');
        if (!label) continue;
        label->setAnchorPoint(Vec2(0.5f, 0));
        label->setScale(0.6f);
        label->setPosition(size.width / 2, size.height / 2 - 15 + kStep * static_cast<float>(j));
        numberReel->addChild(label, 0, entries[j]);
    }
}

void DrawLuckyScene::buttonEvent(engine::Ref* sender, int type) {
    // Acts on release, and ignores both buttons during a pull and once the dialog is closing.
    if (type != static_cast<int>(Widget::TouchEventType::ENDED) || busy || leaving) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    if (widget->getName() == "Button_choujiang") {
        pull();
    } else if (widget->getName() == "Button_guanbi") {
        MusicManage::playEffect("anjian");
        close();
    }
}

// Checks, pays and credits in one call, before a reel has moved. A dialog that goes away during
// the spin thus costs the player the show but not the prize.
void DrawLuckyScene::pull() {
    MusicManage::playEffect("laohuji");
    // A draw of 0 means a table is missing or has no weights; the pull ends here before anything
    // is paid.
    if (prizeId < 1 || multiplierId < 1) {
        engine::logOnce("draw-tables", "DrawLuckyScene: the prize tables give nothing to draw; no pull is made");
        return;
    }
    SAdminister* profile = SAdminister::getInstance();
    const int price = priceOf(pullNumber);
    const bool silver = isSilverPull();
    // Price, currency and free state are read once up front, because paying below changes what all
    // three would answer.
    const bool free = hasFreePull();
    if (!free && (silver ? profile->getTotalSilver() < price : profile->getTotalGold() < price)) {
        if (silver) {
            MenuMessage::toHint(3, this);
        } else {
            GameTools::noGoldHint(this);
        }
        return;
    }
    MusicManage::playEffect("laohu");
    UMClickAgent::onEvent("luckdrawcount", TextFormat::fill(SXmlManage::wordText("dianjichoujiang"), {pullNumber}));
    schedule([this](float dt) { lampTick(dt); }, 0.03f, kLampKey);
    // Must be cleared before a reel stops, so that the next strips start with the record just
    // landed on.
    firstStrip = false;
    setButtonsLive(false);
    busy = true;
    if (lever) lever->getAnimation()->play("Animation1", engine::ArmatureAnimation::kPlayOnce);
    // The stronger brake brings the number reel into its last stretch at a lower speed, so that
    // ending takes longer.
    numberBrake = GameTools::random(0, 100) < 51 ? 1.33f : 1.3f;
    prizeSpinning = numberSpinning = true;
    prizeY = numberY = prizeSpeed = numberSpeed = 0;
    schedule([this](float dt) { reelTick(dt); }, 0.02f, kReelKey);
    {
        // What the pull costs and what it wins are kept together.
        engine::KeyValueStore::Batch together;
        if (free) {
            // A stored free draw first; a won chance gives its one pull when none is left.
            if (isfree()) {
                add_free(-1);
            } else {
                profile->changeLottery(-1);
            }
            if (MapScene::_oneself) MapScene::_oneself->updateLottery();
        } else {
            if (silver) {
                profile->changeSilver(-price);
                shownSilver = profile->getTotalSilver();
                if (silverLabel) silverLabel->setString(std::to_string(shownSilver));
                UMClickAgent::onEvent("gamebuy", TextFormat::fill(SXmlManage::wordText("huafeichoujiangcs"), {0}));
            } else {
                profile->changeGold(-price);
                updateGold();
                UMClickAgent::onEvent("gamebuy", TextFormat::fill(SXmlManage::wordText("huafeichoujiangcs"), {price}));
            }
            UMClickAgent::OnFirstEvent("gamebuy2", "huafeichoujiangrs");
            if (MapScene::_oneself) MapScene::_oneself->updateGold();
            // Only a paid pull moves on to the next price and stage. The stage takes effect with
            // the draws made when the reels stop.
            ++pullNumber;
        }
        showPrice();
        // stopPrizeReel() overwrites prizeId with the next draw before the prize is presented, so
        // the won record is kept here.
        wonPrize = prizeId;
        addprop(prizeId, multiplierId);
    }
}

// Credits the win while the reels have yet to turn. The amount is the multiplier record's "order"
// value; the prize's "num" goes into the event alone.
void DrawLuckyScene::addprop(int prize, int multiplier) {
    SXml* prizes = table(kPrizeTable);
    if (!prizes || !prizes->dictionaryForKey(prize)) return;
    UMClickAgent::onEvent("luckdraw", TextFormat::fill("%s_%d", {prizes->getStringFoyID(prize, "name", ""),
                                                                 prizes->getIntFoyID(prize, "num", 0)}));
    SAdminister* profile = SAdminister::getInstance();
    // Taken after paying and before the win is added: this is where countTick() starts counting
    // from.
    shownGold = profile->getTotalGold();
    shownSilver = profile->getTotalSilver();
    amount = std::max(0, field(kMultiplierTable, multiplier, "order"));
    const int type = prizes->getIntFoyID(prize, "type", 0);
    if (type == kGoldType) {
        profile->changeGold(amount);
    } else if (type == kSilverType) {
        profile->changeSilver(amount);
    } else {
        profile->getProp(type)->changeNum(amount);
    }
}

// Moves each reel by its speed per tick, whatever time has passed, and picks the phase by
// position: speed up, cruise, brake, creep, stop. The prize reel has far less to travel and stops
// first, which stopNumberReel() relies on.
void DrawLuckyScene::reelTick(float) {
    if (prizeSpinning) {
        // The first tick moves nothing and lifts the speed to the floor of 2. Then 73 steps
        // gaining 0.5 each reach -1460, and the reel cruises at 38.5 a tick.
        if (prizeY >= -1440) {
            prizeY -= prizeSpeed;
            prizeSpeed += 0.5f;
        } else if (prizeY >= -2520) {
            prizeY -= prizeSpeed;
        } else if (prizeY >= -3960) {
            prizeY -= prizeSpeed;
            prizeSpeed -= 0.51f;
        } else if (prizeY >= kPrizeEnd) {
            prizeY -= prizeSpeed;
            prizeSpeed -= 0.15f;
        } else {
            stopPrizeReel();
        }
        prizeSpeed = std::max(prizeSpeed, kMinSpeed);
        if (prizeSpinning && prizeReel) prizeReel->setPositionY(prizeY);
    }
    if (numberSpinning) {
        if (numberY >= -1440) {
            numberY -= numberSpeed;
            numberSpeed += 1.1f;
        } else if (numberY >= -10080) {
            numberY -= numberSpeed;
        } else if (numberY >= -11340) {
            numberY -= numberSpeed;
            numberSpeed -= numberBrake;
        } else if (numberY >= kNumberEnd) {
            numberY -= numberSpeed;
            numberSpeed -= 0.15f;
        } else {
            stopNumberReel();
        }
        numberSpeed = std::max(numberSpeed, kMinSpeed);
        if (numberSpinning && numberReel) numberReel->setPositionY(numberY);
    }
    // The tick goes on until the slower reel has stopped too.
    if (!prizeSpinning && !numberSpinning) unschedule(kReelKey);
}

// Puts the reel back to 0 and rebuilds it. The new strip begins with the prize just landed on, so
// the window shows the same picture; for this lastPrizeId has to be set before reservation().
void DrawLuckyScene::stopPrizeReel() {
    prizeSpinning = false;
    prizeY = prizeSpeed = 0;
    if (prizeReel) {
        prizeReel->removeAllChildren();
        prizeReel->setPosition(0, 0);
    }
    lastPrizeId = prizeId;
    reservation();
}

// The prize reel must have stopped by now: reservation_num() chooses its column by the prizeKind
// of the next prize, which stopPrizeReel() has drawn.
void DrawLuckyScene::stopNumberReel() {
    numberSpinning = false;
    numberY = numberSpeed = 0;
    if (numberReel) {
        numberReel->removeAllChildren();
        numberReel->setPosition(0, 0);
    }
    endPull();
    lastMultiplierId = multiplierId;
    reservation_num();
}

void DrawLuckyScene::setLamp(int ring, int index, bool lit) {
    Widget* panel = seek(layout, numbered("Panel_deng%d", ring));
    // The index wraps both ways: -1 becomes kLamps - 1 and kLamps becomes 0.
    if (Widget* light = seek(panel, numbered("Image_flash_1_%d", (index % kLamps + kLamps) % kLamps))) {
        light->setVisible(lit);
    }
}

void DrawLuckyScene::allLampsOut() {
    for (int ring = 1; ring <= 3; ++ring) {
        for (int i = 0; i < kLamps; ++i) setLamp(ring, i, false);
    }
}

// Steps backwards by one lamp, each ring one place ahead of the ring before. From lamp 0 it goes
// to kLamps - 1, and the rings light kLamps - 1, 0 and 1.
void DrawLuckyScene::lampTick(float) {
    for (int ring = 1; ring <= 3; ++ring) setLamp(ring, lamp + ring - 1, false);
    lamp = lamp == 0 ? kLamps - 1 : lamp - 1;
    for (int ring = 1; ring <= 3; ++ring) setLamp(ring, lamp + ring - 1, true);
}

// The first tick just makes sure the rings are on. Later ones flip every lamp of rings 1 and 2; as
// endPull() has put them all out, they blink in step, while ring 3 stays dark.
void DrawLuckyScene::blinkTick(float) {
    if (!blinkStarted) {
        blinkStarted = true;
        setShown(layout, "Panel_deng1", true);
        setShown(layout, "Panel_deng2", true);
        return;
    }
    for (int ring = 1; ring <= 2; ++ring) {
        Widget* panel = seek(layout, numbered("Panel_deng%d", ring));
        for (int i = 0; i < kLamps; ++i) {
            if (Widget* light = seek(panel, numbered("Image_flash_1_%d", i))) light->setVisible(!light->isVisible());
        }
    }
}

void DrawLuckyScene::endPull() {
    unschedule(kLampKey);
    allLampsOut();
    for (const char* ring : {"Panel_deng1", "Panel_deng2", "Panel_deng3"}) setShown(layout, ring, true);
    blinkStarted = false;
    schedule([this](float dt) { blinkTick(dt); }, 0.15f, kBlinkKey);
    // Gives the blinking 1.5 s before the prize comes up.
    scheduleOnce([this](float) { presentPrize(); }, 1.5f, kPresentKey);
}

void DrawLuckyScene::presentPrize() {
    unschedule(kBlinkKey);
    allLampsOut();
    schedule([this](float dt) { lampTick(dt); }, 0.15f, kLampKey);
    MusicManage::playEffect("choujiang");
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const Vec2 start(win.width * 23 / 64, win.height * 285 / 533);
    const Vec2 shown(win.width / 2, win.height * 3 / 4);
    engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 100));
    addChild(shade, kShadeZ);
    if (engine::Sprite* glow = engine::Sprite::create("choujiang11.png")) {
        glow->setPosition(start);
        glow->setScale(0.1f);
        shade->addChild(glow, 1);
        // 1800 degrees in 20 s is a quarter turn a second. It would run for ever; the sequence
        // below ends it by removing the glow after 0.3 + 1 s.
        glow->runAction(engine::RepeatForever::create(engine::RotateBy::create(20, 1800)));
        glow->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(0.3, 1.0f), engine::MoveTo::create(0.3, shown)),
            engine::DelayTime::create(1), engine::RemoveSelf::create()));
    }
    const int type = field(kPrizeTable, wonPrize, "type");
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(prizeIcon(wonPrize))) {
        icon->setPosition(start);
        icon->setScale(0.1f);
        shade->addChild(icon, 2);
        icon->runAction(engine::Spawn::create(engine::ScaleTo::create(0.3, 1.5f), engine::MoveTo::create(0.3, shown)));
    }
    // After a second on show the shade goes and the prize flies home from where it was shown.
    scheduleOnce(
        [this, shade, type](float) {
            // The shade takes the big icon with it, and prizeHome() puts a new one in the same
            // place. The captured pointer holds until then, as the buttons are dead and nothing
            // else removes the shade.
            shade->removeFromParent();
            prizeHome(type);
        },
        1.3f, kHomeKey);
}

void DrawLuckyScene::prizeHome(int type) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Node* target = type == kGoldType     ? static_cast<engine::Node*>(goldLabel)
                           : type == kSilverType ? static_cast<engine::Node*>(silverLabel)
                                                 : static_cast<engine::Node*>(bag);
    if (target == bag && bag) bag->setVisible(true);
    // Runs when the prize lands. Besides the bag's bounce it starts the counting and frees the
    // buttons.
    auto settle = engine::CallFunc::create([this, type] {
        if (bag) {
            bag->runAction(engine::Sequence::create(engine::EaseSineOut::create(engine::ScaleTo::create(0.1, 1.3f)),
                                                    engine::EaseSineIn::create(engine::ScaleTo::create(0.2, 1.0f))));
        }
        runAction(engine::Sequence::create(engine::DelayTime::create(0.1), engine::CallFunc::create([this, type] {
                                               if (type == kGoldType || type == kSilverType) {
                                                   // One unit a tick would take 0.6 s in all: 30 coins
                                                   // give a tick every 0.02 s. The floor of 1 keeps an
                                                   // amount of 0 from dividing by zero.
                                                   const float interval =
                                                       0.6f / static_cast<float>(std::max(1, amount));
                                                   schedule([this](float dt) { countTick(dt); }, interval, kCountKey);
                                               } else if (bag) {
                                                   bag->setVisible(false);
                                               }
                                               // The one place that ends a pull, so every way
                                               // through prizeHome() has to run settle.
                                               busy = false;
                                               setButtonsLive(true);
                                           })));
    });
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(prizeIcon(wonPrize));
    // With no picture or nowhere to fly to, the flight is skipped but settle still runs; otherwise
    // the buttons would stay dead.
    if (!icon || !target) {
        runAction(settle);
        return;
    }
    icon->setPosition(win.width / 2, win.height * 3 / 4);
    icon->setScale(1.5f);
    addChild(icon, kPrizeZ);
    // Labels are met at their own origin, the bag at its centre. The point goes through world
    // space because the icon is a child of the dialog.
    const Vec2 home = convertToNodeSpace(
        type == kGoldType || type == kSilverType ? target->convertToWorldSpace(Vec2::ZERO) : worldCentre(target));
    // RemoveSelf comes last, since removing the icon ends its actions and settle would not run
    // after it.
    icon->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.5, 0.1f),
                              engine::EaseExponentialOut::create(engine::MoveTo::create(0.5, home))),
        settle, engine::RemoveSelf::create()));
}

// Reads the purse anew at each tick and moves the shown amounts towards it, so it ends on the true
// values. The timer stops once both agree.
void DrawLuckyScene::countTick(float) {
    SAdminister* profile = SAdminister::getInstance();
    const int gold = profile->getTotalGold();
    const int silver = profile->getTotalSilver();
    if (shownGold > gold) {
        --shownGold;
    } else if (shownGold < gold) {
        // Steps of 11 while more than 100 are left, then ones: a gap of 105 goes to 94 and on down
        // by 1.
        shownGold = std::min(gold, shownGold + (gold - shownGold <= 100 ? 1 : 11));
    }
    if (shownSilver > silver) {
        --shownSilver;
    } else if (shownSilver < silver) {
        const int gap = silver - shownSilver;
        // Silver's step grows with the gap: 250 left gives a step of 26, the 224 after it one of
        // 23.
        shownSilver = std::min(silver, shownSilver + (gap <= 100 ? 1 : gap / 10 + 1));
    }
    if (goldLabel) goldLabel->setString(std::to_string(shownGold));
    if (silverLabel) silverLabel->setString(std::to_string(shownSilver));
    if (shownGold == gold && shownSilver == silver) {
        if (MapScene::_oneself) MapScene::_oneself->updateGold();
        unschedule(kCountKey);
    }
}

void DrawLuckyScene::setButtonsLive(bool live) {
    for (const char* name : {"Button_guanbi", "Button_choujiang"}) {
        if (Widget* button = seek(layout, name)) button->setTouchEnabled(live);
    }
}

void DrawLuckyScene::close() {
    // Set first, so that further presses during the shrinking are ignored.
    leaving = true;
    // Stops the timers, the count among them. Actions are not timers, so the shrinking below still
    // runs.
    unscheduleAllCallbacks();
    // The counters may not have run to the end: the map shows the purse as it is.
    if (MapScene::_oneself) MapScene::_oneself->updateGold();
    auto* gone = engine::CallFunc::create([this] { removeFromParent(); });
    if (Widget* pop = seek(layout, "Panel_suofang")) {
        // The dialog leaves the scene once it has shrunk; without the panel it goes as soon as the
        // action runs.
        pop->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2, 0.1f), gone));
    } else {
        runAction(gone);
    }
}
