// Building a campaign board from its level's map: cells, tiles, walls and the panel's place.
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
bool levelHasGoal(int code) {
    for (const Condition& goal : LevelManage::getInstance()->getCondition()) {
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
    if (store.getIntegerForKey("overflow", 0) == levels->getLevel()) store.setIntegerForKey("overflow", 0);
    timedSpawnSeconds = levels->timedSpawnSeconds;
    ballStep = levels->ballInterval;
    boardStepLeft = levels->boardStep();
}

void GameLayer::createBoardBackground() {
    if (boardBackground || !boardPanel) return;
    boardBackground = engine::Node::create();
    boardBackground->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    boardBackground->setContentSize(boardPanel->getContentSize());
    boardBackground->setPosition(boardPanel->getContentSize().width / 2, boardPanel->getContentSize().height / 2);
    boardBackground->setVisible(false);
    boardPanel->addChild(boardBackground);
}

void GameLayer::placePanel() {
    if (!boardPanel) return;
    engine::View* view = engine::Director::getInstance()->getView();
    const engine::Size frame = view ? view->getFrameSize() : engine::Size(480, 800);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float ratio = static_cast<float>(frame.width) / static_cast<float>(frame.height);
    const engine::Size panel = boardPanel->getContentSize();
    if (ratio == 2.0f / 3.0f) {
        const float s = SPlatformMethod::isbanner ? 0.85f : 0.9f;
        boardPanel->setScale(s);
        const float reserve = SPlatformMethod::isbanner ? 90 : 0;
        boardPanel->setPositionY((win.height - reserve - panel.height * s) / 2);
        compactLayout = true;
    } else if (ratio == 3.0f / 4.0f) {
        if (SPlatformMethod::isbanner) {
            boardPanel->setScale(0.9f);
            boardPanel->setPositionX((win.width - panel.width * 0.9f) / 2);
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
    const float ceiling = uiRoot->convertToNodeSpace(top->convertToWorldSpace(Vec2::ZERO)).y;
    float floor = 0;
    if (Widget* props = Helper::seekWidgetByName(uiRoot, "ScrollView_prop")) {
        floor = props->getPositionY() + props->getContentSize().height * (1 - props->getAnchorPoint().y);
    }
    const engine::Size panel = boardPanel->getContentSize();
    const float scale = boardPanel->getScaleY();
    if (boardPanel->getPositionY() + panel.height * scale <= ceiling || ceiling <= floor) return;
    const float fitted = std::min(scale, (ceiling - floor) / panel.height);
    const float width = uiRoot->getContentSize().width;
    boardPanel->setScale(fitted);
    boardPanel->setPosition((width - panel.width * fitted) / 2, floor + (ceiling - floor - panel.height * fitted) / 2);
    compactLayout = true;
}

void GameLayer::scaleBoardBackground() {
    if (!boardBackground) return;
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

namespace {
// The cell index a map coordinate falls in, or -1 off the board. Map files come from outside: the
// value is checked while it is still a double (it may be huge or not a number at all).
int cellIndex(double pixels, int cellSize, int count) {
    const double index = std::floor(pixels / cellSize);
    if (!(index >= 0 && index < count)) return -1;
    return static_cast<int>(index);
}

// How many cells a wall of this length covers from `first` on, kept to the cells of the board.
int wallLength(double pixels, int cellSize, int first, int count) {
    const double n = std::floor(pixels / cellSize + 1);
    if (!(n >= 1)) return 0;
    return static_cast<int>(std::min(n, static_cast<double>(count - first)));
}
}  // namespace

int GameLayer::objectCol(const engine::MapObject& object) const {
    const int tw = mapInfo && mapInfo->tileWidth > 0 ? mapInfo->tileWidth : 1;
    return cellIndex(object.x, tw, cols);
}

int GameLayer::objectRow(const engine::MapObject& object, double groupOffsetY) const {
    const int th = mapInfo && mapInfo->tileHeight > 0 ? mapInfo->tileHeight : 1;
    const double mapHeight = mapInfo ? static_cast<double>(mapInfo->height) * th : 0;
    const double yUp = mapHeight - object.y - object.height - groupOffsetY;
    return cellIndex(yUp, th, rows);
}

void GameLayer::clipToLiveRows() {
    // Rows outside the live window wait above or below it, out of sight until the board scrolls.
    // The clip is the band of the live rows, not the panel: the backdrop's margin around the rows
    // would show a strip of the next row. The window's place on the panel never changes, since a
    // scroll moves the cells instead.
    const float halfRow = 82 * boardScale;
    auto* band = engine::DrawNode::create();
    band->drawSolidRect(Vec2(0, cellPosition(firstRow, 0).y - halfRow),
                        Vec2(boardPanel->getContentSize().width, cellPosition(endRow - 1, 0).y + halfRow),
                        engine::Color4F(1, 1, 1, 1));
    rowClip = engine::ClippingNode::create(band);
    boardPanel->addChild(rowClip, 0);
}

engine::Node* GameLayer::boardRows() const {
    if (rowClip) return rowClip;
    return boardPanel;
}

void GameLayer::placeTileOnCell(Floor* cell, int type, int level, int buff) {
    Tiled* tile = cellTile(cell);
    tile->initTiled(type, level);
    if (buff > 0) tile->setCompoundBuff(buff);
    tile->setVisible(true);
    tile->setFloor(cell);
}

void GameLayer::buildCells(float scale) {
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            Floor* cell = Floor::create();
            cell->setSite(i, j, scale);
            cell->setPosition(cellPosition(i, j));
            boardRows()->addChild(cell, 1);
            grid[static_cast<size_t>(i * cols + j)] = cell;
            Tiled* tile = getStaticTiled();
            tile->setSite(i, j, scale);
            tile->setVisible(false);
            tile->setPosition(cell->getPosition());
            boardRows()->addChild(tile, 2);
            allTiles.push_back(tile);
            cellTiles[static_cast<size_t>(i * cols + j)] = tile;
            if (!mapInfo) continue;
            for (const engine::ObjectGroup& group : mapInfo->objectGroups) {
                for (const engine::MapObject& object : group.objects) {
                    const int type = std::atoi(object.type.c_str());
                    if (type == 25 || type == 31 || type == 32) continue;
                    if (objectRow(object, group.offsetY) != i || objectCol(object) != j) continue;
                    applyObject(cell, object);
                }
            }
        }
    }
}

void GameLayer::applyObject(Floor* cell, const engine::MapObject& object) {
    const engine::MapProperties& p = object.properties;
    const int type = std::atoi(object.type.c_str());
    int buff = 0;
    const int level = LevelManage::decodeNumber(p.getIntOr("num", 0), &buff);
    switch (type) {
        case 7:
            cell->initFloor(7, p.getIntOr("dir", 2));
            break;
        case 20:
        case 21:
            cell->initFloor(type, 0);
            if (p.has("pair")) cell->Pair = p.getIntOr("pair", 1);
            placeTeleportGate(cell);
            break;
        case 16:
            cell->Type = 16;
            if (p.has("v") && p.getIntOr("v", 1) == 0) cell->framed = 1;
            break;
        case 26:
            cell->initFloor(26, 0);
            hasSpawnCells = true;
            break;
        case 27:
            cell->initFloor(27, 0);
            if (p.has("mode")) cell->setTrapCount(p.getIntOr("mode", 0), p.getIntOr("count", 0));
            break;
        case 3:
        case 17:
        case 18:
        case 23: {
            Monster* monster = Monster::create();
            monster->initMonster(type);
            monster->setSite(boardScale);
            monster->setPosition(cell->getPosition());
            cell->setMonster(monster);
            monsters.push_back(monster);
            boardRows()->addChild(monster, 5);
            // A goal monster stays hidden until the goal introduction shows it.
            if (levelHasGoal(type)) {
                monster->setVisible(false);
                goalMonsters.push_back(monster);
            }
            break;
        }
        default: {
            if (type <= 0) {
                engine::log("%s: an object without a usable type at row %d, column %d is skipped",
                            mapInfo ? mapInfo->fileName.c_str() : "map", cell->Row, cell->Col);
                return;
            }
            Tiled* tile = cellTile(cell);
            tile->initTiled(type, level);
            if (p.getIntOr("add", 0) > 0) tile->setAddType(p.getIntOr("add", 0));
            if (buff > 0) tile->setCompoundBuff(buff);
            tile->setVisible(true);
            tile->setFloor(cell);
            if ((type == 28 || type == 29) && p.has("gem")) tile->hasGem();
            if (type == 24 && p.has("count")) tile->setTurnCount(p.getIntOr("count", 0));
            const int goalCode = type == 2 || type == 22 ? 15 : type;
            if (levelHasGoal(goalCode)) {
                if (tile->getBackground()) tile->getBackground()->setVisible(false);
                goalTiles.push_back(tile);
            }
            break;
        }
    }
    if (cell->Tiled) return;
    // A special cell or a monster may start with a tile under it.
    if (p.has("add")) {
        int addType = p.getIntOr("add", 0);
        if (addType == 0 && level > 0) addType = 10;
        if (addType >= 1) placeTileOnCell(cell, addType, level, buff);
    } else if (level > 0) {
        placeTileOnCell(cell, 10, level, buff);
    }
}

void GameLayer::placeTeleportGate(Floor* cell) {
    // The gate is drawn over the tiles, so it goes on the board rather than on the cell.
    engine::Armature* gate = engine::Armature::create("chuansong_1");
    if (!gate) return;
    const std::string side = cell->Type == 20 ? "chuansong_jinkou0" : "chuansong_chukou0";
    gate->getAnimation()->play(side + std::to_string(cell->Pair + 1));
    gate->setScale(boardScale);
    gate->setPosition(cell->getPosition());
    boardRows()->addChild(gate, 3);
    teleportGates.push_back(gate);
}

void GameLayer::placeWall(const engine::MapObject& object, float groupOffsetY, float scale) {
    const int tw = std::max(1, mapInfo->tileWidth);
    const int th = std::max(1, mapInfo->tileHeight);
    const int cx = objectCol(object);
    const int cy = objectRow(object, groupOffsetY);
    if (cx < 0 || cy < 0) return;  // off the board, logged with the other objects
    const bool vertical = object.properties.getIntOr("dir", 0) != 0;
    const int n = vertical ? wallLength(object.height, th, cy, rows) : wallLength(object.width, tw, cx, cols);
    if (n < 1) return;
    engine::LayerColor* bar = nullptr;
    if (vertical) {
        for (int r = cy; r < cy + n; ++r) {
            if (Floor* cell = getFloor(r, cx)) cell->rightOpen = 0;
            if (Floor* cell = getFloor(r, cx + 1)) cell->leftOpen = 0;
        }
        bar = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 10, 164 * scale * n);
    } else {
        for (int c = cx; c < cx + n; ++c) {
            if (Floor* cell = getFloor(cy, c)) cell->topOpen = 0;
            if (Floor* cell = getFloor(cy + 1, c)) cell->bottomOpen = 0;
        }
        bar = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 130 * scale * n, 10);
    }
    // The lower-left corner of a cell is its position less half a cell.
    const Vec2 corner = cellPosition(cy, cx) - Vec2(65 * scale, 82 * scale);
    if (vertical) {
        bar->setPosition(corner.x + 130 * scale, corner.y);
    } else {
        bar->setPosition(corner.x, corner.y + 164 * scale);
    }
    boardRows()->addChild(bar, 3);
    walls.push_back(bar);
}

