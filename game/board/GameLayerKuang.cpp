// Building a board on screen: a campaign level's from its map, then cells, tiles, monsters, walls and
// the boss for the board's state, and the panel's place.
#include <algorithm>
#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tilemap/TmxReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardBuilder.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/LevelManage.h"
#include "game/data/SXmlManage.h"
#include "game/data/TextFormat.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Goals, tiles and monsters share one set of codes, so a tile type or a monster type can be looked
// up directly.
bool boardHasGoal(const BoardState& board, int code) {
    for (const Condition& goal : board.goals) {
        if (goal.kind == code) return true;
    }
    return false;
}
}  // namespace

void GameLayer::initLevelGame() {
    LevelManage* levels = LevelManage::getInstance();
    levels->initLevel(levels->getLevel());
    levels->addLevelInfo(levels->getLevel(), 1, 0, 0, 0);
    UMClickAgent::UMstartLevel("guan" + std::to_string(levels->getLevel()));
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // The stored value is a level number, and starting that very level clears it; a mark for
    // another level stays.
    if (store.getIntegerForKey("overflow", 0) == levels->getLevel()) store.setIntegerForKey("overflow", 0);
    // Read after initLevel, which has to load the level first.
    timedSpawnSeconds = levels->timedSpawnSeconds;
}

// The node is never shown. It carries geometry: scaleBoardBackground sets its scale, and drawKuang
// reads its size, scale and position to lay out the visible backdrop. Its middle anchor makes a
// smaller scale leave equal margins on both sides.
void GameLayer::createBoardBackground() {
    if (boardBackground || !boardPanel) return;
    boardBackground = engine::Node::create();
    boardBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    boardBackground->setContentSize(boardPanel->getContentSize());
    boardBackground->setPosition(boardPanel->getContentSize().width / 2, boardPanel->getContentSize().height / 2);
    boardBackground->setVisible(false);
    boardPanel->addChild(boardBackground);
}

// Adjusts the board for two window shapes, 2:3 and 3:4, and leaves others as laid out, such as the
// 480 by 800 assumed without a view. fitBetweenBars runs after that because it works from the
// scale set here, and boardOrigin is recorded last for shareEnd.
void GameLayer::placePanel() {
    if (!boardPanel) return;
    engine::View* view = engine::Director::getInstance()->getView();
    const engine::Size frame = view ? view->getFrameSize() : engine::Size(480, 800);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float ratio = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const engine::Size panel = boardPanel->getContentSize();
    // The prop buttons shrink with the board, and sit on the bar's floor.
    auto scaleProps = [this](float s, float lift) {
        for (Widget* button : propButtons) {
            button->setScale(s);
            // Half the scaled height puts the button's lower edge at the lift: 100 high at 0.9
            // with a lift of 10 gives y = 55.
            button->setPositionY(button->getContentSize().height * s / 2 + lift);
        }
    };
    if (ratio == 2.0f / 3.0f) {
        const float s = SPlatformMethod::isbanner ? 0.85f : 0.9f;
        boardPanel->setScale(s);
        const float reserve = SPlatformMethod::isbanner ? 90 : 0;
        // Centres the scaled board in the height left beside a banner. For a window 1280 high and
        // a panel 800 high at 0.85, that is (1280 - 90 - 680) / 2 = 255.
        boardPanel->setPositionY((win.height - reserve - panel.height * s) / 2);
        scaleProps(s, SPlatformMethod::isbanner ? 0 : 10);
        compactLayout = true;
    } else if (ratio == 3.0f / 4.0f) {
        if (SPlatformMethod::isbanner) {
            boardPanel->setScale(0.9f);
            boardPanel->setPositionX((win.width - panel.width * 0.9f) / 2);
            scaleProps(0.9f, 10);
        } else {
            boardPanel->setPositionX((win.width - panel.width) / 2);
        }
        compactLayout = true;
    }
    fitBetweenBars();
    boardOrigin = boardPanel->getPosition();
}

