// What the tutorial's scenarios share: the board as levels, places of the board and the goal bar
// on the screen, taps on the shade as a player makes them, a level replayed, a win.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "game/app/BeginScene.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardState.h"
#include "game/board/GameLayer.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SXmlManage.h"
#include "game/guide/GuideLayer.h"
#include "game/guide/GuideManage.h"
#include "game/screens/WinScene.h"
#include "tests/support/game/GameDriver.h"
#include "tools/level-checker/LevelBot.h"

namespace guide_steps {

using Rows = std::vector<std::vector<int>>;

inline std::string word(const std::string& id) { return SXmlManage::wordText(id); }

// The levels of the live rows, top row first; 0 is an empty cell.
inline Rows levels(GameDriver& g) {
    const BoardState& b = g.game()->getBoard();
    Rows out;
    for (int i = b.endRow - 1; i >= b.firstRow; --i) {
        std::vector<int> row;
        for (int j = 0; j < b.cols; ++j) row.push_back(b.tile(i, j).present ? b.tile(i, j).level : 0);
        out.push_back(row);
    }
    return out;
}

// A later start with levels up to `maxLevel` open and none of them played: the player reached
// them on another device, say. Call after launch.
inline void freshProgress(int maxLevel) {
    GameTools::saveIntForKey("maxLevel", maxLevel);
    GameTools::saveIntForKey("loginCount", 1);
    LevelManage::getInstance()->init();
}

// Opens the level from the title as the host's --level does, without waiting for its board.
inline void BeginSceneLevel(int level) { BeginScene::startLevel = level; }

template <typename Dialog>
Dialog* dialogOn(engine::Node* parent) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren()) {
        if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    }
    return nullptr;
}

// A rectangle of the board panel, B(x, y) and size, on the screen.
inline engine::Rect boardRect(GameDriver& g, float x, float y, float w, float h) {
    engine::ui::Widget* panel = g.game()->getBoardPanel();
    const engine::Vec2 from = panel->convertToWorldSpace(engine::Vec2(x, y));
    const engine::Vec2 to = panel->convertToWorldSpace(engine::Vec2(x + w, y + h));
    return engine::Rect(from, engine::Size(to.x - from.x, to.y - from.y));
}

// Where a cell's centre is on the screen.
inline engine::Vec2 cellCentre(GameDriver& g, int row, int col) {
    Floor* cell = g.game()->getFloor(row, col);
    return cell->getParent()->convertToWorldSpace(cell->getPosition());
}

inline engine::Vec2 widgetCentre(GameDriver& g, const std::string& name) {
    engine::ui::Widget* w = engine::ui::Helper::seekWidgetByName(g.game()->getInterface(), name);
    if (!w) return engine::Vec2(-1, -1);
    return w->convertToWorldSpace(engine::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2));
}

// The centre of a prop's button on the screen.
inline engine::Vec2 propCentre(GameDriver& g, int id) {
    engine::ui::Widget* w = g.game()->getPropButton(id);
    if (!w) return engine::Vec2(-1, -1);
    return w->convertToWorldSpace(engine::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2));
}

// The opacity of the shade's dimming colour.
inline int dimmingAlpha(GuideLayer* shade) {
    engine::Node* dim = shade->getDimming();
    if (!dim) return -1;
    auto* colour = dynamic_cast<engine::LayerColor*>(dim);
    if (!colour && !dim->getChildren().empty()) colour = dynamic_cast<engine::LayerColor*>(dim->getChildren().front());
    return colour ? colour->getOpacity() : -1;
}

// No box, side box, pet, hand or shade of a guide is left on the game screen.
inline bool noGuideNodes(GameDriver& g) {
    for (engine::Node* child : g.game()->getChildren()) {
        if (dynamic_cast<GuideLayer*>(child)) return false;
        if (child->getName() == "Image_yindao" || child->getName() == "Image_tishi") return false;
        auto* armature = dynamic_cast<engine::Armature*>(child);
        if (armature &&
            (armature->getArmatureName() == "jiaoxueshoushi" || armature->getArmatureName() == "dchongwu")) {
            return false;
        }
    }
    GuideManage* guide = GuideManage::getInstance();
    return !guide->getBox() && !guide->getSideBox() && !guide->getShade() && !guide->getHand() && !guide->getPet() &&
           !guide->getPropHand();
}

// Waits for the shade to take taps again (half a second after its window changed), then taps it
// outside its window.
inline bool tapShade(GameDriver& g, engine::Vec2 at = engine::Vec2(20, 600)) {
    GuideLayer* shade = GuideManage::getInstance()->getShade();
    if (!shade) return false;
    if (!g.runUntil([&] { return shade->isTouchReady(); }, 60)) return false;
    if (shade->passes(at)) return false;
    g.driver().tap(at);
    g.driver().runFrames(2);
    return true;
}

// Waits for the guide to reach an index.
inline bool reaches(GameDriver& g, int index, int frames = 600) {
    return g.runUntil([&] { return GuideManage::getInstance()->getGuideIndex() == index; }, frames);
}

// The level is started again through the loading screen, as a retry does; true once the new
// board has begun.
inline bool replay(GameDriver& g, int level) {
    LevelManage::getInstance()->setLevel(level);
    engine::Director::getInstance()->replaceScene(LoadingScene::scene(LoadingScene::kLevel));
    // The board on screen goes first (a new one may take the same place in memory).
    if (!g.runUntil([&] { return !g.game() || !g.game()->isRunning(); }, 600)) return false;
    return g.runUntil([&] { return g.onLevel(level); }, 1500);
}

// Puts two 8s in the bottom row and swipes them together, then waits for the win dialog to
// settle: the level's goal is a 16.
inline bool winWithTwoEights(GameDriver& g, MoveDir dir = MOVE_LEFT) {
    BoardState b = g.game()->getBoard();
    for (CellState& cell : b.cells) cell.tile = TileState();
    for (int j = 0; j < 2; ++j) {
        TileState& t = b.tile(b.firstRow, j);
        t.present = true;
        t.level = 3;
    }
    g.game()->setBoard(b);
    g.swipe(dir);
    WinScene* won = nullptr;
    if (!g.runUntil([&] { return (won = dialogOn<WinScene>(g.game())) != nullptr; }, 900)) return false;
    return g.runUntil([&] { return won->isSettled(); }, 600);
}

// The board takes the next swipe: nothing moves, no effect holds the touches.
inline bool atRest(GameDriver& g) {
    GameLayer* game = g.game();
    return game->getGameState() != 1 || (!game->isTouchLocked() && !game->getChildByTag(1000));
}

// The level checker's bot plays on from here; true once the level is won and its dialog has
// settled.
inline bool botWins(GameDriver& g, int moves = 80) {
    LevelBot bot(g.game()->getBoard(), LevelBot::Options{}, 7);
    for (int i = 0; i < moves && g.game()->getGameState() == 1; ++i) {
        g.swipe(bot.choose(g.game()->getBoard()));
        g.runUntil([&] { return atRest(g); }, 240);
    }
    WinScene* won = nullptr;
    if (!g.runUntil([&] { return (won = dialogOn<WinScene>(g.game())) != nullptr; }, 900)) return false;
    return g.runUntil([&] { return won->isSettled(); }, 600);
}

}  // namespace guide_steps
