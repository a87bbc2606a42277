// The endless game: a plain 4 x 4 board, saved after every move and resumed after a restart.
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/SAdminister.h"

using engine::Vec2;

void GameLayer::reset_data() {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("tabledata", "0");
    store.setIntegerForKey("tablescore", 0);
}

void GameLayer::initNormalGame() {
    gameMode = 1;
    showTopBarEndless = true;
    UMClickAgent::UMstartLevel("guan0");
    timedSpawnSeconds = 0;
    ballStep = 0;
    boardStepLeft = 0;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    savedBoard = store.getStringForKey("tabledata", "0");
    score = std::max(0, store.getIntegerForKey("tablescore", 0));
    if (uiRoot) {
        endlessBar = engine::ui::Helper::seekWidgetByName(uiRoot, "Image_top_wuxian");
        engine::Node* bar = endlessBar ? static_cast<engine::Node*>(endlessBar) : uiRoot;
        scoreLabel =
            dynamic_cast<engine::ui::TextAtlas*>(engine::ui::Helper::seekWidgetByName(bar, "AtlasLabel_tcnum"));
        if (scoreLabel) scoreLabel->setString(std::to_string(score));
        updateEndlessBar();
        boardPanel = engine::ui::Helper::seekWidgetByName(uiRoot, "Panel_kuang");
    }
    if (!boardPanel) {
        engine::log("ui.ExportJson has no \"Panel_kuang\"; the board cannot be built");
        return;
    }
    createBoardBackground();
    placePanel();
    rows = cols = 4;
    boardScale = 1;
    firstRow = 0;
    endRow = 4;
    scrollMode = 0;
    clearTileds();
    grid.assign(16, nullptr);
    cellTiles.assign(16, nullptr);
    mapInfo.reset();
    buildCells(1);

    // Behind the cells, the backdrop with its four corners rounded.
    const engine::Size size = boardBackground->getContentSize();
    const float W = size.width * boardBackground->getScaleX();
    const float H = size.height * boardBackground->getScaleY();
    engine::Node* stencil = engine::Node::create();
    const std::pair<int, Vec2> corners[] = {{1, Vec2(0, H)}, {2, Vec2(W, H)}, {3, Vec2(W, 0)}, {4, Vec2(0, 0)}};
    for (const auto& [code, at] : corners) {
        engine::Node* piece = getReverseAngle(code);
        piece->setPosition(at);
        stencil->addChild(piece);
    }
    backdrop = engine::ClippingNode::create(stencil);
    backdrop->setInverted(true);
    backdrop->addChild(engine::LayerColor::create(engine::Color4B(6, 86, 138, 80), W, H));
    backdrop->setPosition(boardBackground->getPosition() - Vec2(W / 2, H / 2));
    boardPanel->addChild(backdrop, -1);
}

void GameLayer::updateEndlessBar() {
    if (!endlessBar) return;
    SAdminister* profile = SAdminister::getInstance();
    if (auto* best = dynamic_cast<engine::ui::TextAtlas*>(
            engine::ui::Helper::seekWidgetByName(endlessBar, "AtlasLabel_zuigao"))) {
        best->setString(std::to_string(profile->getHighScore()));
    }
    if (auto* merge = dynamic_cast<engine::ui::TextAtlas*>(
            engine::ui::Helper::seekWidgetByName(endlessBar, "AtlasLabel_hechengshu"))) {
        merge->setString(std::to_string(profile->getmaxNum()));
    }
}

void GameLayer::normalMoveEnd() {
    touchLock = false;
    addTiled();
    scheduleOnce([this](float) { endlessCheck(); }, 0, "GameLayer::endlessCheck");
}

void GameLayer::endlessCheck() {
    if (isOver()) {
        gameover(0);
    } else {
        saveEndlessBoard();
    }
}

void GameLayer::saveEndlessBoard() {
    std::string text;
    int weight = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            Floor* cell = getFloor(i, j);
            const int level = cell && cell->Tiled ? cell->Tiled->Level : 0;
            text += std::to_string(level) + ",";
            if (level > 0) weight += level < 4 ? 1 : 3;
        }
    }
    // A board of two small starting tiles is not worth keeping.
    if (weight <= 2) return;
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("tabledata", text);
    store.setIntegerForKey("tablescore", score);
}