void GameLayer::fitBetweenBars() {
    // A desktop window may take any shape; where the board would run under the top bar, it is made
    // smaller to fit between the top bar and the prop bar.
    if (!uiRoot || !boardPanel) return;
    Widget* top = topBar ? topBar : endlessBar;
    if (!top) return;
    uiRoot->setContentSize(engine::Director::getInstance()->getWinSize());
    // The bar's origin is its lower-left corner, so this is the lower edge of the top bar in the
    // root's coordinates, the highest the board may reach.
    const float ceiling = uiRoot->convertToNodeSpace(top->convertToWorldSpace(Vec2::ZERO)).y;
    float floor = 0;
    if (Widget* props = Helper::seekWidgetByName(uiRoot, "ScrollView_prop")) {
        // The upper edge of the prop bar, wherever its anchor lies: at y = 0, 120 high and
        // anchored at the bottom, it is 120.
        floor = props->getPositionY() + props->getContentSize().height * (1 - props->getAnchorPoint().y);
    }
    const engine::Size panel = boardPanel->getContentSize();
    const float scale = boardPanel->getScaleY();
    // Left alone when the board already ends below the top bar, or when the bars leave no room,
    // which would give a zero or negative scale.
    if (boardPanel->getPositionY() + panel.height * scale <= ceiling || ceiling <= floor) return;
    // The minimum means this step never enlarges the board. With bars at 120 and 900 and a panel
    // 1000 high, a scale of 0.9 becomes 780 / 1000 = 0.78.
    const float fitted = std::min(scale, (ceiling - floor) / panel.height);
    const float width = uiRoot->getContentSize().width;
    boardPanel->setScale(fitted);
    boardPanel->setPosition((width - panel.width * fitted) / 2, floor + (ceiling - floor - panel.height * fitted) / 2);
    compactLayout = true;
}

// Later settings override earlier ones, and the table comes last. For 4 by 6 the second test gives
// 0.96 and 0.98, then the table keeps the 0.96 and lowers the height to 0.65, so the backdrop
// follows a wide, low board.
void GameLayer::scaleBoardBackground() {
    if (!boardBackground) return;
    const int rows = board.rows, cols = board.cols;
    float sx = 1, sy = 1;
    if (rows == 5 || cols == 5) sx = 0.99f;
    if (rows > 5 || cols == 6) {
        sx = 0.96f;
        sy = 0.98f;
    }
    struct Shape {
        int rows, cols;
        float x, y;  // 0 keeps the value so far
    };
    static const Shape kShapes[] = {
        {3, 4, 0, 0.75f},     {3, 5, 0, 0.6f},  {3, 6, 0, 0.5f},  {4, 3, 0.75f, 0},
        {4, 5, 0.98f, 0.8f},  {4, 6, 0, 0.65f}, {5, 3, 0.6f, 0},  {5, 4, 0.8f, 0},
        {5, 6, 0.95f, 0.82f}, {6, 3, 0.5f, 0},  {6, 4, 0.65f, 0}, {6, 5, 0.8f, 0.98f},
    };
    for (const Shape& shape : kShapes) {
        if (shape.rows != rows || shape.cols != cols) continue;
        if (shape.x > 0) sx = shape.x;
        if (shape.y > 0) sy = shape.y;
    }
    boardBackground->setScaleX(sx);
    boardBackground->setScaleY(sy);
}

void GameLayer::clipToLiveRows() {
    // Rows outside the live window wait above or below it, out of sight until the board scrolls.
    // The clip is the band of the live rows, not the panel: the backdrop's margin around the rows
    // would show a strip of the next row. The window's place on the panel never changes, since a
    // scroll moves the cells instead.
    const float halfRow = 82 * boardScale;
    auto* band = engine::DrawNode::create();
    // Runs from the lower edge of the first live row to the upper edge of the last; endRow is one
    // past it. The 82 is half the 164 a cell measures at full size.
    band->drawSolidRect(Vec2(0, cellPosition(board.firstRow, 0).y - halfRow),
                        Vec2(boardPanel->getContentSize().width, cellPosition(board.endRow - 1, 0).y + halfRow),
                        engine::Color4F(1, 1, 1, 1));
    rowClip = engine::ClippingNode::create(band);
    boardPanel->addChild(rowClip, 0);
}

// The parent for cells, tiles, monsters, walls, gates and the boss. The clip must therefore exist
// before buildBoard, or they would go on the panel and show outside the live rows.
engine::Node* GameLayer::boardRows() const {
    if (rowClip) return rowClip;
    return boardPanel;
}

