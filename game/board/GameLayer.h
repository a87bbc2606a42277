// The gameplay layer: shows the board's state (cells, tiles, monsters, the boss) and plays what the
// rules decide for each swipe, and runs the score, the end of a game and the in-game dialogs. One
// per game scene; `getGameLayer()` gives it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/tilemap/TileMap.h"
#include "game/board/BoardEvent.h"
#include "game/board/BoardHistory.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/board/MoveDir.h"

class BigMonster;
class Monster;
class Prop;
class Tiled;

namespace engine {
class Armature;
class ClippingNode;
class DrawNode;
class Event;
class Label;
class LayerColor;
class Ref;
class Touch;
namespace ui {
class Layout;
class LoadingBar;
class ScrollView;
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
    int getGameMode() const { return board.mode; }
    // The board's state: what the rules play on and the screen shows.
    const BoardState& getBoard() const { return board; }
    // Puts another board in place and shows it as it is (tests, and the undo of a move).
    void setBoard(const BoardState& state);

    // ---- lookups ----
    Floor* getFloor(int row, int col) const;
    Floor* getFloorForDir(Floor* cell, int dir) const;
    std::vector<Tiled*> getShowTiled() const;
    Tiled* touchTiled(const engine::Vec2& point) const;
    Tiled* getStaticTiled();
    Tiled* getNewTiled();
    // Where cell (row, col) sits on the board panel.
    engine::Vec2 cellPosition(int row, int col) const;

    // ---- the move ----
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Asks the rules for the whole move, keeps its result, and starts showing it.
    void moveAll(MoveDir dir);
    // When the slides arrive: what the move did on arrival and at its end, in order.
    void levelMoveEnd();
    void normalMoveEnd();
    // The checks after the move come 0.1 s later.
    void tiledMoveEnd();
    void tiledActionEnd(float dt);
    // One new tile by the board's rules, shown as it appears.
    void addTiled();
    void continuousAddTiled(float dt);
    bool isOver() const;
    void moveNoEffect(MoveDir dir);
    // While the tutorial teaches a swipe, only that one moves the board.
    bool guideAllows(MoveDir dir) const;
    // The cell the tutorial puts the next tile on, or -1.
    int guideSpawnCell() const;
    // Moves the cells, tiles and everything on them by `rows` rows (the window has moved).
    void moveAllFloor(int rows);
    void gameover(int reason);

    // ---- the prop bar ----
    // Builds the bar from the level's props; their level-scoped counts start at 0.
    void initProp();
    // Every bar prop's count: the level-scoped one in green while there is one, else the lasting one.
    void updatePropNum();
    // A button prop released: undo, extra steps or extra time.
    void propEvent(engine::Ref* sender, int type);
    // A check-box prop selected (arms it) or unselected (disarms it).
    void selectedEvent(engine::Ref* sender, int type);
    // Unselects every other check box of the bar, but not the freeze's while it runs.
    void click_state(engine::ui::Widget* widget);
    // True when a copy of the prop is held; otherwise the buy dialog opens and it is false.
    bool popupBuyProp(int id);
    // The prop's description dialog, the first time it is used on a compact screen.
    void toPropHint(engine::ui::Widget* widget);
    // The dark overlays with the prop's description (on), or the bubble saying why it cannot be used.
    void useHint(engine::ui::Widget* widget, bool on);
    void hammerProp(engine::ui::Widget* widget);
    void exchange(engine::ui::Widget* widget);
    void refresh(engine::ui::Widget* widget);
    void frozen(engine::ui::Widget* widget);
    // A touch on the board while the hammer, the swap or the refresh is armed.
    void useHammer(const engine::Vec2& point);
    void useExchange(const engine::Vec2& point);
    void useRegresh(const engine::Vec2& point);
    // A move made while frozen: the count shown, the freeze's stages, and its end.
    void useFrozen(int movesMade, bool last);
    // The monsters' look while the freeze holds: a stage 0 to 5, below 0 when it lets go.
    void freezeMonsters(int stage);
    void animation_frozen(int stage);
    // Undo: takes back the last move.
    void rollbackProp(engine::ui::Widget* widget);
    // The undo snapshot before a move; false when the board keeps none (rows wait outside the window).
    bool saveTiled();
    // Extra steps (10) or extra time (11).
    void useAddState(int id);
    // A level-scoped prop paid out at a point of the layer: it flies to its button.
    void addTempProp(int id, const engine::Vec2& point);
    // A prop the tutorial gives.
    void giveProp(int id);
    // A prop just bought flies to its button.
    void addPropEffect(int id);
    // Lands the start props bought in the level start dialog, then the level's goals are shown.
    void select_items();
    void initPropButton(int id);
    void clearUsePropState(int id);
    // A touch on a dark overlay disarms the armed prop, unless the freeze runs.
    void closePropState(engine::Ref* sender, int type);
    // The bar's widget of a prop, or null.
    engine::ui::Widget* getPropButton(int id) const;
    const BoardHistory& getHistory() const { return history; }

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
    // ---- goals and limits ----
    // The goal bar, the limit panel, the level title and the star marks of a campaign level.
    void initCondition();
    // The goal popup, half a second after the level comes on screen.
    void gameTarget(float dt);
    // The popup has landed: its goal icons fly into the bar.
    void targetAction();
    // A goal icon reached its slot.
    void targetActEnd(engine::ui::Widget* slot);
    // Goal tiles and goal monsters show themselves; then the game starts.
    void beginConditionEffect(float dt);
    // A tap on the touch blocker during the introduction skips it, from a level's second play on.
    void beginEvent(engine::Ref* sender, int type);
    // The goal hint bubble, for a tapped slot or (no sender) the idle reminder.
    void titleEvent(engine::Ref* sender, int type);
    // Shows every goal's count and mark; true when every goal is met.
    bool conditionLogic();
    bool isGameWin();
    // A goal changed: its icon flies from `worldPos` into its slot.
    void conditionMoveTo(int code, const engine::Vec2& worldPos, int number);
    engine::Armature* getActCondition();
    void updateLimitTypeValue();
    // A time-limited level's countdown animation, then its clock.
    void timeBegin();
    void updateTime(float dt);
    // The level's clock or its timer for new tiles is running.
    bool timersRunning() const;
    // The goal icon of the icon skeleton for a goal, or "" when it has none.
    static std::string conditionIcon(int code, int number);
    int getIntroState() const { return introState; }
    // The goal popup of the introduction, while it shows.
    engine::ui::Widget* getuiMuBiao() const { return goalPopup; }

