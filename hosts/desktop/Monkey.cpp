// The random-input exerciser.
#include "hosts/desktop/Monkey.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/app/BeginScene.h"
#include "game/app/LoadingScene.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/props/Prop.h"
#include "game/screens/BagScene.h"
#include "game/screens/BuyPropScene.h"
#include "game/screens/DrawLuckyScene.h"
#include "game/screens/EnargyMaxScene.h"
#include "game/screens/EnargyShopScene.h"
#include "game/screens/MapScene.h"
#include "game/screens/OverflowScene.h"
#include "game/screens/RewardScene.h"
#include "game/screens/SetScene.h"
#include "game/screens/ShopScene.h"
#include "game/screens/SignScene.h"
#include "game/screens/StartLevelScene.h"
#include "hosts/desktop/script/NodeFinder.h"

namespace host {

namespace {
// How long a board may keep the next swipe out after one, in frames (slides, merges, the after-
// move checks and a scroll all fit well inside).
constexpr int kTouchLockFrames = 240;
// How long a relaunched game may take to show its title, and then the endless game (loading
// screens and fades included), and a stuck board's end.
constexpr int kRelaunchFrames = 1500;
constexpr int kStuckBoardFrames = 300;
// When a dialog opens on a game, one life in two ends within this many frames: long enough for a
// result's count-up or a revive's clean-up.
constexpr int kDialogEndFrames = 180;
// How long a life to end at a write waits for it.
constexpr int kLongestWriteWait = 600;
// The tags of the dialogs on a game: the pause menu, the revive offer, the result.
constexpr int kPauseTag = 1;
constexpr int kReviveTag = 2;
constexpr int kResultTag = 3;

void collectButtons(engine::Node* node, std::vector<engine::ui::Widget*>& out) {
    if (!node->isVisible()) return;
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node)) {
        if (widget->isTouchEnabled() && widget->isEnabled() && widget->getContentSize().width > 0 &&
            widget->getContentSize().width < 700) {
            out.push_back(widget);
        }
    }
    for (engine::Node* child : node->getChildren()) collectButtons(child, out);
}

// The first life plays the seed's own stream, as a run without relaunches does.
std::mt19937 lifeRandom(uint32_t seed, int life) {
    if (life == 0) return std::mt19937(seed);
    std::seed_seq mixed{seed, static_cast<uint32_t>(life)};
    return std::mt19937(mixed);
}

bool titleShown() {
    return BeginScene::beginScene && BeginScene::beginScene->isRunning() &&
           !engine::Director::getInstance()->isInTransition();
}

// Which of the map's dialogs a node is (its place in Visits::kMetaDialogNames), or -1.
int metaDialogKind(engine::Node* node) {
    if (dynamic_cast<SignScene*>(node)) return 0;
    if (dynamic_cast<RewardScene*>(node)) return 1;
    if (dynamic_cast<ShopScene*>(node)) return 2;
    if (dynamic_cast<BuyPropScene*>(node)) return 3;
    if (dynamic_cast<BagScene*>(node)) return 4;
    if (dynamic_cast<SetScene*>(node)) return 5;
    if (dynamic_cast<EnargyShopScene*>(node)) return 6;
    if (dynamic_cast<EnargyMaxScene*>(node)) return 7;
    if (dynamic_cast<DrawLuckyScene*>(node)) return 8;
    if (dynamic_cast<OverflowScene*>(node)) return 9;
    if (dynamic_cast<StartLevelScene*>(node)) return 10;
    return -1;
}

// The front-most of the map's dialogs open on `parent` or on one of its dialogs, or null.
engine::Node* frontMetaDialogNode(engine::Node* parent) {
    engine::Node* front = nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (metaDialogKind(child) < 0) continue;
        engine::Node* inner = frontMetaDialogNode(child);
        front = inner ? inner : child;
    }
    return front;
}

int frontMetaDialog(engine::Node* parent) {
    engine::Node* front = frontMetaDialogNode(parent);
    return front ? metaDialogKind(front) : -1;
}

GameLayer* endlessShown() {
    GameLayer* game = GameLayer::getGameLayer();
    if (!game || !game->isRunning() || game->getGameMode() != kModeEndless || game->getGameState() < 1) return nullptr;
    return engine::Director::getInstance()->isInTransition() ? nullptr : game;
}
}  // namespace

