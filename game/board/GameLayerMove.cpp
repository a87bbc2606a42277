// The move on screen: a swipe asks the rules for the whole move, then the slides, merges, breaks,
// scores, the next tile and the checks after the move are played in the order the rules decided.
#include <algorithm>
#include <cmath>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/guide/GuideManage.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"

using engine::Vec2;
using Kind = BoardEvent::Kind;

namespace {
// Shared by both ways of scheduling the checks after a move, so moveAll can cancel whichever one
// is waiting with a single unschedule.
constexpr const char* kActionEndKey = "GameLayer::tiledActionEnd";

// Plays a movement once and puts the armature back to its resting movement when it ends.
void playThenRest(engine::Armature* armature, const std::string& movement, const std::string& rest) {
    // A missing armature is accepted, so callers need not test hat before asking for a movement.
    if (!armature) return;
    armature->getAnimation()->setMovementEventCallFunc(
        [rest](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            a->getAnimation()->play(rest);
        },
        engine::ArmatureAnimation::kHearComplete);
    // Started after the listener is in place, so the end of this movement is the one it hears.
    armature->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
}
}  // namespace

// ---- touches ----

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // State 2 is set by gameover; from then on neither swipes nor props are taken.
    if (gameState == 2) return false;
    // Kept for onTouchEnded, which measures the swipe from here, and handed to an armed prop as
    // the place it was used.
    touchStart = touch->getLocation();
    // An armed prop takes the touch for itself; the board does not move.
    switch (propState) {
        case 1:
            useHammer(touchStart);
            return false;
        case 4:
            useExchange(touchStart);
            return false;
        case 5:
            useRegresh(touchStart);
            return false;
        default:
            break;
    }
    // One swipe at a time. The lock taken here is released by onTouchEnded for a tap or a refused
    // swipe, and otherwise by the code that ends the move.
    if (touchLock) return false;
    touchLock = true;
    return true;
}

void GameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    const Vec2 d = touch->getLocation() - touchStart;
    // More than 50 units of travel is a swipe, anything shorter a tap. The longer axis picks the
    // direction: (30, -45) is about 54 long and mostly vertical, so it is MOVE_DOWN. An exact
    // diagonal counts as vertical.
    if (d.length() > 50) {
        MoveDir dir;
        if (std::fabs(d.x) <= std::fabs(d.y)) {
            dir = d.y > 0 ? MOVE_UP : MOVE_DOWN;
        } else {
            dir = d.x > 0 ? MOVE_RIGHT : MOVE_LEFT;
        }
        // A swipe the tutorial refuses starts no move, so no later step would release the lock; it
        // has to be released here.
        if (!guideAllows(dir)) {
            touchLock = false;
            return;
        }
        // The lock is still held when the move begins; moveAll and the functions that end the move
        // decide when it opens.
        moveAll(dir);
        return;
    }
    if (Tiled* tile = touchTiled(touch->getLocation())) tile->playTap();
    touchLock = false;
}

// Three tutorial steps teach one direction each; at any other step every swipe is allowed. The
// taught swipe itself passes without a trial.
bool GameLayer::guideAllows(MoveDir dir) const {
    int taught = -1;
    switch (GuideManage::getInstance()->getGuideIndex()) {
        case 11:
            taught = MOVE_RIGHT;
            break;
        case 12:
            taught = MOVE_UP;
            break;
        case 202:
            taught = MOVE_DOWN;
            break;
        default:
            return true;
    }
    if (dir == taught) return true;
    // A taught swipe that would slide nothing lets any swipe through, so that the board never
    // waits for a move that cannot be made.
    BoardState tried = board;
    // The trial runs on a copied board with an outcome of its own, so asking the question changes
    // neither the real board nor the events being played.
    MoveOutcome out;
    BoardRules(tried, out).moveAll(static_cast<MoveDir>(taught));
    return !out.moved;
}

// Gives the rules a fixed cell for the next tile during some tutorial steps, or -1 to leave the
// choice to them.
int GameLayer::guideSpawnCell() const {
    int row = -1, col = -1;
    switch (GuideManage::getInstance()->getGuideIndex()) {
        case 11:
            row = col = 3;
            break;
        case 12:
        case 14:
            row = col = 2;
            break;
        case 15:
            row = 3;
            col = 1;
            break;
        default:
            return -1;
    }
    // The row and column are checked before they become an index, so a board too small for the
    // tutorial cell falls back to -1.
    return board.inBoard(row, col) ? board.index(row, col) : -1;
}

