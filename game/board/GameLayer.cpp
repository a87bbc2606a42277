// The gameplay layer: set-up, stage life, lookups, the tile pool and the touch blocker.
#include "game/board/GameLayer.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/Tiled.h"
#include "game/bridge/AdvertisementManage.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/data/LevelManage.h"
#include "game/guide/GuideManage.h"
#include "game/props/Prop.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"

using engine::Vec2;
using engine::ui::Widget;

// Set in init and cleared by the destructor, so getGameLayer gives null while no game layer is
// alive.
GameLayer* GameLayer::s_layer = nullptr;
std::vector<Tiled*>& GameLayer::s_tiled = *new std::vector<Tiled*>();
bool GameLayer::isfuhuoxianzhi = false;

namespace {
// Used both as the blocker's tag, by which it is found and removed, and as its z-order, which puts
// it above the layer's other children.
constexpr int kTouchBlockerTag = 1000;
}  // namespace

// The layer comes back autoreleased, so the caller must add it to a parent or retain it before the
// pool drains. When init fails the layer is deleted here and null is returned.
GameLayer* GameLayer::create() {
    auto* layer = new GameLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

GameLayer::~GameLayer() {
    // A newer layer may already have put itself in s_layer by the time this one is destroyed;
    // clearing it unconditionally would lose the new one.
    if (s_layer == this) s_layer = nullptr;
    // Both lists own a reference to each entry, which is given back here.
    for (Prop* prop : startProps) prop->release();
    for (engine::Armature* icon : flyingIcons) icon->release();
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    s_layer = this;
    // The banner may come or go while a game runs.
    SPlatformMethod::setBannerListener("GameLayer", [](bool shown) {
        // The layer is looked up at each call instead of being captured, so a banner change after
        // the game has closed finds null and does nothing.
        if (GameLayer* layer = getGameLayer()) layer->banner(shown);
    });
    engine::EventDispatcher* input = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    input->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(static_cast<int>(key), e); };
    input->addEventListenerWithSceneGraphPriority(keys, this);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (auto* backgroundPicture = engine::Sprite::create("beijing.jpg")) {
        backgroundPicture->setAnchorPoint(Vec2(0.5f, 0));
        backgroundPicture->setPosition(win.width / 2, 0);
        // Scales to the window's width: 1 at 640, 1.5 at 960. With the anchor at the bottom centre
        // the picture grows upwards and evenly to both sides.
        backgroundPicture->setScale(win.width / 640);
        addChild(backgroundPicture, -1);
    }
    uiLayer = engine::Layer::create();
    addChild(uiLayer);
    uiRoot = engine::ui::LayoutReader::getInstance().widgetFromJsonFile("ui.ExportJson");
    // A layout that fails to load does not fail init; the widget pointers then stay null, which is
    // why later code tests them before use.
    if (uiRoot) {
        uiLayer->addChild(uiRoot);
        engine::ui::Helper::seekWidgetByName(uiRoot, "Panel_4");
        topBar = engine::ui::Helper::seekWidgetByName(uiRoot, "Image_top");
        endlessBar = engine::ui::Helper::seekWidgetByName(uiRoot, "Image_top_wuxian");
        starBar =
            dynamic_cast<engine::ui::LoadingBar*>(engine::ui::Helper::seekWidgetByName(uiRoot, "ProgressBar_jindu"));
        if (starBar) starBarSparkle = engine::ui::Helper::seekWidgetByName(starBar, "Widget_lizi");
        for (int i = 0; i < 3; ++i) {
            // The widget names count from 1, the array from 0: starImages[0] is Image_xing1.
            starImages[i] = engine::ui::Helper::seekWidgetByName(uiRoot, "Image_xing" + std::to_string(i + 1));
        }
        if (endlessBar) {
            mergeLabel = dynamic_cast<engine::ui::TextAtlas*>(
                engine::ui::Helper::seekWidgetByName(endlessBar, "AtlasLabel_hechengshu"));
        }
        if (auto* pause = dynamic_cast<Widget*>(engine::ui::Helper::seekWidgetByName(uiRoot, "Button_zanting"))) {
            pause->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
                buttonEvent(sender, static_cast<int>(type));
            });
        }
    }
    return true;
}