void GameLayer::placeBoss(const engine::MapObject& object, float groupOffsetY, float scale) {
    const char* file = mapInfo->fileName.c_str();
    if (boss) {
        engine::log("%s: object %d is a second boss; a level has one, so it is skipped", file, object.id);
        return;
    }
    const int tw = std::max(1, mapInfo->tileWidth);
    const int th = std::max(1, mapInfo->tileHeight);
    const double x = object.x;
    const double y = static_cast<double>(mapInfo->height) * th - object.y - object.height - groupOffsetY;
    const double corners[4][2] = {
        {x, y}, {x + object.width, y}, {x + object.width, y + object.height}, {x, y + object.height}};
    // Boss maps are laid out with the horizontal cell index as the row and the vertical one as the
    // column. Every corner must land on the board, or the boss is not placed at all.
    std::vector<Floor*> covered;
    for (const auto& corner : corners) {
        const int row = cellIndex(corner[0], tw, rows);
        const int col = cellIndex(corner[1], th, cols);
        if (row < 0 || col < 0) {
            engine::log("%s: boss object %d reaches outside the %d x %d board and is skipped", file, object.id, rows,
                        cols);
            return;
        }
        covered.push_back(getFloor(row, col));
    }
    const engine::MapProperties& p = object.properties;
    const int kind = std::atoi(object.type.c_str());
    BigMonster* created = BigMonster::create();
    if (!created || !created->init(kind, kind == 32 ? p.getIntOr("id", 0) : 0)) {
        engine::log("%s: boss object %d cannot be made and is skipped", file, object.id);
        return;
    }
    created->HP = p.getIntOr("hp", 0);
    if (kind == 32) {
        created->HPMAX = created->HP;
        if (p.has("buff")) created->BuffType = p.getIntOr("buff", 1);
    }
    for (Floor* cell : covered) {
        cell->blocked = 1;
        created->cells.push_back(cell);
    }
    created->setPosition(covered.front()->getPosition() + Vec2(65 * scale, 82 * scale));
    boardRows()->addChild(created, 5);
    boss = created;
}