// ---- one move ----

void GameLayer::moveAll(MoveDir dir) {
    // The last move's checks come first when the player swipes again before they were shown: the
    // rules made them before this move.
    if (!pendingAfter.empty()) {
        // Cancelled before the direct call below, or the timer would run the checks a second time,
        // possibly on those of the new move.
        unschedule(kActionEndKey);
        tiledActionEnd(0);
        // The checks just shown may have ended the game, as gameover sets the state to 2; the new
        // swipe is then dropped before the rules see it.
        if (gameState != 1) return;
    }
    effectTiles.clear();
    lastDir = dir;
    // Taken before the rules run, because they change board in place. The result tells whether
    // there is a snapshot to withdraw if nothing slides.
    const bool saved = saveTiled();
    BoardRules rules(board, outcome);
    // Must be set before the rules' moveAll, which decides the whole move, new tile included, in
    // one call.
    rules.setGuideSpawn(guideSpawnCell());
    rules.moveAll(dir);
    // A move that slid nothing takes its snapshot back; older ones go once undo cannot reach them.
    if (saved && !outcome.moved) history.withdraw();
    history.keepLast(undoReach(outcome));
    // One more than the history holds: three snapshots kept give a count of 4.
    snapshotCount = static_cast<int>(history.size()) + 1;
    // Kept before anything is shown: a game closed during the slides comes back after this move.
    commitBoard(outcome);
    // The playhead is the index of the next event to show. It starts at zero for each outcome and
    // is carried from the slides to slidesEnd and then to the checks, so each stage resumes where
    // the last one stopped.
    playhead = 0;
    arriving.clear();
    playEvents(outcome, playhead, Kind::SlidesDone);
    if (outcome.moved) {
        MusicManage::playEffect("yidong");
        // The slides take 0.1 s; this delay, started after them, ends in the same frame.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.1),
                                           engine::CallFunc::create([this] { slidesEnd(); })));
        return;
    }
    // Nothing slid, so there is no animation to wait for and the player may swipe again at once.
    touchLock = false;
    // Every direction tried without effect: a tile was given, and the checks follow.
    if (playEvents(outcome, playhead, Kind::AfterMove)) {
        keepAfterMove(outcome, playhead);
        tiledMoveEnd();
    }
}

// Second stage of a move that slid: plays what lies between SlidesDone and AfterMove, which leaves
// the playhead on the first check for keepAfterMove.
void GameLayer::slidesEnd() {
    playEvents(outcome, playhead, Kind::AfterMove);
    if (board.mode == kModeCampaign) {
        levelMoveEnd();
    } else {
        normalMoveEnd();
    }
}

void GameLayer::levelMoveEnd() {
    // With a step limit and no steps left the lock stays closed, so no swipe comes before the
    // checks give their verdict. With one step left, or another kind of limit, it opens.
    touchLock = board.limitKind == kLimitSteps && board.stepsLeft <= 0;
    // Has to come before the loop, which looks through pendingAfter for what is about to be shown.
    keepAfterMove(outcome, playhead);
    // Looks ahead without playing anything: the checks are shown 0.1 seconds later, and touches in
    // that gap must already be blocked.
    for (const BoardEvent& e : pendingAfter) {
        // The board is about to scroll: nothing may be touched until it has.
        if (e.kind == Kind::Scroll) setTouchAll(false);
        // The level is won: no swipe comes between the move and the win.
        if (e.kind == Kind::Win) touchLock = true;
    }
    // The tutorial waits for some moves to end.
    GuideManage* guide = GuideManage::getInstance();
    switch (guide->getGuideIndex()) {
        case 11:
        case 12:
        case 15:
        case 16:
        case 119:
        case 152:
        case 175:
        case 202:
            // The guide's index alone is not enough; a guide that is not running is left where it
            // is.
            if (guide->isRunning()) guide->nextGuide();
            break;
        default:
            break;
    }
    tiledMoveEnd();
}

void GameLayer::normalMoveEnd() {
    touchLock = false;
    // Stored before scheduling, since the scheduled call takes its events from pendingAfter.
    keepAfterMove(outcome, playhead);
    // The endless game looks at the board again on the next frame.
    scheduleOnce([this](float dt) { tiledActionEnd(dt); }, 0, kActionEndKey);
}