void GameLayer::onEnter() {
    Layer::onEnter();
    AdvertisementManage::getInstance()->beginAd();
    banner(SPlatformMethod::isbanner);
    if (topBar) topBar->setVisible(false);
    if (endlessBar) endlessBar->setVisible(false);
    // Both bars were hidden just before, so exactly one of them can show, whatever the layout had
    // visible.
    Widget* bar = showTopBarEndless ? endlessBar : topBar;
    if (bar) bar->setVisible(true);
    // 0 means not started. gameInit runs only in this state and sets it to 1.
    gameState = 0;
    // Touches are held back twice, by the blocker and by touchLock, until gameInit lifts both.
    setTouchAll(false);
    touchLock = true;
    const float winWidth = engine::Director::getInstance()->getWinSize().width;
    for (Widget* top : {topBar, endlessBar}) {
        // Stretches the bar to the window's width only: a bar 640 wide gets 1.5 on a window of
        // 960. The test for a width above 0 keeps the division valid.
        if (top && top->getContentSize().width > 0) top->setScaleX(winWidth / top->getContentSize().width);
    }
    // The test on hat keeps a second onEnter of the same layer from adding a second hat.
    if (uiRoot && !hat) {
        // The picture in the layout only marks a place: it is hidden, and the hat takes its
        // position, one z-order above it, in the same parent. The search stays in the bar being
        // shown, or covers the whole layout when there is none.
        if (Widget* place = engine::ui::Helper::seekWidgetByName(bar ? bar : uiRoot, "Image_donghua")) {
            place->setVisible(false);
            hat = engine::Armature::create("lvmaozi");
            if (hat && place->getParent()) {
                hat->getAnimation()->play("lmz002");
                hat->setScale(0.9f);
                hat->setPosition(place->getPosition());
                place->getParent()->addChild(hat, place->getLocalZOrder() + 1);
            }
        }
    }
    MusicManage::playMusic("music/zhandou.mp3", true);
    if (board.mode == kModeCampaign) GuideManage::getInstance()->setGameLayer(this);
    if (board.mode == kModeEndless) {
        gameInit();
    } else {
        // A campaign level lands its start props first; its goals are introduced after them.
        select_items();
    }
}

void GameLayer::beginLevel() {
    if (!LevelManage::getInstance()->getCondition().empty()) {
        // A campaign level starts when its goals have been introduced.
        scheduleOnce([this](float dt) { gameTarget(dt); }, 0.5f, "GameLayer::gameTarget");
    } else {
        // By the time the timer fires the game may have been started another way; gameInit then
        // sees a gameState other than 0 and returns.
        scheduleOnce([this](float) { gameInit(); }, 0.1f, "GameLayer::gameInit");
    }
}

void GameLayer::onExit() {
    // Leaving the level ends its guide; it starts again from its first step next time.
    GuideManage* guide = GuideManage::getInstance();
    // The guide is left alone when it belongs to another layer, for instance one that entered
    // before this one left, or when this is an endless game, which never registered with it.
    if (guide->getGameLayer() == this) {
        guide->clear();
        guide->setGameLayer(nullptr);
    }
    Layer::onExit();
}

void GameLayer::removeChild(engine::Node* child, bool cleanup) {
    // Checked before the base call, since that may free the child. The null test matters: with no
    // dialog open, a null child would equal openDialog and lift a pause set by setGamePause.
    if (child && child == openDialog) {
        openDialog = nullptr;
        paused = false;
    }
    Layer::removeChild(child, cleanup);
}

void GameLayer::initTileds() {
    // Fills the pool once; later calls find it filled and change nothing.
    if (!s_tiled.empty()) return;
    for (int i = 0; i < 16; ++i) {
        Tiled* tile = Tiled::create();
        // The pool's own reference keeps the tile alive when it is taken off a board.
        tile->retain();
        s_tiled.push_back(tile);
    }
}

void GameLayer::clearTileds() {
    for (Tiled* tile : s_tiled) {
        tile->clearTiled();
        // Without a parent the tile counts as free for getStaticTiled. It stays in the pool, ready
        // for the next game.
        tile->removeFromParentAndCleanup(false);
    }
}

// A tile is free when it has no parent, so the caller must add the result to a node before asking
// again, or the same tile is handed out twice. When all are in use the pool grows by one.
Tiled* GameLayer::getStaticTiled() {
    for (Tiled* tile : s_tiled) {
        if (!tile->getParent()) return tile;
    }
    Tiled* tile = Tiled::create();
    tile->retain();
    s_tiled.push_back(tile);
    return tile;
}

// Reuses a hidden tile of this board, searching from the newest, before taking another from the
// pool. The result is still hidden: it must be made visible before the next call, or that call
// returns the same tile.
Tiled* GameLayer::getNewTiled() {
    for (auto it = allTiles.rbegin(); it != allTiles.rend(); ++it) {
        Tiled* tile = *it;
        if (!tile->isVisible()) {
            // The last animation may have left another scale or anchor on a reused tile.
            tile->setScale(tile->TiledScale);
            tile->setAnchorPoint(Vec2::ZERO);
            return tile;
        }
    }
    Tiled* tile = getStaticTiled();
    // A further tile takes the scale of those already on the board; only the first one goes by
    // boardScale.
    const float scale = allTiles.empty() ? boardScale : allTiles.back()->TiledScale;
    tile->setSite(0, 0, scale);
    tile->setVisible(false);
    if (engine::Node* parent = boardRows()) parent->addChild(tile, 2);
    allTiles.push_back(tile);
    return tile;
}

