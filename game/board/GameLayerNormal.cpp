// The endless game: a plain 4 x 4 board, saved as soon as a move is decided and resumed after a
// restart.
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardBuilder.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"

using engine::Vec2;

// Puts the saved endless game back to its blank state. "0" is the text initNormalGame also gets
// for a missing key, and the one unusable text it doesn't log.
void GameLayer::reset_data() {
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // The batch object lives until the closing brace, so the board and its score are both written
    // within its lifetime.
    engine::KeyValueStore::Batch together(store);
    store.setStringForKey("tabledata", "0");
    store.setIntegerForKey("tablescore", 0);
}

void GameLayer::initNormalGame() {
    showTopBarEndless = true;
    UMClickAgent::UMstartLevel("guan0");
    timedSpawnSeconds = 0;
    board = BoardBuilder::endless(*LevelManage::getInstance(), BoardBuilder::drawSeed());
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    const std::string saved = store.getStringForKey("tabledata", "0");
    // The reader is told how many cells to expect, 16 on a 4 x 4 board. An empty result means
    // there is no saved board to resume.
    savedLevels = BoardBuilder::readSavedBoard(saved, board.rows * board.cols);
    // The score belongs to its board: a saved board that cannot be read takes its score with it.
    if (!savedLevels.empty()) {
        board.score = std::max(0, store.getIntegerForKey("tablescore", 0));
    } else if (saved != "0") {
        engine::log("the saved endless board \"%s\" cannot be read; a new game starts", saved.c_str());
    }
    // The shown score starts at the resumed value, so it must be read after board.score has been
    // set.
    shownScore = board.score;
    shownMaxNum = SAdminister::getInstance()->getmaxNum();
    if (uiRoot) {
        endlessBar = engine::ui::Helper::seekWidgetByName(uiRoot, "Image_top_wuxian");
        // Without the endless bar the score label is looked up in the whole layout instead.
        engine::Node* bar = endlessBar ? static_cast<engine::Node*>(endlessBar) : uiRoot;
        scoreLabel =
            dynamic_cast<engine::ui::TextAtlas*>(engine::ui::Helper::seekWidgetByName(bar, "AtlasLabel_tcnum"));
        if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
        updateEndlessBar();
        boardPanel = engine::ui::Helper::seekWidgetByName(uiRoot, "Panel_kuang");
    }
    if (!boardPanel) {
        engine::log("ui.ExportJson has no \"Panel_kuang\"; the board cannot be built");
        return;
    }
    createBoardBackground();
    placePanel();
    boardScale = 1;
    mapInfo.reset();
    buildBoard();

    // Behind the cells, the backdrop with its four corners rounded.
    const engine::Size size = boardBackground->getContentSize();
    // Content size ignores scale, so the background's scale is multiplied in to get its size as it
    // stands on the panel.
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
    // An inverted clip draws where the stencil is not, so the four corner pieces are cut out of
    // the colour layer and the rest stays.
    backdrop->setInverted(true);
    backdrop->addChild(engine::LayerColor::create(engine::Color4B(6, 86, 138, 80), W, H));
    // The colour layer starts at its node's origin, so the node moves from the background's centre
    // to its lower left corner. A 600 x 600 background centred on (300, 300) puts it at (0, 0).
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

// Writes the levels in cell order, a comma after each and 0 for an empty cell: a 2, a gap and an 8
// become "1,0,3,". The order must match what readSavedBoard expects.
void GameLayer::saveEndlessBoard() {
    std::string text;
    // Three characters hold a two-digit level and its comma.
    text.reserve(board.cells.size() * 3);
    for (const CellState& cell : board.cells) {
        text += std::to_string(cell.tile.present ? cell.tile.level : 0);
        text += ',';
    }
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("tabledata", text);
    store.setIntegerForKey("tablescore", board.score);
}