// Leaves 0.1 seconds between the end of the move and its checks. If the player swipes within that
// time, moveAll cancels this call and plays the checks itself.
void GameLayer::tiledMoveEnd() {
    scheduleOnce([this](float dt) { tiledActionEnd(dt); }, 0.1f, kActionEndKey);
}

// Plays the stored checks, called either by the timer or directly by moveAll. The time argument is
// not used, which is why moveAll can pass 0.
void GameLayer::tiledActionEnd(float) {
    if (gameState != 1) return;
    // Taken out of the member before playing, so the loop runs over its own list even if an event
    // leads to code that touches pendingAfter.
    const std::vector<BoardEvent> checks = std::move(pendingAfter);
    // A moved-from vector has no promised content; clearing it guarantees that moveAll finds it
    // empty and does not play these checks again.
    pendingAfter.clear();
    if (board.mode == kModeCampaign) conditionLogic();
    for (const BoardEvent& e : checks) playEvent(e);
}

// Copies the events from next to the end and replaces whatever was stored. With next at the end of
// the list the result is empty.
void GameLayer::keepAfterMove(const MoveOutcome& played, size_t next) {
    pendingAfter.assign(played.events.begin() + static_cast<long>(next), played.events.end());
}

// Plays events from next up to the marker stop. The marker is stepped over but not played, so the
// following call starts just after it. Returns false when the list ends without the marker, with
// next at its end.
bool GameLayer::playEvents(const MoveOutcome& played, size_t& next, Kind stop) {
    while (next < played.events.size()) {
        const BoardEvent& e = played.events[next++];
        if (e.kind == stop) return true;
        if (e.kind == Kind::Goal) {
            // Its icon flies from the cell the report names, else from what comes next: a goal is
            // reported before what caused it.
            reportCell = e.cell;
            // Searches forward without moving next. If the goal has cell -1, the next event also
            // has -1 and the one after names cell 9, reportCell becomes 9. If no later event names
            // a cell it stays -1, and the Goal case shows no flight.
            for (size_t k = next; k < played.events.size() && reportCell < 0; ++k) reportCell = played.events[k].cell;
        }
        playEvent(e);
    }
    return false;
}