// ---- lookups ----

Floor* GameLayer::getFloor(int row, int col) const {
    // The grid is empty until the board has been built, even though the state may already have
    // valid rows and columns.
    if (!board.inBoard(row, col) || grid.empty()) return nullptr;
    return grid[static_cast<size_t>(board.index(row, col))];
}

Floor* GameLayer::getFloorForDir(Floor* cell, int dir) const {
    if (!cell) return nullptr;
    switch (dir) {
        case MOVE_UP:
            // Rows count upwards, as in cellPosition, so up is Row + 1. A step over the edge gives
            // null through getFloor.
            return getFloor(cell->Row + 1, cell->Col);
        case MOVE_DOWN:
            return getFloor(cell->Row - 1, cell->Col);
        case MOVE_LEFT:
            return getFloor(cell->Row, cell->Col - 1);
        case MOVE_RIGHT:
            return getFloor(cell->Row, cell->Col + 1);
        default:
            return nullptr;
    }
}

std::vector<Tiled*> GameLayer::getShowTiled() const {
    std::vector<Tiled*> shown;
    for (Tiled* tile : allTiles) {
        if (board.isLive(tile->Row) && tile->isVisible() && tile->Floor) shown.push_back(tile);
    }
    return shown;
}

Tiled* GameLayer::touchTiled(const Vec2& point) const {
    if (!boardPanel) return nullptr;
    for (Tiled* tile : getShowTiled()) {
        // Type 9 can be picked at any level, type 6 never, and the others only with a level above
        // 0.
        if (tile->Type != 9 && (tile->Type == 6 || tile->Level <= 0)) continue;
        const engine::Size size = tile->getContentSize();
        // Converting the point into the tile's space takes its position and scale out, so the
        // unscaled content size can be used. The box is centred on the tile's origin: a width of
        // 120 covers -60 to 60.
        const Vec2 local = tile->convertToNodeSpace(point);
        if (engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height).containsPoint(local)) return tile;
    }
    return nullptr;
}

Vec2 GameLayer::cellPosition(int row, int col) const {
    const engine::Size panel = boardPanel ? boardPanel->getContentSize() : engine::Size();
    const float s = boardScale;
    // Columns are 130 apart before scaling. With a panel 640 wide, 4 columns and scale 1, x0 is
    // (640 - 520 + 12) / 2 + 56 = 122, and column 1 sits at 252. Columns past the sixth do not
    // shift the start.
    const float x0 = (panel.width - 130 * s * std::min(board.cols, 6) + 12) / 2 + 56 * s;
    // The sum of firstRow and endRow centres the live rows. With a panel 800 high and scale 1,
    // rows 0 to 4 give y0 = 153, which is row 0. Rows 2 to 6 give y0 = -175, and row 2 lands on
    // -175 + 328 = 153 again.
    const float y0 = (panel.height - 164 * s * (board.firstRow + board.endRow) + 10) / 2 + 76 * s;
    return Vec2(x0 + 130 * s * col, y0 + 164 * s * row);
}

// ---- touch blocker and banner ----

void GameLayer::setTouchAll(bool enabled) {
    if (enabled) {
        removeChildByTag(kTouchBlockerTag);
        return;
    }
    // At most one blocker exists, so repeated calls with false do not stack and a single true
    // removes it.
    if (getChildByTag(kTouchBlockerTag)) return;
    auto* blocker = engine::ui::Layout::create();
    blocker->setContentSize(engine::Director::getInstance()->getWinSize());
    blocker->setTouchEnabled(true);
    // A tap on it may skip a level's goal introduction.
    blocker->addTouchEventListener(
        [this](engine::Ref* sender, Widget::TouchEventType type) { beginEvent(sender, static_cast<int>(type)); });
    addChild(blocker, kTouchBlockerTag, kTouchBlockerTag);
}

void GameLayer::banner(bool shown) {
    if (!uiRoot) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (shown) {
        engine::Application* app = engine::Application::getInstance();
        const float height = app && app->getTargetPlatform() == engine::TargetPlatform::Tablet ? 90.0f : 100.0f;
        // The layout moves up by the banner's height and shrinks by as much, so its top edge stays
        // at the top of the window.
        uiRoot->setPosition(0, height);
        uiRoot->setContentSize(engine::Size(win.width, win.height - height));
    } else {
        uiRoot->setPosition(0, 0);
        uiRoot->setContentSize(win);
    }
}