// Takes down what an earlier build put up, then builds from the board state. Cells come first,
// since the later steps take their positions from them. The lists not emptied here are reset by
// the step that fills them: grid, goalTiles, monsters and goalMonsters.
void GameLayer::buildBoard() {
    for (Floor* cell : grid) {
        if (cell) cell->removeFromParent();
    }
    for (Monster* monster : monsters) monster->removeFromParent();
    for (engine::LayerColor* wall : walls) wall->removeFromParent();
    for (engine::Armature* gate : teleportGates) gate->removeFromParent();
    if (boss) boss->removeFromParent();
    boss = nullptr;
    walls.clear();
    teleportGates.clear();
    clearTileds();
    allTiles.clear();
    showCells();
    showTiles();
    placeMonsters();
    for (const WallSegment& wall : board.walls) placeWall(wall);
    placeBoss();
}

void GameLayer::showCells() {
    grid.assign(board.cells.size(), nullptr);
    for (int i = 0; i < board.rows; ++i) {
        for (int j = 0; j < board.cols; ++j) {
            Floor* cell = Floor::create();
            cell->setSite(i, j, boardScale);
            cell->setPosition(cellPosition(i, j));
            cell->showState(board.cell(i, j));
            boardRows()->addChild(cell, 1);
            grid[static_cast<size_t>(board.index(i, j))] = cell;
            // Type is read after showState has given the cell its state; before that it would not
            // tell a gate.
            if (cell->Type == kCellTeleportIn || cell->Type == kCellTeleportOut) placeTeleportGate(cell);
        }
    }
}

void GameLayer::showTiles() {
    goalTiles.clear();
    for (int i = 0; i < board.rows; ++i) {
        for (int j = 0; j < board.cols; ++j) {
            // Every cell brings a tile to the board's pool; the ones the board holds are shown.
            Tiled* tile = getStaticTiled();
            Floor* cell = getFloor(i, j);
            tile->setSite(i, j, boardScale);
            tile->setVisible(false);
            tile->setPosition(cell->getPosition());
            boardRows()->addChild(tile, 2);
            allTiles.push_back(tile);
            const TileState& state = board.tile(i, j);
            // An absent tile stays in allTiles, hidden and tied to no cell, so the pool has one
            // tile for each cell of the board.
            if (!state.present) continue;
            tile->showState(state);
            tile->setFloor(cell);
            // A goal tile's picture waits for the goal introduction of a level that has not started.
            const int goalCode = state.type == kTileSnow ? kTileIce : state.type;
            if (gameState == 0 && board.mode == kModeCampaign && goalCode != kTileNumber &&
                boardHasGoal(board, goalCode)) {
                tile->hideBackround();
                goalTiles.push_back(tile);
            }
        }
    }
}

void GameLayer::placeMonsters() {
    monsters.clear();
    goalMonsters.clear();
    for (const MonsterState& state : board.monsters) {
        Monster* monster = Monster::create();
        monster->initMonster(state.type);
        // Written after initMonster, so the board's own values stand, as for a monster that has
        // already lost some health.
        monster->HP = state.hp;
        monster->SmallCount = state.smallCount;
        monster->setSite(boardScale);
        Floor* cell = getFloor(state.row, state.col);
        monster->setPosition(cell->getPosition());
        cell->setMonster(monster);
        monsters.push_back(monster);
        boardRows()->addChild(monster, 5);
        // A goal monster stays hidden until the goal introduction shows it.
        if (boardHasGoal(board, state.type)) {
            monster->setVisible(false);
            goalMonsters.push_back(monster);
        }
    }
}

void GameLayer::placeTeleportGate(Floor* cell) {
    // The gate is drawn over the tiles, so it goes on the board rather than on the cell.
    engine::Armature* gate = engine::Armature::create("chuansong_1");
    if (!gate) return;
    const std::string side = cell->Type == 20 ? "chuansong_jinkou0" : "chuansong_chukou0";
    // Pair counts from 0 and the animation names from 1, so pair 0 plays the one ending in 01; the
    // two gates of a pair share the number.
    gate->getAnimation()->play(side + std::to_string(cell->Pair + 1));
    gate->setScale(boardScale);
    gate->setPosition(cell->getPosition());
    boardRows()->addChild(gate, 3);
    teleportGates.push_back(gate);
}

