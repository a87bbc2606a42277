// The move cycle: a swipe slides every movable tile, equal tiles merge, then the end of the move
// runs in its fixed order.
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
#include "engine/ui/Widget.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/data/LevelManage.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"

using engine::Vec2;

namespace {
constexpr const char* kActionEndKey = "GameLayer::tiledActionEnd";

int typeScore(int type) {
    SXml* table = SXmlManage::getInstance()->createXml("xml/tiledscore.xml");
    return table ? table->getIntFoyID(type, "score", 0) : 0;
}

// Plays a movement once and puts the armature back to its resting movement when it ends.
void playThenRest(engine::Armature* armature, const std::string& movement, const std::string& rest) {
    if (!armature) return;
    armature->getAnimation()->setMovementEventCallFunc(
        [rest](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            a->getAnimation()->play(rest);
        });
    armature->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
}
}  // namespace

// ---- touches ----

bool GameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (gameState == 2) return false;
    touchStart = touch->getLocation();
    if (propState == 3) touchLock = false;
    if (touchLock) return false;
    touchLock = true;
    return true;
}

void GameLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    const Vec2 d = touch->getLocation() - touchStart;
    if (d.length() > 50) {
        MoveDir dir;
        if (std::fabs(d.x) <= std::fabs(d.y)) {
            dir = d.y > 0 ? MOVE_UP : MOVE_DOWN;
        } else {
            dir = d.x > 0 ? MOVE_RIGHT : MOVE_LEFT;
        }
        mergedThisMove = false;
        nothingMoved = true;
        moveAll(dir);
        return;
    }
    if (Tiled* tile = touchTiled(touch->getLocation())) tile->playTap();
    touchLock = false;
}

// ---- one move ----

void GameLayer::moveAll(MoveDir dir) {
    effectTiles.clear();
    lastDir = dir;
    std::vector<Floor*> visits;
    switch (dir) {
        case MOVE_UP:
            for (int i = endRow - 2; i >= firstRow; --i)
                for (int j = 0; j < cols; ++j) visits.push_back(getFloor(i, j));
            break;
        case MOVE_DOWN:
            for (int i = firstRow + 1; i <= endRow - 1; ++i)
                for (int j = 0; j < cols; ++j) visits.push_back(getFloor(i, j));
            break;
        case MOVE_LEFT:
            for (int j = 1; j < cols; ++j)
                for (int i = firstRow; i < endRow; ++i) visits.push_back(getFloor(i, j));
            break;
        case MOVE_RIGHT:
            for (int j = cols - 2; j >= 0; --j)
                for (int i = firstRow; i < endRow; ++i) visits.push_back(getFloor(i, j));
            break;
    }
    movesExpected = static_cast<int>(visits.size());
    movesDone = 0;
    // A board one cell high (or wide) has nothing to visit across it: the move moved nothing.
    if (visits.empty()) touchLock = false;
    for (Floor* cell : visits) moveOne(cell, dir);
    if (!nothingMoved) {
        deadDirections.clear();
        return;
    }
    moveNoEffect(dir);
    if (std::find(deadDirections.begin(), deadDirections.end(), dir) == deadDirections.end()) {
        deadDirections.push_back(dir);
    }
    // Every direction tried and nothing slides: the player still gets a new tile.
    if (deadDirections.size() == 4 && gameState != 2) {
        deadDirections.clear();
        addTiled();
        tiledMoveEnd();
    }
}

void GameLayer::moveOne(Floor* cell, MoveDir dir) {
    Tiled* tile = cell ? cell->Tiled : nullptr;
    if (!tile || !tile->isCanMove()) {
        countNumber();
        return;
    }
    tile->setAnchorPoint(Vec2::ZERO);
    tile->setPosition(cell->getPosition());
    Floor* next = getNextStation(cell, dir);
    Tiled* occupant = next ? next->Tiled : nullptr;
    Floor* free = next;
    while (next && next->Type != 16 && !occupant) {
        Floor* next2 = getNextStation(next, dir);
        if (next2) occupant = next2->Tiled ? next2->Tiled : next2->incomingTiled;
        free = next;
        next = next2;
    }
    if (occupant && tile->isCanCompound(occupant)) {
        tile->merged = 1;
        occupant->merged = 1;
        tile->setLocalZOrder(3);
        moveToNext(cell, next);
        return;
    }
    if (free && free->isNull()) {
        moveToNext(cell, free);
        return;
    }
    countNumber();
}