// ---- the start of a game ----

void GameLayer::gameInit() {
    // A second call, from a timer or a skipped introduction, must not add tiles or start the
    // clocks again.
    if (gameState != 0) return;
    touchLock = false;
    setTouchAll(true);
    // Events left from an earlier use would otherwise be played again below.
    sideOutcome.clear();
    BoardRules rules(board, sideOutcome);
    if (!savedLevels.empty()) {
        for (int cell = 0; cell < static_cast<int>(savedLevels.size()); ++cell) {
            // The index is the cell and the value its level, with 0 for an empty cell: 0, 2, 0, 1
            // puts a level 2 tile on cell 1 and a level 1 tile on cell 3. A saved board also
            // replaces the two start tiles.
            if (savedLevels[static_cast<size_t>(cell)] > 0) {
                rules.appear(cell, kTileNumber, savedLevels[static_cast<size_t>(cell)]);
            }
        }
    } else if (board.spawn.startTiles) {
        rules.addTiled();
        rules.addTiled();
    }
    size_t next = 0;
    playEvents(sideOutcome, next, BoardEvent::Kind::AfterMove);
    commitBoard(sideOutcome);
    // Undo reaches back to here, the board before the first move.
    history.clear();
    snapshotCount = 1;
    GuideManage* guide = GuideManage::getInstance();
    if (board.mode == kModeCampaign) {
        const int level = LevelManage::getInstance()->getLevel();
        // A guide already at step 42 goes on from there. Otherwise the level's own guide starts,
        // except on levels 4 and 33.
        if (guide->isRunning() && guide->getGuideIndex() == 42) {
            guide->nextGuide();
        } else if (!guide->isRunning() && level != 4 && level != 33) {
            guide->toGuide(level, 1);
        }
    }
    // A guide holds the clock and the timed spawns back; the clock's guide starts it itself.
    const bool guided = guide->isRunning();
    if (board.mode == kModeCampaign && board.limitKind == kLimitSteps && board.spawn.timed && timedSpawnSeconds > 0 &&
        !guided) {
        schedule([this](float dt) { continuousAddTiled(dt); }, timedSpawnSeconds, "GameLayer::continuousAddTiled");
    }
    // Set before the checks below, which may already end the game.
    gameState = 1;
    // A game closed on a stuck board opens again on its end.
    if (board.mode == kModeEndless && BoardRules::isOver(board)) gameover(0);
    if (board.mode == kModeCampaign) {
        // Called for what it shows, the goals' counts and marks at the start; its result is not
        // needed here.
        conditionLogic();
        if (board.limitKind == kLimitTime && !guided) timeBegin();
    }
}

void GameLayer::setBoard(const BoardState& state) {
    // The same cells keep their nodes, and every tile left where it was keeps its own.
    bool sameCells = grid.size() == state.cells.size() && state.rows == board.rows && state.cols == board.cols &&
                     state.firstRow == board.firstRow && state.endRow == board.endRow;
    // Compares the cells without what stands on them: tile and monster are blanked in both copies,
    // so a board that differs only in its tiles keeps its nodes. The sizes compared above guard
    // the indexing, as the loop does not start when they differ.
    for (size_t i = 0; sameCells && i < state.cells.size(); ++i) {
        CellState a = state.cells[i], b = board.cells[i];
        a.tile = b.tile = TileState();
        a.monster = b.monster = -1;
        sameCells = a == b;
    }
    // Must be worked out before the state is copied, after which the two would always be equal.
    const bool sameMonsters = state.monsters == board.monsters;
    board = state;
    shownScore = board.score;
    if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
    if (!sameCells) {
        // Makes tiles, monsters and the boss anew as well, so nothing below is needed after it.
        buildBoard();
        return;
    }
    for (size_t i = 0; i < board.cells.size(); ++i) {
        Floor* cell = grid[i];
        const TileState& tile = board.cells[i].tile;
        if (!tile.present) {
            if (cell->Tiled) cell->Tiled->wipeTiled();
            continue;
        }
        Tiled* shown = cell->Tiled ? cell->Tiled : getNewTiled();
        // A slide or merge still running would go on moving the tile after it has been placed; the
        // scale and anchor it may have changed are reset too.
        shown->stopAllActions();
        shown->setScale(shown->TiledScale);
        shown->setAnchorPoint(Vec2::ZERO);
        shown->showState(tile);
        shown->setFloor(cell);
    }
    if (!sameMonsters) {
        // The cells let go of their monsters before the monsters go.
        for (Floor* cell : grid) cell->setMonster(nullptr);
        for (Monster* monster : monsters) monster->removeFromParent();
        placeMonsters();
    }
    if (boss) boss->showState(board.boss);
}
