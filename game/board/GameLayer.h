// The gameplay layer: the board of cells and tiles, the move-and-merge cycle, spawning, the score,
// the end of a game and the in-game dialogs. One per game scene; `getGameLayer()` gives it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/tilemap/TileMap.h"
#include "game/board/Floor.h"
#include "game/board/MoveDir.h"

class BigMonster;
class Monster;
class Tiled;

namespace engine {
class Armature;
class ClippingNode;
class DrawNode;
class Event;
class LayerColor;
class Ref;
class Touch;
namespace ui {
class Layout;
class TextAtlas;
class Widget;
}  // namespace ui
}  // namespace engine

class GameLayer : public engine::Layer {
public:
    static GameLayer* create();
    ~GameLayer() override;
    bool init() override;

    static GameLayer* getGameLayer() { return s_layer; }
    static void clearGameLayer() { s_layer = nullptr; }
    // The tile pool shared by every game: 16 tiles made once by the title's first load.
    static void initTileds();
    static void clearTileds();
    // Clears the saved endless game.
    static void reset_data();

    void onEnter() override;
    void onExit() override;
    // Removing the open dialog also lifts the pause it set.
    void removeChild(engine::Node* child, bool cleanup = true) override;

    // ---- set-up ----
    void initLevelGame();
    void initGameKuang();
    void initNormalGame();
    void gameInit();
    // False adds the full-window touch blocker (tag 1000); true removes it.
    void setTouchAll(bool enabled);
    void banner(bool shown);
    void setGamePause(bool p) { paused = p; }
    int getGameMode() const { return gameMode; }

    // ---- lookups ----
    Floor* getFloor(int row, int col) const;
    Floor* getFloorForDir(Floor* cell, int dir) const;
    Floor* getNextStation(Floor* cell, int dir) const;
    std::vector<Floor*> getAroundFloor(Floor* cell) const;
    std::vector<Floor*> getAroundFloorForRope(Floor* cell) const;
    std::vector<Floor*> getEmptyStations() const;
    std::vector<Tiled*> getShowTiled() const;
    Tiled* touchTiled(const engine::Vec2& point) const;
    Tiled* getStaticTiled();
    Tiled* getNewTiled();
    // Where cell (row, col) sits on the board panel.
    engine::Vec2 cellPosition(int row, int col) const;

    // ---- the move ----
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void moveAll(MoveDir dir);
    void moveOne(Floor* cell, MoveDir dir);
    void moveToNext(Floor* from, Floor* to);
    void moveCallback(Tiled* tile, Floor* cell);
    void combineWithNext(Tiled* mover, Tiled* target);
    // What a merge does around it: obstacles beside the target break one step.
    void compoundEnd(Tiled* target, int* score);
    void countNumber();
    void resetCombined();
    void levelMoveEnd();
    void moveEnd(float dt);
    void normalMoveEnd();
    void tiledMoveEnd();
    void tiledActionEnd(float dt);
    void elementLogic();
    void addTiled();
    void continuousAddTiled(float dt);
    bool isOver();
    void moveNoEffect(MoveDir dir);
    void moveAllFloor();
    void gameover(int reason);