const char* const Monkey::Visits::kMetaDialogNames[kMetaDialogs] = {
    "sign-in", "level award", "shop", "purchase", "bag", "settings", "energy shop", "energy cap",
    "lucky draw", "discount offer", "start"};

void Monkey::Visits::add(const Visits& other) {
    title += other.title;
    map += other.map;
    loading += other.loading;
    game += other.game;
    campaign += other.campaign;
    dialog += other.dialog;
    for (int i = 0; i < kMetaDialogs; ++i) meta[i] += other.meta[i];
}

std::string Monkey::Visits::describe() const {
    std::string text = "title " + std::to_string(title) + ", map " + std::to_string(map) + ", loading " +
                       std::to_string(loading) + ", game " + std::to_string(game) + " (on a campaign level " +
                       std::to_string(campaign) + ", with a dialog open " + std::to_string(dialog) +
                       "); the map's dialogs:";
    for (int i = 0; i < kMetaDialogs; ++i) {
        text += std::string(i ? ", " : " ") + kMetaDialogNames[i] + " " + std::to_string(meta[i]);
    }
    return text;
}

Monkey::Monkey(engine::Application& app, uint32_t seed, int life, std::function<long(long most)> step)
    : _app(app), _random(lifeRandom(seed, life)), _step(std::move(step)), _seed(seed) {}

Monkey::~Monkey() {
    if (_endWrite) engine::KeyValueStore::getInstance().setWriteHook(nullptr);
}

void Monkey::endLifeAt(long event, int frame) {
    _endEvent = event;
    _endFrame = frame;
}

void Monkey::endLifeAtWrite(long event, int write) {
    _endEvent = event;
    _endWrite = write;
}

void Monkey::onWrite() {
    if (_detached || !_lastShown || --_writesLeft > 0) return;
    engine::KeyValueStore::getInstance().detachFromFile();
    _detached = true;
}

void Monkey::frames(int n) {
    for (long left = n; left > 0 && !_ended;) left -= stepFrame(left);
}

long Monkey::stepFrame(long most) {
    if (_ended) return 1;
    // A life that ends at a frame ends there, joined frames or not.
    if (_endAtFrame) most = std::min(most, std::max(1L, *_endAtFrame - _frames));
    const long ran = std::max(1L, _step(most));
    _frames += ran;
    observe();
    if (_detached) {
        end(false);
        return ran;
    }
    if (_lastShown) {
        _lastShown = _seen;
        _lastShown->captureProfile();
    }
    if (_quitAsked && _quitAsked()) {
        end(true);
    } else if (_endAtFrame && _frames >= *_endAtFrame) {
        end(false);
    }
    return ran;
}

void Monkey::endBy(long frame) {
    if (!_endAtFrame || frame < *_endAtFrame) _endAtFrame = frame;
}

void Monkey::end(bool byQuit) {
    _ended = true;
    _endedByQuit = byQuit;
    _seen.captureProfile();
}

// What the endless game will show when it is opened again: the board the rules hold (a swipe is
// kept from the moment it is decided, before its slides are shown), a new game once the result is
// up, and either while the player is leaving it (for a new game, or to the title with the board kept).
void Monkey::observe() {
    engine::Director* director = engine::Director::getInstance();
    GameLayer* game = GameLayer::getGameLayer();
    // The pause menu keeps nothing; the revive offer, the result and the like do.
    const bool dialog =
        game && game->isRunning() &&
        ((game->openDialog && game->openDialog->getTag() != kPauseTag) || game->getChildByTag(kResultTag));
    if (_quitAsked && dialog && !_dialogShown && std::uniform_int_distribution<int>(0, 1)(_random) == 0) {
        endBy(_frames + std::uniform_int_distribution<int>(0, kDialogEndFrames)(_random));
    }
    _dialogShown = dialog;
    auto* transition = dynamic_cast<engine::TransitionScene*>(director->getRunningScene());
    if (transition && game && game->getGameMode() == kModeEndless && transition->getOutScene() &&
        transition->getOutScene() == game->getScene()) {
        if (_seen.endless == SeenState::Endless::Board) _seen.endless = SeenState::Endless::BoardOrNewGame;
        return;
    }
    if (GameLayer* endless = endlessShown()) {
        if (endless->getChildByTag(kResultTag)) {
            _seen.endless = SeenState::Endless::NewGame;
        } else if (_seen.captureEndless()) {
            _seen.endless = SeenState::Endless::Board;
        }
        return;
    }
    // Only the pause menu's way out leads anywhere but a new endless game, and it keeps the board.
    const bool campaignShown =
        game && game->isRunning() && game->getGameMode() == kModeCampaign && !director->isInTransition();
    if ((titleShown() || campaignShown) && _seen.endless == SeenState::Endless::BoardOrNewGame) {
        _seen.endless = SeenState::Endless::Board;
    }
}