    // ---- the win ----
    // The level is won: the celebration, the conversion of the limit left into points, then the
    // win dialog, once.
    void gameWin();
    void updateEndScore(float dt);
    void walking(int cell, int level);
    void winEffect(Tiled* tile, int level);
    // The level's share card: the board, turned and shrunk, in the card's frame, saved as the share
    // picture; `shareEnd` puts the board back.
    void share(std::function<void()> done);
    void shareEnd(float dt);
    void buttonEvent(engine::Ref* sender, int type);
    void onKeyReleased(int key, engine::Event* event);

    int getScore() const { return board.score; }
    int getGameState() const { return gameState; }
    int getRows() const { return board.rows; }
    int getCols() const { return board.cols; }
    bool isTouchLocked() const { return touchLock; }
    engine::ui::Widget* getBoardPanel() const { return boardPanel; }
    engine::ui::Widget* getInterface() const { return uiRoot; }
    const std::vector<Tiled*>& getAllTiles() const { return allTiles; }
    engine::Armature* getHat() const { return hat; }

    // ---- what the screen keeps beside the board's state ----
    int reviveCount = 1;
    std::vector<Floor*> grid;  // rows * cols, row by row; the cells are children of the panel
    engine::Vec2 touchStart;
    bool touchLock = true;
    int gameState = 0;
    bool paused = false;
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
    Tiled* pickedTile = nullptr;
    Tiled* swapFirst = nullptr;
    Tiled* swapSecond = nullptr;
    bool swapPicked = false;
    engine::Armature* frozenEffect = nullptr;
    engine::Label* frozenLabel = nullptr;
    std::vector<engine::ui::Widget*> propButtons;
    Floor* startTileCell = nullptr;
    float timedSpawnSeconds = 0;
    int lastDir = 0;
    bool reminderShown = false;
    std::vector<Tiled*> upgradeCandidates;
    int pendingEffects = 0;
    int defeatReason = 0;
    engine::Node* openDialog = nullptr;
    int introState = 0;
    engine::ui::Widget* goalPopup = nullptr;
    std::vector<engine::Armature*> flyingIcons;  // retained for the life of the layer
    engine::ui::TextAtlas* limitLabel = nullptr;
    engine::ui::Widget* timePanel = nullptr;
    engine::ui::Widget* limitPropButton = nullptr;
    engine::ui::Widget* scoreBar = nullptr;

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
    // Cells, tiles, monsters, walls and the boss for the board's state, on a cleared panel.
    void buildBoard();
    void showCells();
    void showTiles();
    void placeMonsters();
    // Marks a teleport cell as entrance or exit of its pair, over the tiles.
    void placeTeleportGate(Floor* cell);
    void placeWall(const WallSegment& wall);
    void placeBoss();
    // On a tall board, puts a clip on the panel that shows only the live rows.
    void clipToLiveRows();
    // Where cells, tiles and walls go: that clip when there is one, else the board panel.
    engine::Node* boardRows() const;
    void createBoardBackground();
    void scaleBoardBackground();
    Floor* cellNode(int index) const { return grid[static_cast<size_t>(index)]; }
    // Plays the events of `played` from `next` up to the first of kind `stop`, which it passes;
    // false when it ran to the end without meeting one.
    bool playEvents(const MoveOutcome& played, size_t& next, BoardEvent::Kind stop);
    void playEvent(const BoardEvent& event);
    // What the monsters and the boss do in a move.
    void playMonsterEvent(const BoardEvent& event);
    // What the player must find again after closing the game: the endless board and its bests.
    void commitBoard(const MoveOutcome& played);
    // Keeps the checks after a move for tiledActionEnd, replacing those of an earlier move.
    void keepAfterMove(const MoveOutcome& played, size_t next);
    void slidesEnd();
    void saveEndlessBoard();
    // The buff of the tile on `buffCell` takes `chosen` off the board: a spark flies to it, and it
    // lifts away; touches wait until every such tile has gone.
    void compositionEffect(Floor* buffCell, Tiled* chosen);
    // The tile on `entrance` is carried to `exit`, where it rests or merges.
    void teleport(int entrance, int exit, bool merges);
    void showFloatingScore(int points, Tiled* target);
    void playCombo(int count);
    void showFailureDialog(bool plainHint);
    // The goal slot "Image_tiaojian%d" of a goal, or null.
    engine::ui::Widget* conditionSlot(int code, int number) const;
    // The steps or seconds left as the screen shows them.
    void showLimit(int steps, int seconds);
    // A step was taken: the count, and its warnings as the end comes near.
    void showStepsLeft(int steps);
    // The limit is nearly used up: the prop bar shows the prop that adds to it.
    void offerLimitProp();
    // The icons of the goal popup fly into their slots.
    void flyGoalIcon(engine::Node* icon, engine::ui::Widget* slot);
    void openWinDialog();
    // The defeat flow, half a second after the game ended: a revive offer or the failure.
    void startDefeat();
    void updateEndlessBar();
    // ---- props ----
    Prop* barProp(engine::Ref* sender) const;
    // How many moves undo can still take back before the next one: the undos held, those the gold
    // buys, and those this move pays out.
    size_t undoReach(const MoveOutcome& played) const;
    // Plays a prop's events, then its checks 0.1 s later when it has them.
    void playPropOutcome(const MoveOutcome& played);
    // Where a prop's icon flies to: its button, or the limit display for steps and time.
    engine::Vec2 propTarget(int id) const;
    // A cell's centre on the layer.
    engine::Vec2 cellOnLayer(int cell) const;
    // Blocks touches while prop icons fly; the last to land lets them in again.
    void holdTouches(bool hold);
    void landStartProp(Prop* prop, int tag);
    // The start props are in: the goals' introduction, or the game when the level has no goals.
    void beginLevel();
    engine::Node* propIcon(int id, int tag) const;