    // ---- the backdrop ----
    void drawKuang();
    engine::DrawNode* getRound(int width, int height, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
    engine::DrawNode* getReverseAngle(int corner);
    // The polygons of those shapes, clockwise, in whole units.
    static std::vector<engine::Vec2> roundOutline(int width, int height, bool topLeft, bool topRight, bool bottomLeft,
                                                  bool bottomRight);
    static std::vector<engine::Vec2> reverseAngleOutline(int corner);
    // Where the backdrop is cut: every stencil shape's polygon, in backdrop space.
    const std::vector<std::vector<engine::Vec2>>& getBackdropShapes() const { return backdropShapes; }
    // The backdrop rectangle's size.
    engine::Size getBackdropSize() const;

    // ---- score and end of game ----
    void addScore(int points);
    void gameOver(bool plainHint);
    void reviveGame(int kind);
    void clearScreen();
    void tiledEffect(Tiled* tile);
    void endEffect(float dt);
    void changReviveCount(int n) { reviveCount += n; }
    int getReviveCount() const { return reviveCount; }
    int getReviveGold() const { return 38; }
    engine::Node* toMenu(int kind);
    // The goal bar, the limit panel, the level title and the star marks of a campaign level.
    void initCondition();
    // The level is won: the board stops and the win dialog opens.
    void gameWin();
    // The level's share card: the board, turned and shrunk, in the card's frame, saved as the share
    // picture; `shareEnd` puts the board back.
    void share(std::function<void()> done);
    void shareEnd(float dt);
    void buttonEvent(engine::Ref* sender, int type);
    void onKeyReleased(int key, engine::Event* event);

    int getScore() const { return score; }
    int getGameState() const { return gameState; }
    int getRows() const { return rows; }
    int getCols() const { return cols; }
    bool isTouchLocked() const { return touchLock; }
    engine::ui::Widget* getBoardPanel() const { return boardPanel; }
    engine::ui::Widget* getInterface() const { return uiRoot; }
    const std::vector<Tiled*>& getAllTiles() const { return allTiles; }
    engine::Armature* getHat() const { return hat; }

    // ---- board state (shared with the other board parts) ----
    int score = 0;
    int reviveCount = 1;
    int gameMode = 0;
    int rows = 0;
    int cols = 0;
    int firstRow = 0;
    int endRow = 0;
    std::vector<Floor*> grid;  // rows * cols, row by row; the cells are children of the panel
    engine::Vec2 touchStart;
    bool touchLock = true;
    int gameState = 0;
    bool paused = false;
    bool frozen = false;
    bool hasSpawnCells = false;
    engine::ui::Widget* boardPanel = nullptr;
    engine::Vec2 boardOrigin;
    bool compactLayout = false;
    std::vector<Tiled*> allTiles;
    std::vector<Monster*> monsters;
    BigMonster* boss = nullptr;  // a child of the board, or none
    std::vector<Tiled*> goalTiles;
    std::vector<Monster*> goalMonsters;
    std::vector<engine::LayerColor*> walls;
    // The entrance and exit marks over teleport cells, on the board like the walls.
    std::vector<engine::Armature*> teleportGates;
    std::optional<engine::TileMap> mapInfo;
    std::vector<Tiled*> effectTiles;
    int propState = 0;
    int snapshotCount = 0;
    int ballStep = 0;
    int ballsSpawned = 1;
    int boardStepLeft = 0;
    float timedSpawnSeconds = 0;
    int movesExpected = 0;
    int movesDone = 0;
    bool nothingMoved = true;
    bool mergedThisMove = false;
    int comboCount = 0;
    int lastDir = 0;
    std::vector<int> deadDirections;
    std::vector<Tiled*> buffTiles;
    bool scrollPending = false;
    bool reminderShown = false;
    int scrollMode = 0;
    std::string savedBoard;
    std::vector<Tiled*> upgradeCandidates;
    int pendingEffects = 0;
    int defeatReason = 0;
    engine::Node* openDialog = nullptr;

    static GameLayer* s_layer;
    // The tile pool, retained for the whole run; the list is never destroyed either, so that the
    // tiles stay reachable until the process ends.
    static std::vector<Tiled*>& s_tiled;
    // The revive limit: no revive when the board is stuck far from the goals.
    static bool isfuhuoxianzhi;

private:
    GameLayer() = default;
    void placePanel();
    void fitBetweenBars();
    void buildCells(float scale);
    void applyObject(Floor* cell, const engine::MapObject& object);
    // The pool tile a cell was given when the board was built.
    Tiled* cellTile(Floor* cell) const { return cellTiles[static_cast<size_t>(cell->Row * cols + cell->Col)]; }
    // Marks a teleport cell as entrance or exit of its pair, over the tiles.
    void placeTeleportGate(Floor* cell);
    void placeWall(const engine::MapObject& object, float groupOffsetY, float scale);
    void placeBoss(const engine::MapObject& object, float groupOffsetY, float scale);
    int objectRow(const engine::MapObject& object, double groupOffsetY) const;
    int objectCol(const engine::MapObject& object) const;
    // On a tall board, puts a clip on the panel that shows only the live rows.
    void clipToLiveRows();
    // Where cells, tiles and walls go: that clip when there is one, else the board panel.
    engine::Node* boardRows() const;
    void createBoardBackground();
    void scaleBoardBackground();
    void placeTileOnCell(Floor* cell, int type, int level, int buff);
    void spawnOn(Floor* cell);
    void endlessCheck();
    void saveEndlessBoard();
    void showFloatingScore(int points, Tiled* target);
    void finishMoveWithoutSlides();
    void playCombo();
    void showFailureDialog(bool plainHint);
    // The defeat flow, half a second after the game ended: a revive offer or the failure.
    void startDefeat();
    void updateEndlessBar();

    std::vector<Tiled*> cellTiles;
    std::vector<std::vector<engine::Vec2>> backdropShapes;
    engine::Node* uiLayer = nullptr;
    engine::ui::Widget* uiRoot = nullptr;
    engine::ui::Widget* topBar = nullptr;
    engine::ui::Widget* endlessBar = nullptr;
    engine::ui::TextAtlas* scoreLabel = nullptr;
    engine::Node* boardBackground = nullptr;
    engine::ClippingNode* backdrop = nullptr;
    engine::ClippingNode* rowClip = nullptr;
    engine::Armature* hat = nullptr;
    float boardScale = 1;
    bool showTopBarEndless = false;
    float mergeLabelScale = 0;
    // What the share card changed, to be put back.
    bool sharing = false;
    bool propBarShownBeforeShare = false;
    float boardScaleBeforeShare = 1;
};