bool Monkey::waitFor(const std::function<bool()>& shown, int limit) {
    for (long waited = 0; waited < limit && !_ended;) {
        if (shown()) return true;
        waited += stepFrame(limit - waited);
    }
    return shown();
}

Monkey::Outcome Monkey::run(long first, long until, std::string& failure) {
    for (long i = first; i < until; ++i) {
        _event = i;
        _eventStart = _frames;
        if (_endEvent && i == *_endEvent && _endWrite) {
            _writesLeft = *_endWrite;
            _lastShown = _seen;
            _lastShown->captureProfile();
            engine::KeyValueStore::getInstance().setWriteHook([this] { onWrite(); });
            // A screen that writes nothing (a campaign level) is left between two frames instead.
            endBy(_frames + kLongestWriteWait);
        } else if (_endEvent && i == *_endEvent) {
            endBy(_frames + _endFrame);
        }
        if (_endAtFrame && _frames >= *_endAtFrame) end(false);
        if (_ended) return Outcome::Ended;
        playOne(i);
        std::string problem = _ended ? "" : check();
        if (problem.empty()) problem = checkTouchLockReleases();
        if (_ended) return Outcome::Ended;
        if (!problem.empty()) {
            failure = "seed " + std::to_string(_seed) + ", event " + std::to_string(i) + ": " + problem;
            return Outcome::Failed;
        }
    }
    return Outcome::Finished;
}

std::string Monkey::checkRelaunch(const SeenState& before, const std::optional<SeenState>& orBefore) {
    engine::Director* director = engine::Director::getInstance();
    engine::Node* endlessButton = nullptr;
    const bool titleUp = waitFor(
        [&] {
            endlessButton = titleShown() ? findNodeByName(director->getRunningScene(), "kaishi1", true) : nullptr;
            return endlessButton != nullptr;
        },
        kRelaunchFrames);
    if (!titleUp) return "the title with its Endless button did not come back";
    SeenState now;
    now.captureProfile();
    const bool endlessSeen =
        before.endless != SeenState::Endless::Unknown || (orBefore && orBefore->endless != SeenState::Endless::Unknown);
    if (endlessSeen) {
        tap(centreOf(endlessButton));
        if (!waitFor([] { return endlessShown() != nullptr; }, kRelaunchFrames)) {
            return "the endless game did not open from the title";
        }
        now.captureEndless();
    }
    // What differs from one thing seen, in words; empty when all of it came back.
    auto differences = [&now](const SeenState& seen) {
        std::string found = seen.profileDifference(now);
        const std::string endless = seen.endlessDifference(now);
        if (!endless.empty()) found += (found.empty() ? "" : "; ") + endless;
        return found;
    };
    std::string problem = differences(before);
    if (!problem.empty() && orBefore) {
        const std::string earlier = differences(*orBefore);
        if (earlier.empty()) {
            problem.clear();
            _seen = *orBefore;
        } else {
            problem += " (nor is it as it was before the frame of those writes: " + earlier + ")";
        }
    } else {
        _seen = before;
    }
    if (!problem.empty()) return problem;
    // The launch has refilled for the calendar: nothing is left uncounted.
    _seen.uncountedSeconds = 0;
    GameLayer* game = endlessShown();
    if (game && game->isOver()) {
        const bool ended = waitFor(
            [] {
                GameLayer* g = GameLayer::getGameLayer();
                return g && (g->getChildByTag(kReviveTag) || g->getChildByTag(kResultTag));
            },
            kStuckBoardFrames);
        if (!ended) return "the stuck endless board came back as a playable one, with no revive offer or result";
    }
    return "";
}

