// The random-input exerciser.
#include "hosts/desktop/Monkey.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/Widget.h"
#include "game/app/BeginScene.h"
#include "game/app/LoadingScene.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "hosts/desktop/script/NodeFinder.h"

namespace host {

namespace {
// How long a board may keep the next swipe out after one, in frames (slides, merges, the after-
// move checks and a scroll all fit well inside).
constexpr int kTouchLockFrames = 240;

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
}  // namespace

Monkey::Monkey(engine::Application& app, uint32_t seed, std::function<long(long most)> step)
    : _app(app), _random(seed), _step(std::move(step)), _seed(seed) {}

void Monkey::frames(int n) {
    for (long left = n; left > 0;) left -= std::max(1L, _step(left));
}

bool Monkey::run(long events, std::string& failure) {
    for (long i = 0; i < events; ++i) {
        playOne(i);
        std::string problem = check();
        if (problem.empty()) problem = checkTouchLockReleases();
        if (!problem.empty()) {
            failure = "seed " + std::to_string(_seed) + ", event " + std::to_string(i) + ": " + problem;
            return false;
        }
    }
    return true;
}

std::string Monkey::screensVisited() const {
    return "title " + std::to_string(_onTitle) + ", loading " + std::to_string(_onLoading) + ", game " +
           std::to_string(_onGame) + " (on a campaign level " + std::to_string(_onCampaign) + ", with a dialog open " +
           std::to_string(_inDialog) + ")";
}

void Monkey::playOne(long) {
    engine::Director* director = engine::Director::getInstance();
    GameLayer* shown = GameLayer::getGameLayer();
    if (BeginScene::beginScene && BeginScene::beginScene->isRunning()) {
        ++_onTitle;
    } else if (shown && shown->isRunning()) {
        ++_onGame;
        if (shown->getGameMode() == 0) ++_onCampaign;
        if (shown->openDialog || shown->getChildByTag(3)) ++_inDialog;
    } else {
        ++_onLoading;
    }
    const int kind = std::uniform_int_distribution<int>(0, 99)(_random);
    if (BeginScene::beginScene && BeginScene::beginScene->isRunning() && kind < 2) {
        openCampaignLevel();
    } else if (kind < 45) {
        tapSomething();
    } else if (kind < 85) {
        swipe();
    } else if (kind < 92) {
        director->getEventDispatcher()->queueKey(engine::KeyCode::Back, true);
        director->getEventDispatcher()->queueKey(engine::KeyCode::Back, false);
        frames(1);
    } else if (kind < 96) {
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
        frames(1);
    } else {
        director->getClock().advance(std::uniform_int_distribution<int>(1, 7200)(_random));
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

void Monkey::openLevel(int level) {
    LevelManage::getInstance()->setLevel(level);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(1.0, LoadingScene::scene(LoadingScene::kLevel)));
}

void Monkey::tapSomething() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    const engine::Size win = director->getWinSize();
    engine::Vec2 at(std::uniform_real_distribution<float>(0, win.width)(_random),
                    std::uniform_real_distribution<float>(0, win.height)(_random));
    if (scene && std::uniform_int_distribution<int>(0, 3)(_random) > 0) {
        std::vector<engine::ui::Widget*> buttons;
        collectButtons(scene, buttons);
        if (!buttons.empty()) {
            at = centreOf(buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(_random)]);
        }
    }
    engine::EventDispatcher* input = director->getEventDispatcher();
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
    std::map<int, int> dialogs;
    for (engine::Node* child : game->getChildren()) {
        const int tag = child->getTag();
        if (tag >= 1 && tag <= 8 && ++dialogs[tag] > 1) return "dialog " + std::to_string(tag) + " opened twice";
    }
    return "";
}

std::string Monkey::checkTouchLockReleases() {
    GameLayer* game = GameLayer::getGameLayer();
    if (!game || !game->isRunning()) return "";
    for (long waited = 0; waited < kTouchLockFrames;) {
        if (!game->isTouchLocked() || game->getGameState() != 1 || game->paused) return "";
        waited += std::max(1L, _step(kTouchLockFrames - waited));
    }
    return "the board kept its touch lock for " + std::to_string(kTouchLockFrames) + " frames";
}

}  // namespace host