void GameLayer::initGameKuang() {
    gameMode = 0;
    showTopBarEndless = false;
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

    const std::string& file = LevelManage::getInstance()->getFile();
    mapInfo = engine::TmxReader::readFile(file);
    if (!mapInfo || mapInfo->width <= 0 || mapInfo->height <= 0) {
        engine::log("level %d: the map \"%s\" gives no board", LevelManage::getInstance()->getLevel(), file.c_str());
        mapInfo.reset();
        return;
    }
    // The board is at most 6 columns wide; a taller map scrolls. Anything wider is cut.
    cols = std::min(mapInfo->width, 6);
    rows = std::min(mapInfo->height, 64);
    if (mapInfo->width > 6) engine::log("%s: %d columns; only 6 are played", file.c_str(), mapInfo->width);

    boardScale = 1;
    if (rows == 5 || cols == 5) boardScale = 0.8f;
    if (rows > 5 || cols == 6) boardScale = 0.65f;
    scaleBoardBackground();
    clearTileds();

    if (rows < 7) {
        firstRow = 0;
        endRow = rows;
        scrollMode = 0;
    } else if (mapInfo->objectGroups.size() < 2) {
        firstRow = 0;
        endRow = 6;
        scrollMode = 1;
    } else {
        firstRow = rows - 6;
        endRow = rows;
        scrollMode = 2;
    }
    if (scrollMode != 0) clipToLiveRows();
    grid.assign(static_cast<size_t>(rows * cols), nullptr);
    cellTiles.assign(static_cast<size_t>(rows * cols), nullptr);
    for (const engine::ObjectGroup& group : mapInfo->objectGroups) {
        for (const engine::MapObject& object : group.objects) {
            const int type = std::atoi(object.type.c_str());
            if (type == 31 || type == 32) continue;  // a boss finds its cells its own way
            const int row = objectRow(object, group.offsetY), col = objectCol(object);
            if (row < 0 || row >= rows || col < 0 || col >= cols) {
                engine::log("%s: object %d (type \"%s\") lies outside the %d x %d board and is skipped", file.c_str(),
                            object.id, object.type.c_str(), rows, cols);
            }
        }
    }
    buildCells(boardScale);
    for (const engine::ObjectGroup& group : mapInfo->objectGroups) {
        for (const engine::MapObject& object : group.objects) {
            const int type = std::atoi(object.type.c_str());
            if (type == 25) placeWall(object, static_cast<float>(group.offsetY), boardScale);
            if (type == 31 || type == 32) placeBoss(object, static_cast<float>(group.offsetY), boardScale);
        }
    }
    drawKuang();
}