void Monkey::playOne(long) {
    engine::Director* director = engine::Director::getInstance();
    GameLayer* shown = GameLayer::getGameLayer();
    if (BeginScene::beginScene && BeginScene::beginScene->isRunning()) {
        ++_visits.title;
    } else if (MapScene::_oneself && MapScene::_oneself->isRunning()) {
        ++_visits.map;
        if (const int kind = frontMetaDialog(MapScene::_oneself); kind >= 0) ++_visits.meta[kind];
    } else if (shown && shown->isRunning()) {
        ++_visits.game;
        if (shown->getGameMode() == kModeCampaign) ++_visits.campaign;
        if (shown->openDialog || shown->getChildByTag(kResultTag)) ++_visits.dialog;
    } else {
        ++_visits.loading;
    }
    // On a board in play the player mostly swipes, so that games run on to their end; elsewhere taps lead.
    const bool playing = shown && shown->isRunning() && !shown->openDialog && !shown->getChildByTag(kResultTag) &&
                         shown->getGameState() == 1;
    // With one of the map's dialogs open the player mostly taps it (the back key only brings the
    // settings).
    const bool inMapDialog = MapScene::_oneself && MapScene::_oneself->isRunning() &&
                             frontMetaDialog(MapScene::_oneself) >= 0;
    const int taps = playing ? 15 : inMapDialog ? 80 : 45, swipes = playing ? 90 : 85, backs = playing ? 94 : 92,
              trips = playing ? 97 : 96;
    const int kind = std::uniform_int_distribution<int>(0, 99)(_random);
    // The map between its entry and unlock blocks every touch; its dialogs open once it is settled.
    const bool onMap = MapScene::_oneself && MapScene::_oneself->isRunning() &&
                       !MapScene::_oneself->getChildByTag(1000) && frontMetaDialog(MapScene::_oneself) < 0 &&
                       !engine::Director::getInstance()->isInTransition();
    if (BeginScene::beginScene && BeginScene::beginScene->isRunning() && kind < 2) {
        openCampaignLevel();
    } else if (onMap && kind < 4) {
        openMapDialog();
    } else if (kind < taps) {
        tapSomething();
    } else if (kind < swipes) {
        swipe();
    } else if (kind < backs) {
        director->getEventDispatcher()->queueKey(engine::KeyCode::Back, true);
        director->getEventDispatcher()->queueKey(engine::KeyCode::Back, false);
        frames(1);
    } else if (kind < trips) {
        if (_toBackground) {
            _toBackground();
        } else {
            _app.applicationDidEnterBackground();
        }
        director->getClock().advance(std::uniform_int_distribution<int>(1, 3600)(_random));
        if (_toForeground) {
            _toForeground();
        } else {
            _app.applicationWillEnterForeground();
        }
        // Coming back, the game refilled the energy for the whole calendar.
        _seen.uncountedSeconds = 0;
        frames(1);
    } else {
        const int before = GameTools::secondNow();
        director->getClock().advance(std::uniform_int_distribution<int>(1, 7200)(_random));
        _seen.uncountedSeconds += GameTools::secondNow() - before;
        frames(1);
    }
    frames(std::uniform_int_distribution<int>(1, 90)(_random));
}

// The title offers no way into the campaign yet, so the exerciser opens one of the catalogue's
// levels (or one past its end, which has no map) the way `--level` does.
void Monkey::openCampaignLevel() {
    const SXml* levels = SXmlManage::getInstance()->createXml("xml/level.xml");
    const int known = levels ? static_cast<int>(levels->size()) : 0;
    const int level = std::uniform_int_distribution<int>(1, std::min(known + 1, LevelManage::kMaxLevel))(_random);
    if (_openLevel) {
        _openLevel(level);
    } else {
        openLevel(level);
    }
    frames(1);
}

void Monkey::giveGold(int gold) { SAdminister::getInstance()->changeGold(gold); }

void Monkey::openLevel(int level) {
    LevelManage::getInstance()->setLevel(level);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kLevel)));
}

