// Spawning the next tile and telling when the board is stuck.
#include <algorithm>

#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"

namespace {
// Enough draws to meet every cell of the largest board several times over.
constexpr int kMaxPicks = 64;

template <typename T>
T pickOne(const std::vector<T>& candidates) {
    return candidates[static_cast<size_t>(GameTools::random(0, static_cast<int>(candidates.size())))];
}
}  // namespace

void GameLayer::addTiled() {
    LevelManage* levels = LevelManage::getInstance();
    if (!levels->spawnEnabled || frozen) return;
    std::vector<Floor*> empty = getEmptyStations();
    if (empty.empty()) return;
    Floor* cell = pickOne(empty);
    if (gameMode == 0 && levels->getLevel() == 20 && levels->ballSpawn && ballStep == 1) {
        Floor* corner = getFloor(3, 3);
        if (corner && corner->isNull()) cell = corner;
    }
    if (hasSpawnCells) {
        std::vector<Floor*> candidates;
        for (Floor* c : empty) {
            if (c->Type == 26) candidates.push_back(c);
        }
        if (candidates.empty()) return;
        cell = pickOne(candidates);
        while (cell->Smallmonster && candidates.size() > 2) {
            candidates.erase(std::find(candidates.begin(), candidates.end(), cell));
            cell = pickOne(candidates);
        }
        auto boxedIn = [this](Floor* c) {
            const std::vector<Floor*> around = getAroundFloorForRope(c);
            for (Floor* n : around) {
                if (n->Type == 16) continue;
                if (!n->isCanMove()) return false;
            }
            return true;
        };
        // A boxed-in cell is taken when it comes up twice in a row; the picks are bounded.
        Floor* last = nullptr;
        for (int pick = 0; pick < kMaxPicks && boxedIn(cell); ++pick) {
            if (cell == last && !getAroundFloorForRope(cell).empty()) break;
            last = cell;
            cell = pickOne(candidates);
        }
    }
    spawnOn(cell);
}

void GameLayer::spawnOn(Floor* cell) {
    LevelManage* levels = LevelManage::getInstance();
    Tiled* tile = getNewTiled();
    tile->setFloor(cell);

    if (levels->ballSpawn) {
        const Condition* ballGoal = levels->getConditionForID(6, 0);
        if (!ballGoal || ballsSpawned < ballGoal->count) {
            --ballStep;
            if (ballStep <= 0) {
                if (cell->Type == 7) {
                    ballStep = 1;
                } else {
                    tile->appear(6, 0);
                    ++ballsSpawned;
                    ballStep = levels->ballInterval;
                    return;
                }
            }
        }
    }
    if (levels->boardSpawn) {
        if (--boardStepLeft == 0) {
            tile->appear(9, 0);
            boardStepLeft = levels->boardStep();
            return;
        }
    }
    const std::vector<int>& spawnLevels = levels->getRandomNumber();
    if (gameMode == 0 && getEmptyStations().size() <= 3) {
        const LevelInfo* info = levels->getCurrentLevelInfo();
        const int plays = info ? info->plays : 0;
        if (plays > levels->getLevel() / 50 + 3) {
            for (Floor* around : getAroundFloor(cell)) {
                if (!around->Tiled) continue;
                const int r = GameTools::random(0, 100);
                const size_t compared = std::min(spawnLevels.size(), static_cast<size_t>(r < 10 ? 3 : 2));
                for (size_t i = 0; i < compared; ++i) {
                    if (around->Tiled->Level == spawnLevels[i]) {
                        tile->appear(10, spawnLevels[i]);
                        return;
                    }
                }
            }
        }
    }
    const std::vector<int>& odds = levels->getRandomOdds();
    const int r = GameTools::random(0, 100);
    int total = 0;
    for (size_t i = 0; i < odds.size() && i < spawnLevels.size(); ++i) {
        total += odds[i];
        if (total > r) {
            tile->appear(10, spawnLevels[i]);
            if (i < levels->spawnBuffs.size() && levels->spawnBuffs[i] > 0)
                tile->setCompoundBuff(levels->spawnBuffs[i]);
            return;
        }
    }
    // Odds that do not reach the draw spawn nothing; the cell stays empty.
    tile->wipeTiled();
}

void GameLayer::continuousAddTiled(float) {
    if (paused || gameState != 1 || frozen) return;
    if (isOver()) {
        gameover(0);
    } else {
        addTiled();
    }
}

bool GameLayer::isOver() {
    LevelManage* levels = LevelManage::getInstance();
    if (gameMode == 0 && levels->limitKind == 1 && levels->stepsLeft <= 0) return true;
    const std::vector<Floor*> empty = getEmptyStations();
    for (Floor* cell : empty) {
        if (!cell->Smallmonster) return false;
    }
    for (Tiled* tile : getShowTiled()) {
        for (Floor* around : getAroundFloorForRope(tile->Floor)) {
            if (around->Tiled && tile->isCanCompound(around->Tiled)) return false;
        }
    }
    if (empty.empty()) return true;
    for (Floor* cell : empty) {
        for (Floor* around : getAroundFloorForRope(cell)) {
            if (around->Tiled && around->Tiled->isCanMove()) return false;
        }
    }
    return true;
}