// Shows one event on the nodes. The board already holds the result of the whole move, so the nodes
// must be read here as they stand after the events played so far, not as the board has them.
void GameLayer::playEvent(const BoardEvent& e) {
    switch (e.kind) {
        case Kind::Slide: {
            Floor* from = cellNode(e.cell);
            Floor* to = cellNode(e.other);
            Tiled* tile = from->Tiled;
            if (!tile) return;
            const Vec2 start = from->getPosition();
            // A bump may still have its shifted anchor on the tile; a slide between cell positions
            // needs the resting one.
            tile->setAnchorPoint(Vec2::ZERO);
            if (e.a) {
                // It goes into the tile there and leaves the board when it arrives.
                tile->setFloor(nullptr);
                tile->setLocalZOrder(3);
                // Remembered under the cell it is heading for. The tile has no floor any more, so
                // this list is how the Merge event finds it again.
                arriving.emplace_back(e.other, tile);
            } else {
                tile->setFloor(to);
            }
            // Set after setFloor, so that the slide begins at the old cell whichever branch was
            // taken.
            tile->setPosition(start);
            tile->runAction(engine::MoveTo::create(0.1, to->getPosition()));
            break;
        }
        case Kind::Merge: {
            Tiled* target = cellNode(e.cell)->Tiled;
            Tiled* mover = nullptr;
            // Matches the tile that slid into this cell. Its entry is erased when found, so a
            // later merge in the same cell cannot pick up the same tile again.
            const auto arrived = std::find_if(arriving.begin(), arriving.end(),
                                              [&](const std::pair<int, Tiled*>& a) { return a.first == e.cell; });
            if (arrived != arriving.end()) {
                mover = arrived->second;
                arriving.erase(arrived);
            }
            // The target is given the mover before wipeTiled is called on it; the order matters
            // because compound still works with that tile. The mover may be null if none arrived.
            if (target) target->compound(mover, e.c, e.d, e.a, e.e, e.b != 0);
            if (mover) mover->wipeTiled();
            if (GuideManage* guide = GuideManage::getInstance(); target && guide->getGuideIndex() == 182) {
                guide->setNextPos(target);
                guide->nextGuide();
            }
            if (e.b) playThenRest(hat, "lmz004", "lmz002");
            break;
        }
        case Kind::Break:
            if (Tiled* tile = cellNode(e.cell)->Tiled) tile->resolve(e.c, e.d);
            break;
        case Kind::Score: {
            // The tile matters only for the floating number. Points from an event without a cell,
            // or from a cell now empty, are still added.
            Tiled* at = e.cell >= 0 ? cellNode(e.cell)->Tiled : nullptr;
            if (at) showFloatingScore(e.a, at);
            addScore(e.a);
            break;
        }
        case Kind::Sound:
            MusicManage::playEffect(e.a == 5 ? "jiesuo" : e.a == 15 ? "xiaobing" : "xiaoxue");
            break;
        case Kind::Combo:
            playCombo(e.a);
            break;
        case Kind::Spawn: {
            Tiled* tile = getNewTiled();
            // Placed on its cell before appear is called, so that the tile already has its floor
            // when it is shown.
            tile->setFloor(cellNode(e.cell));
            tile->appear(e.a, e.b);
            if (e.c > 0) tile->setCompoundBuff(e.c);
            break;
        }
        case Kind::Trap:
            cellNode(e.cell)->moveChange(e.a);
            break;
        case Kind::Destroy:
            if (Tiled* tile = cellNode(e.cell)->Tiled) {
                // Unlinked before it disappears, so later events in the same list no longer find
                // it through its cell.
                tile->setFloor(nullptr);
                tile->disappear(true);
            }
            break;
        case Kind::Boxed: {
            Floor* cell = cellNode(e.cell);
            // An occupied cell keeps its tile and has it boxed in; an empty one gets a new tile
            // with the level and kind from the event.
            if (cell->Tiled) {
                cell->Tiled->boxIn(e.c);
            } else {
                Tiled* tile = getNewTiled();
                tile->setFloor(cell);
                tile->appear(e.a, e.b);
            }
            break;
        }
        case Kind::Suction:
            cellNode(e.cell)->suctionHole(cellNode(e.cell)->Tiled);
            MusicManage::playEffect("jindong");
            break;
        case Kind::Reroll:
            // Changes the level alone: the turns left and the cover are passed back as they are.
            // The Cover case does the reverse and passes back the level.
            if (Tiled* tile = cellNode(e.cell)->Tiled) tile->moveChange(e.a, tile->turnsLeft, tile->coverShown);
            break;
        case Kind::Cover:
            if (Tiled* tile = cellNode(e.cell)->Tiled) tile->moveChange(tile->Level, e.a, e.b != 0);
            break;
        case Kind::BuffEffect:
            compositionEffect(cellNode(e.cell), cellNode(e.other)->Tiled);
            break;
        case Kind::Teleport:
            teleport(e.cell, e.other, e.a != 0);
            break;
        case Kind::Bump:
            moveNoEffect(static_cast<MoveDir>(e.a));
            break;
        case Kind::Scroll:
            moveAllFloor(e.a);
            break;
        case Kind::GameOver:
            // Because gameover sets the state to 2, a second GameOver event is ignored and the
            // defeat is not scheduled twice.
            if (gameState == 1 || gameState == 0) gameover(e.a);
            break;
        case Kind::Win:
            gameWin();
            break;
        case Kind::Goal:
            // Progress flies into the bar; counts going up only change the number shown.
            if (e.b < 0 && reportCell >= 0 && reportCell < static_cast<int>(grid.size())) {
                Floor* from = cellNode(reportCell);
                // A cell's position is relative to its parent, so the parent converts it to world
                // space for a flight that ends outside the board.
                conditionMoveTo(e.a, from->getParent()->convertToWorldSpace(from->getPosition()), e.c);
            }
            break;
        case Kind::Steps:
            showStepsLeft(e.a);
            break;
        case Kind::Seconds:
            showLimit(shownSteps, e.a);
            break;
        case Kind::Convert:
            // With e.b at 1 the new value is steps and the seconds shown stay; otherwise it is
            // seconds and the steps shown stay.
            if (e.b == 1) {
                showLimit(e.a, shownSeconds);
            } else {
                showLimit(shownSteps, e.a);
            }
            break;
        case Kind::Lift:
            walking(e.cell, e.a);
            break;
        case Kind::MonsterWalk:
        case Kind::MonsterSplit:
        case Kind::MonsterHit:
        case Kind::BossHit:
        case Kind::BossAim:
        case Kind::BossStrike:
        case Kind::Halved:
        case Kind::BossBuff:
        case Kind::BossSleep:
        case Kind::BossWake:
        case Kind::BossDeath:
            playMonsterEvent(e);
            break;
        case Kind::Gift:
            if (e.cell >= 0) addTempProp(e.a, cellOnLayer(e.cell));
            break;
        case Kind::Swap: {
            Floor* first = cellNode(e.cell);
            Floor* second = cellNode(e.other);
            Tiled* a = first->Tiled;
            Tiled* b = second->Tiled;
            if (!a || !b) return;
            a->setLevel(a->Level);
            for (Tiled* tile : {a, b}) {
                // Whatever the tiles were doing is stopped, or an older move would pull against
                // the exchange.
                tile->stopAllActions();
                tile->setScale(tile->TiledScale + 0.2f);
                tile->setLocalZOrder(100);
                // Both tiles leave their cells before either is placed again, so neither is set on
                // a cell the other still holds.
                tile->setFloor(nullptr);
            }
            const Vec2 from = a->getPosition(), to = b->getPosition();
            a->setFloor(second);
            b->setFloor(first);
            // The tiles belong to their new cells by now but are put back where they were seen, so
            // that the exchange starts from the old places.
            a->setPosition(from);
            b->setPosition(to);
            GameTools::exchange(a, second->getPosition());
            GameTools::exchange(b, first->getPosition());
            break;
        }
        case Kind::Refresh:
            if (Tiled* tile = cellNode(e.cell)->Tiled) tile->setLevel(e.a);
            break;
        case Kind::Freeze:
            useFrozen(e.a, e.b != 0);
            break;
        case Kind::SlidesDone:
        case Kind::AfterMove:
        case Kind::Undo:
            // Markers; an undo shows its board at once.
            break;
    }
}