void Monkey::openMapDialog() {
    MapScene* map = MapScene::_oneself;
    SAdminister* profile = SAdminister::getInstance();
    // A purse for the dialog's prices, now and then.
    if (std::uniform_int_distribution<int>(0, 1)(_random) == 0) {
        profile->changeGold(std::uniform_int_distribution<int>(1, 200)(_random));
        profile->changeSilver(std::uniform_int_distribution<int>(1, 400)(_random));
        map->updateGold();
    }
    switch (std::uniform_int_distribution<int>(0, 5)(_random)) {
        case 0:
            // The energy counter's dialogs, as from level 16 on.
            if (profile->getEnargyMax() > 59) {
                if (EnargyShopScene* shop = EnargyShopScene::create()) {
                    shop->setMenuState(true);
                    map->addChild(shop, 1);
                }
            } else if (EnargyMaxScene* cap = EnargyMaxScene::create()) {
                map->addChild(cap, 1);
            }
            break;
        case 1:
            // A start that lacked energy.
            EnargyShopScene::showOnRunningLayer(false);
            break;
        case 2:
            // A chance won on a level, taken to the draw at once.
            profile->changeLottery(1);
            map->updateLottery();
            if (DrawLuckyScene* draw = DrawLuckyScene::create()) map->addChild(draw, 1);
            break;
        case 3:
            if (SignScene* sign = SignScene::create()) map->addChild(sign, 1);
            break;
        case 4: {
            // The offer of a level that has one.
            LevelManage* levels = LevelManage::getInstance();
            const SXml* table = SXmlManage::getInstance()->createXml("xml/level.xml");
            const int known = table ? static_cast<int>(table->size()) : 0;
            const int level = std::uniform_int_distribution<int>(1, std::max(1, known))(_random);
            if (!MapScene::isLevelAvailable(level)) break;
            levels->initLevel(level);
            if (levels->failProp > 0) OverflowScene::offer();
            break;
        }
        default:
            if (RewardScene* reward = RewardScene::create()) {
                reward->setProp(std::uniform_int_distribution<int>(0, 1)(_random) ? 1 : 0,
                                std::uniform_int_distribution<int>(1, 3)(_random));
                map->addChild(reward, 1);
            }
            break;
    }
    frames(1);
}

void Monkey::tapSomething() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    const engine::Size win = director->getWinSize();
    engine::Vec2 at(std::uniform_real_distribution<float>(0, win.width)(_random),
                    std::uniform_real_distribution<float>(0, win.height)(_random));
    GameLayer* game = GameLayer::getGameLayer();
    if (game && game->isRunning()) {
        // Now and then the player tops up the gold a purchase needs, so that props are bought and used.
        auto* buying = dynamic_cast<BuyPropScene*>(game->openDialog);
        if (buying && std::uniform_int_distribution<int>(0, 1)(_random) == 0) {
            const int gold = buying->getUnitPrice() * buying->getQuantity();
            if (_giveGold) {
                _giveGold(gold);
            } else {
                giveGold(gold);
            }
        }
    }
    const bool propArmed = game && game->isRunning() && (game->propState == 1 || game->propState >= 4);
    if (propArmed && std::uniform_int_distribution<int>(0, 1)(_random) == 0) {
        // An armed hammer, swap or refresh waits for a tile.
        const std::vector<Tiled*> tiles = game->getShowTiled();
        if (!tiles.empty()) {
            Tiled* tile = tiles[std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(_random)];
            at = tile->getParent()->convertToWorldSpace(tile->getPosition());
        }
    } else if (scene && std::uniform_int_distribution<int>(0, 3)(_random) > 0) {
        // With one of the map's dialogs open the player taps its buttons, not the map's behind it.
        engine::Node* dialog = MapScene::_oneself && MapScene::_oneself->isRunning()
                                   ? frontMetaDialogNode(MapScene::_oneself)
                                   : nullptr;
        std::vector<engine::ui::Widget*> buttons;
        collectButtons(dialog ? dialog : scene, buttons);
        if (!buttons.empty()) {
            at = centreOf(buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(_random)]);
        }
    }
    tap(at);
}