void GameLayer::moveToNext(Floor* from, Floor* to) {
    if (nothingMoved) {
        MusicManage::playEffect("yidong");
        nothingMoved = false;
    }
    Tiled* tile = from->Tiled;
    tile->setFloor(nullptr);
    to->incomingTiled = to->Tiled ? nullptr : tile;
    tile->runAction(engine::Sequence::create(engine::MoveTo::create(0.1, to->getPosition()),
                                             engine::CallFunc::create([this, tile, to] { moveCallback(tile, to); })));
}

void GameLayer::moveCallback(Tiled* tile, Floor* cell) {
    if (cell->Tiled && cell->Tiled != tile) {
        mergedThisMove = true;
        combineWithNext(tile, cell->Tiled);
    } else {
        tile->setFloor(cell);
        cell->incomingTiled = nullptr;
    }
    countNumber();
}

void GameLayer::combineWithNext(Tiled* mover, Tiled* target) {
    const bool scoring = !(target->Type == 15 && target->Level == 0);
    int points = 0;
    if (scoring) {
        if (mover->Type != target->Type) points += typeScore(mover->Type);
        points += typeScore(target->Type);
        if (mover->IsBuffEffect || target->IsBuffEffect) buffTiles.push_back(target);
    }
    target->compound(mover);
    mover->wipeTiled();
    if (scoring) compoundEnd(target, &points);
    if (scoring && target->IsBuffEffect) playThenRest(hat, "lmz004", "lmz002");
    points += Tiled::nums[std::clamp(target->Level, 0, 16)];
    if (points >= 1) {
        showFloatingScore(points, target);
        addScore(points);
    }
}

void GameLayer::compoundEnd(Tiled* target, int* score) {
    if (!target->Floor) return;
    for (Floor* cell : getAroundFloorForRope(target->Floor)) {
        Tiled* obstacle = cell->Tiled;
        if (!obstacle || !obstacle->isCompoundResolve()) continue;
        obstacle->resolve();
        *score += typeScore(obstacle->Type);
    }
}

void GameLayer::showFloatingScore(int points, Tiled* target) {
    if (!boardPanel) return;
    auto* label = engine::LabelAtlas::create(std::to_string(points), "shuzhi/065.png", 32, 36, '0');
    if (!label) return;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label->setScale(0.9f);
    const float quarter = target->getContentSize().width * target->getScaleX() / 4;
    label->setPosition(target->getPosition() + Vec2(quarter, 0));
    boardPanel->addChild(label, 6);
    label->runAction(engine::Spawn::create(engine::MoveBy::create(0.3, Vec2(0, 50)), engine::FadeOut::create(0.4)));
    label->runAction(engine::Sequence::create(engine::DelayTime::create(0.4), engine::RemoveSelf::create()));
}

void GameLayer::countNumber() {
    if (++movesDone < movesExpected) return;
    movesDone = 0;
    if (nothingMoved) {
        touchLock = false;
        return;
    }
    nothingMoved = true;
    if (gameMode == 0) {
        levelMoveEnd();
    } else {
        normalMoveEnd();
    }
    switch (Tiled::playMusicIndex % 100) {
        case 5:
            MusicManage::playEffect("jiesuo");
            break;
        case 15:
            MusicManage::playEffect("xiaobing");
            break;
        case 2:
            MusicManage::playEffect("xiaoxue");
            break;
        default:
            break;
    }
    Tiled::playMusicIndex = 0;
    playCombo();
    resetCombined();
}

void GameLayer::playCombo() {
    if (!mergedThisMove) {
        comboCount = 0;
        return;
    }
    comboCount = comboCount > 11 ? 8 : comboCount + 1;
    MusicManage::playEffect("hecheng_" + std::to_string(comboCount));
    if (comboCount <= 7) return;
    playThenRest(hat, "lmz003", "lmz002");
    static const char* const kWords[] = {"dbgood", "dbgreat", "dbperfect", "damazing", "dbunbele"};
    if (auto* word = engine::Armature::create("tongguan")) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        word->setPosition(win.width / 2, win.height / 2);
        word->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::COMPLETE) a->removeFromParent();
            });
        word->getAnimation()->play(kWords[comboCount - 8], engine::ArmatureAnimation::kPlayOnce);
        addChild(word, 34);
    }
}