// Works for the endless game alone; in other modes it returns before touching the store. moveAll
// calls it once the rules are done and before the first event is played.
void GameLayer::commitBoard(const MoveOutcome& played) {
    if (board.mode != kModeEndless) return;
    // The board, its score and the best tile go to the store together: a game killed meanwhile
    // comes back wholly before the move or wholly after it.
    engine::KeyValueStore::Batch together;
    SAdminister* profile = SAdminister::getInstance();
    for (const BoardEvent& e : played.events) {
        // The stored best is replaced only by a higher value, so it never goes down here, and an
        // equal one causes no write.
        if (e.kind == Kind::Score && e.a > profile->getmaxNum()) {
            profile->setmaxNum(e.a);
            profile->saveMaxNum();
        }
    }
    saveEndlessBoard();
}

void GameLayer::showFloatingScore(int points, Tiled* target) {
    if (!boardPanel) return;
    auto* label = engine::LabelAtlas::create(std::to_string(points), "shuzhi/065.png", 32, 36, '0');
    if (!label) return;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setScale(0.9f);
    // A quarter of the tile's width as drawn: a tile 160 wide at scale 0.5 shows 80, which moves
    // the number 20 to the right of the cell's position.
    const float quarter = target->getContentSize().width * target->getScaleX() / 4;
    // A tile that has already left its cell has no floor to read, so its own position is used
    // without the shift.
    label->setPosition(target->Floor ? target->Floor->getPosition() + Vec2(quarter, 0) : target->getPosition());
    boardPanel->addChild(label, 6);
    label->runAction(engine::Spawn::create(engine::MoveBy::create(0.3, Vec2(0, 50)), engine::FadeOut::create(0.4)));
    // Runs beside the rise and the fade and takes the label away at 0.4 seconds, just when the
    // fade is complete.
    label->runAction(engine::Sequence::create(engine::DelayTime::create(0.4), engine::RemoveSelf::create()));
}

void GameLayer::playCombo(int count) {
    MusicManage::playEffect("hecheng_" + std::to_string(count));
    // Combos up to 7 have a sound alone; from 8 on the hat reacts and a word appears.
    if (count <= 7) return;
    playThenRest(hat, "lmz003", "lmz002");
    static const char* const kWords[] = {"dbgood", "dbgreat", "dbperfect", "damazing", "dbunbele"};
    if (auto* word = engine::Armature::create("tongguan")) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        word->setPosition(win.width / 2, win.height / 2);
        word->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::COMPLETE) a->removeFromParent();
            },
            engine::ArmatureAnimation::kHearComplete);
        // Maps 8 to 12 onto the five words: 8 gives index 0, 10 gives index 2, and 12 or more
        // stays on index 4. The clamp keeps longer combos inside the table.
        word->getAnimation()->play(kWords[std::clamp(count, 8, 12) - 8], engine::ArmatureAnimation::kPlayOnce);
        addChild(word, 34);
    }
}