void Monkey::tap(const engine::Vec2& at) {
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    input->queueTouch(engine::TouchPhase::Began, at);
    frames(1);
    input->queueTouch(engine::TouchPhase::Ended, at);
    frames(1);
}

void Monkey::swipe() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size win = director->getWinSize();
    const engine::Vec2 from(win.width / 2 + std::uniform_real_distribution<float>(-150, 150)(_random),
                            win.height / 2 + std::uniform_real_distribution<float>(-200, 200)(_random));
    static const engine::Vec2 kDirections[] = {engine::Vec2(0, 200), engine::Vec2(0, -200), engine::Vec2(-200, 0),
                                               engine::Vec2(200, 0)};
    const engine::Vec2 to = from + kDirections[std::uniform_int_distribution<int>(0, 3)(_random)];
    engine::EventDispatcher* input = director->getEventDispatcher();
    input->queueTouch(engine::TouchPhase::Began, from);
    frames(1);
    input->queueTouch(engine::TouchPhase::Moved, (from + to) / 2);
    frames(1);
    input->queueTouch(engine::TouchPhase::Ended, to);
    frames(1);
}

std::string Monkey::check() const {
    if (SAdminister::hasInstance()) {
        SAdminister* profile = SAdminister::getInstance();
        if (profile->getTotalGold() < 0) return "gold below 0";
        if (profile->getTotalSilver() < 0) return "silver below 0";
        if (profile->getEnargy() < 0) return "energy below 0";
        if (profile->getLotteryCount() < 0) return "lucky-draw chances below 0";
        for (int id = 1; id <= 15; ++id) {
            if (profile->getProp(id)->getNum() < 0 || profile->getProp(id)->getTempNum() < 0) {
                return "prop " + std::to_string(id) + " counted below 0";
            }
        }
    }
    if (MapScene* map = MapScene::_oneself; map && map->isRunning()) {
        int open[Visits::kMetaDialogs] = {};
        for (engine::Node* child : map->getChildren()) {
            const int kind = metaDialogKind(child);
            if (kind >= 0 && ++open[kind] > 1) {
                return std::string("the map's ") + Visits::kMetaDialogNames[kind] + " dialog opened twice";
            }
        }
    }
    GameLayer* game = GameLayer::getGameLayer();
    if (!game || !game->isRunning()) return "";
    for (Floor* cell : game->grid) {
        if (!cell || !cell->Tiled) continue;
        if (cell->Tiled->Floor != cell) return "a cell's tile does not point back at its cell";
    }
    const bool atRest = !game->isTouchLocked() && game->getGameState() == 1;
    if (atRest) {
        for (Tiled* tile : game->getAllTiles()) {
            if (tile->isVisible() && !tile->IsEffect && (!tile->Floor || tile->Floor->Tiled != tile)) {
                return "a shown tile at rest stands on no cell";
            }
        }
    }
    // A hammer, swap or refresh is armed only while a copy is held (the freeze is spent as it runs).
    if (game->propState == 1 || game->propState >= 4) {
        Prop* armed = SAdminister::getInstance()->getProp(game->propState);
        if (armed->getNum() + armed->getTempNum() <= 0) {
            return "prop " + std::to_string(game->propState) + " armed without a copy";
        }
    }
    std::map<int, int> dialogs;
    for (engine::Node* child : game->getChildren()) {
        const int tag = child->getTag();
        // Dialogs are layers; a prop's icon in flight carries the prop's id as its tag.
        if (!dynamic_cast<engine::Layer*>(child)) continue;
        if (tag >= 1 && tag <= 8 && ++dialogs[tag] > 1) return "dialog " + std::to_string(tag) + " opened twice";
    }
    return "";
}

std::string Monkey::checkTouchLockReleases() {
    GameLayer* game = GameLayer::getGameLayer();
    if (!game || !game->isRunning()) return "";
    for (long waited = 0; waited < kTouchLockFrames;) {
        if (_ended || !game->isTouchLocked() || game->getGameState() != 1 || game->paused) return "";
        waited += stepFrame(kTouchLockFrames - waited);
    }
    return "the board kept its touch lock for " + std::to_string(kTouchLockFrames) + " frames";
}

}  // namespace host