void GameLayer::resetCombined() {
    for (Floor* cell : grid) {
        if (cell) cell->incomingTiled = nullptr;
    }
    for (Tiled* tile : allTiles) {
        if (!tile->merged) tile->CompoundNum = 0;
        tile->merged = 0;
        tile->TempBuff = 0;
        tile->temp_Level = 0;
    }
    buffTiles.clear();
}

// ---- the end of a campaign move ----

void GameLayer::levelMoveEnd() {
    moveEnd(0);
    tiledMoveEnd();
}

void GameLayer::moveEnd(float) {
    LevelManage* levels = LevelManage::getInstance();
    elementLogic();
    touchLock = false;
    if (!scrollPending && !levels->timedSpawn) addTiled();
    if (levels->limitKind == 1 && !frozen) {
        if (levels->stepsLeft > 0) --levels->stepsLeft;
        if (levels->stepsLeft <= 0) touchLock = true;
    }
}

void GameLayer::elementLogic() {
    int gems = 0;
    for (int i = firstRow; i < endRow; ++i) {
        for (int j = 0; j < cols; ++j) {
            Floor* cell = getFloor(i, j);
            if (cell && cell->Tiled && cell->Tiled->holdsGem) ++gems;
        }
    }
    const bool canScroll = (scrollMode == 1 && endRow < rows) || (scrollMode == 2 && endRow > 6);
    if (gems == 0 && canScroll) {
        setTouchAll(false);
        scrollPending = true;
    }
}

void GameLayer::tiledMoveEnd() {
    scheduleOnce([this](float dt) { tiledActionEnd(dt); }, 0.1f, kActionEndKey);
}

void GameLayer::tiledActionEnd(float) {
    if (gameState != 1) return;
    LevelManage* levels = LevelManage::getInstance();
    if (gameMode == 0 && levels->limitKind == 1 && levels->stepsLeft <= 0) {
        gameover(1);
    } else if (!(gameMode == 0 && levels->timedSpawn) && isOver()) {
        gameover(0);
    } else if (scrollPending) {
        moveAllFloor();
        scrollPending = false;
    }
}

void GameLayer::gameover(int reason) {
    gameState = 2;
    setTouchAll(false);
    defeatReason = reason;
    scheduleOnce([this](float) { startDefeat(); }, 0.5f, "GameLayer::defeat");
}

// ---- the bump and the scroll ----

void GameLayer::moveNoEffect(MoveDir dir) {
    for (Tiled* tile : getShowTiled()) {
        if (!tile->isCanMove() || !tile->Floor) continue;
        tile->stopAllActions();
        const float s = tile->TiledScale;
        const engine::Size size = tile->getContentSize();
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
        Floor* cell = tile->Floor;
        tile->setScale(s);
        tile->setAnchorPoint(anchor);
        tile->setPosition(cell->getPosition() + shift);
        tile->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08, sx, sy),
                                                 engine::ScaleTo::create(0.12, s, s), engine::CallFunc::create([tile] {
                                                     tile->setAnchorPoint(Vec2::ZERO);
                                                     if (tile->Floor) tile->setPosition(tile->Floor->getPosition());
                                                 })));
    }
}

void GameLayer::moveAllFloor() {
    int k = 0;
    float dy = 0;
    if (scrollMode == 1 && endRow < rows) {
        k = std::min(rows - endRow, 2);
        dy = -164 * boardScale * k;
        firstRow += k;
        endRow += k;
    } else if (scrollMode == 2 && endRow > 6) {
        k = endRow == 7 ? 1 : 2;
        dy = 164 * boardScale * k;
        firstRow -= k;
        endRow -= k;
    }
    if (k == 0) return;
    setTouchAll(false);
    const double duration = 0.25 * k;
    bool first = true;
    for (Floor* cell : grid) {
        if (first) {
            cell->runAction(engine::Sequence::create(engine::MoveBy::create(duration, Vec2(0, dy)),
                                                     engine::CallFunc::create([this] { setTouchAll(true); })));
            first = false;
        } else {
            cell->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
        }
        if (cell->Tiled) cell->Tiled->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    }
    for (Monster* monster : monsters) monster->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    for (engine::LayerColor* wall : walls) wall->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    for (engine::Armature* gate : teleportGates) gate->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
    // The boss stays over its cells.
    if (boss) boss->runAction(engine::MoveBy::create(duration, Vec2(0, dy)));
}