void GameLayer::gameover(int reason) {
    // A guide of the level ends with its game; the defeat may start one of its own.
    GuideManage::getInstance()->clear();
    // Set at once rather than after the delay: it closes onTouchBegan and keeps a scheduled
    // tiledActionEnd from playing during the half second before the defeat.
    gameState = 2;
    setTouchAll(false);
    defeatReason = reason;
    scheduleOnce([this](float) { startDefeat(); }, 0.5f, "GameLayer::defeat");
}

// ---- the bump and the scroll ----

void GameLayer::moveNoEffect(MoveDir dir) {
    for (Tiled* tile : getShowTiled()) {
        Floor* cell = tile->Floor;
        // Tiles the rules say cannot move stay still, so the bump shows just those that could.
        if (!cell || !BoardRules::isCanMove(board, board.index(cell->Row, cell->Col))) continue;
        tile->stopAllActions();
        const float s = tile->TiledScale;
        const engine::Size size = tile->getContentSize();
        // The anchor goes to the edge that should stay put while the tile is squeezed or
        // stretched, and the shift moves the position by half the drawn size to match. At height
        // 160 and scale 0.5 the shift is -40, so the tile does not jump when its anchor changes.
        Vec2 anchor;
        Vec2 shift;
        float sx = s, sy = s;
        switch (dir) {
            case MOVE_UP:
                anchor = Vec2(0, -0.5f);
                shift = Vec2(0, -size.height * s / 2);
                sy = s + 0.1f;
                break;
            case MOVE_DOWN:
                anchor = Vec2(0, -0.5f);
                shift = Vec2(0, -size.height * s / 2);
                sy = s - 0.1f;
                break;
            case MOVE_LEFT:
                anchor = Vec2(-0.5f, 0);
                shift = Vec2(-size.width * s / 2, 0);
                sx = s - 0.1f;
                break;
            case MOVE_RIGHT:
                anchor = Vec2(0.5f, 0);
                shift = Vec2(size.width * s / 2, 0);
                sx = s - 0.1f;
                break;
        }
        // The actions stopped above may have left the tile at some other scale; the bump has to
        // start from the resting one.
        tile->setScale(s);
        tile->setAnchorPoint(anchor);
        tile->setPosition(cell->getPosition() + shift);
        tile->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08, sx, sy),
                                                 engine::ScaleTo::create(0.12, s, s), engine::CallFunc::create([tile] {
                                                     tile->setAnchorPoint(Vec2::ZERO);
                                                     // By the end of the 0.2 seconds the tile may have
                                                     // lost its cell or been given another, so the cell
                                                     // is read again here and not taken from the loop.
                                                     if (tile->Floor) tile->setPosition(tile->Floor->getPosition());
                                                 })));
    }
}

void GameLayer::moveAllFloor(int rowsMoved) {
    if (rowsMoved == 0) return;
    // One row is 164 units times the board's scale, and positive rows move the board down: 2 rows
    // at scale 0.5 give -164.
    const float dy = -164 * boardScale * rowsMoved;
    setTouchAll(false);
    // A quarter of a second for each row, whatever the direction: 2 and -2 both take half a
    // second.
    const double duration = 0.25 * std::abs(rowsMoved);
    bool first = true;
    for (Floor* cell : grid) {
        // All the moves last equally long, so one callback on the first cell is enough to give the
        // touches back when the scroll ends.
        if (first) {
            cell->runAction(engine::Sequence::create(engine::MoveBy::create(duration, Vec2(0, dy)),
                                                     engine::CallFunc::create([this] { setTouchAll(true); })));
            first = false;
        } else {
            cell->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
        }
        // Tiles get an action of their own, as do the monsters, walls and gates below. The same
        // offset and duration keep them all in line with their cells; a new kind of node on the
        // board would need the same.
        if (cell->Tiled) cell->Tiled->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    }
    for (Monster* monster : monsters) monster->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    for (engine::LayerColor* wall : walls) wall->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    for (engine::Armature* gate : teleportGates) gate->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    // The boss stays over its cells.
    if (boss) boss->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
}