// A vertical wall stands on the right edge of its cell and runs up, a horizontal one lies on the
// top edge and runs right, each over length cells. At scale 0.65 a vertical wall of length 2 is
// 164 * 0.65 * 2 = 213.2 high.
void GameLayer::placeWall(const WallSegment& wall) {
    const float scale = boardScale;
    engine::LayerColor* bar = nullptr;
    if (wall.vertical) {
        bar = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 10, 164 * scale * wall.length);
    } else {
        bar = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 130 * scale * wall.length, 10);
    }
    // The lower-left corner of a cell is its position less half a cell.
    const Vec2 corner = getFloor(wall.row, wall.col)->getPosition() - Vec2(65 * scale, 82 * scale);
    if (wall.vertical) {
        bar->setPosition(corner.x + 130 * scale, corner.y);
    } else {
        bar->setPosition(corner.x, corner.y + 164 * scale);
    }
    boardRows()->addChild(bar, 3);
    walls.push_back(bar);
}

void GameLayer::placeBoss() {
    if (board.boss.kind == 0 || board.boss.cells.empty()) return;
    BigMonster* created = BigMonster::create();
    if (!created) return;
    created->init(board.boss.kind, board.boss.id);
    created->showState(board.boss);
    // These point at cells in grid, so the boss has to be rebuilt whenever the cells are.
    for (int index : board.boss.cells) created->cells.push_back(cellNode(index));
    const float scale = boardScale;
    // Half a cell right and up from the first cell's centre is its upper right corner, the point
    // shared by a block of four cells.
    created->setPosition(cellNode(board.boss.cells.front())->getPosition() + Vec2(65 * scale, 82 * scale));
    boardRows()->addChild(created, 5);
    boss = created;
}

// Finds the widgets, places the panel, reads the level's map into a board state and then builds
// the view. Without a panel or a usable map it logs the reason and returns before any cell is
// made.
void GameLayer::initGameKuang() {
    showTopBarEndless = false;
    board = BoardState();
    board.mode = kModeCampaign;
    if (uiRoot) {
        topBar = engine::ui::Helper::seekWidgetByName(uiRoot, "Image_top");
        scoreLabel = dynamic_cast<engine::ui::TextAtlas*>(
            engine::ui::Helper::seekWidgetByName(topBar ? topBar : uiRoot, "AtlasLabel_fenshu"));
        if (scoreLabel) scoreLabel->setString("0");
        boardPanel = engine::ui::Helper::seekWidgetByName(uiRoot, "Panel_kuang");
        if (auto* title = dynamic_cast<engine::ui::Text*>(Helper::seekWidgetByName(uiRoot, "Label_guanka"))) {
            title->setString(
                TextFormat::fill(SXmlManage::wordText("dijiguan"), {LevelManage::getInstance()->getLevel()}));
        }
    }
    if (!boardPanel) {
        engine::log("ui.ExportJson has no \"Panel_kuang\"; the board cannot be built");
        return;
    }
    createBoardBackground();
    placePanel();

    LevelManage* levels = LevelManage::getInstance();
    const std::string& file = levels->getFile();
    mapInfo = engine::TmxReader::readFile(file);
    // An unreadable map is passed on as an empty one, so both cases end in the same failure
    // branch.
    if (!BoardBuilder::campaign(mapInfo ? *mapInfo : engine::TileMap(), *levels, BoardBuilder::drawSeed(), board)) {
        engine::log("level %d: the map \"%s\" gives no board", levels->getLevel(), file.c_str());
        mapInfo.reset();
        return;
    }
    // addScore adds to this number, so it has to start level with the state's score.
    shownScore = board.score;
    boardScale = 1;
    if (board.rows == 5 || board.cols == 5) boardScale = 0.8f;
    // Overrides the line above: a board of 5 by 6 gets 0.65, not 0.8. Cell positions, walls and
    // the clip depend on this scale, so it is settled before they are made.
    if (board.rows > 5 || board.cols == 6) boardScale = 0.65f;
    scaleBoardBackground();
    if (board.scrollMode != 0) clipToLiveRows();
    buildBoard();
    // Last, because it reads the type and place of the finished cells as well as the scaled
    // background.
    drawKuang();
}