    BoardState board;
    BoardHistory history;
    MoveOutcome outcome;      // the move being shown
    MoveOutcome sideOutcome;  // spawns and checks between moves
    size_t playhead = 0;
    std::vector<BoardEvent> pendingAfter;
    // Tiles that slid into another and go when they arrive.
    std::vector<std::pair<int, Tiled*>> arriving;
    // Endless games: the saved board, when it could be read, as levels row by row.
    std::vector<int> savedLevels;
    int shownScore = 0;
    int shownMaxNum = 0;
    std::vector<std::vector<engine::Vec2>> backdropShapes;
    engine::Node* uiLayer = nullptr;
    engine::ui::Widget* uiRoot = nullptr;
    engine::ui::Widget* topBar = nullptr;
    engine::ui::Widget* endlessBar = nullptr;
    engine::ui::TextAtlas* scoreLabel = nullptr;
    // Widgets a score changes, found once: the score looks them up on every merge.
    engine::ui::LoadingBar* starBar = nullptr;
    engine::ui::Widget* starBarSparkle = nullptr;
    engine::ui::Widget* starImages[3] = {};
    engine::ui::TextAtlas* mergeLabel = nullptr;
    engine::Node* boardBackground = nullptr;
    engine::ClippingNode* backdrop = nullptr;
    engine::ClippingNode* rowClip = nullptr;
    engine::Armature* hat = nullptr;
    float boardScale = 1;
    bool showTopBarEndless = false;
    float mergeLabelScale = 0;
    engine::ui::ScrollView* propBar = nullptr;
    MoveOutcome propOutcome;  // what a prop did, shown when its animation ends
    // Start props waiting to land, retained.
    std::vector<Prop*> startProps;
    int flyingProps = 0;
    // A prop's effect is decided and its animation has not yet shown it.
    bool propShowing = false;
    // Where each goal slot rests once the introduction has slid it down.
    std::vector<std::pair<engine::ui::Widget*, engine::Vec2>> goalSlotHomes;
    // The limit as shown: the conversion of a win counts it down on screen after the rules have.
    int shownSteps = 0;
    int shownSeconds = 0;
    // The cell of the next event that has one: where a goal report's icon flies from.
    int reportCell = -1;
    // The win as the rules decided it, played one conversion tick at a time.
    MoveOutcome winOutcome;
    size_t winPlayhead = 0;
    int pendingLifts = 0;
    bool conversionOver = false;
    bool winDialogOpened = false;
    // What the share card changed, to be put back.
    bool sharing = false;
    bool propBarShownBeforeShare = false;
    float boardScaleBeforeShare = 1;
};
