// Special tiles and cells on screen between merges: the buff's payout and teleports.
#include <algorithm>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/ui/Widget.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/widgets/GameParticle.h"

using engine::Vec2;

namespace {
// The buff's spark flies this fast, in points per second.
constexpr float kSparkSpeed = 900;

// Adds one particle effect to the parent at the given point, in the parent's own space. When the
// record yields no effect, nothing is shown and the callers carry on.
void burst(engine::Node* parent, const std::string& record, const Vec2& at) {
    if (GameParticle* effect = GameParticle::createWithNew(record)) {
        effect->setPosition(at);
        parent->addChild(effect, 20);
    }
}
}  // namespace

// Plays the buff's payout: a spark flies from the buff's cell to the chosen tile, which then lifts
// off and is wiped. Touch stays off from here until the last payout in effectTiles has ended, so
// each path below has to reach gone.
void GameLayer::compositionEffect(Floor* buffCell, Tiled* chosen) {
    if (!chosen || !boardPanel) return;
    setTouchAll(false);
    // Taking the tile off its cell releases the cell at once, while the tile itself stays on
    // screen. No cell together with IsEffect set is the state that gone checks before it wipes.
    chosen->setFloor(nullptr);
    chosen->IsEffect = 1;
    effectTiles.push_back(chosen);
    engine::Node* rows = boardRows();
    // Cells and tiles are placed in the rows' space, but the spark and bursts are children of
    // boardPanel, so both points go through world space.
    const Vec2 from = boardPanel->convertToNodeSpace(rows->convertToWorldSpace(buffCell->getPosition()));
    const Vec2 at = boardPanel->convertToNodeSpace(rows->convertToWorldSpace(chosen->getPosition()));
    auto gone = [this, chosen] {
        effectTiles.erase(std::remove(effectTiles.begin(), effectTiles.end(), chosen), effectTiles.end());
        // Unless something else (the revive's clean-up) has taken the tile over meanwhile.
        if (chosen->IsEffect && !chosen->Floor) chosen->wipeTiled();
        // With two payouts under way, the first to end leaves one entry and touch stays off; the
        // second empties the list. A game that has left state 1 meanwhile, such as a won one,
        // keeps its touch lock.
        if (effectTiles.empty() && gameState == 1) setTouchAll(true);
    };
    engine::ParticleSystem* spark = engine::ParticleSystem::create("animation/effect/bafutexiao.plist");
    auto arrive = [this, chosen, spark, at, gone] {
        MusicManage::playEffect("fuhuo1");
        burst(boardPanel, "animation/effect/fuhuoshengcheng.pqxe", at);
        if (spark) {
            spark->setVisible(false);
            spark->removeFromParent();
        }
        chosen->floating();
        MusicManage::playEffect("fuhuo2");
        burst(boardPanel, "animation/effect/chuizhi.pqxe", at);
        engine::Armature* lift = engine::Armature::create("fuhuotexiao");
        // Without the lifting animation no completion would ever come, so the payout ends here
        // instead of leaving touch off.
        if (!lift || lift->getArmatureData().findMovement("Animation3") < 0) {
            gone();
            return;
        }
        lift->setPosition(at);
        lift->getAnimation()->setMovementEventCallFunc(
            [gone](engine::Armature* a, engine::MovementEventType type, const std::string&) {
                if (type != engine::MovementEventType::COMPLETE) return;
                a->getAnimation()->setMovementEventCallFunc(nullptr);
                a->removeFromParent();
                gone();
            });
        lift->getAnimation()->play("Animation3", engine::ArmatureAnimation::kPlayOnce);
        boardPanel->addChild(lift, 20);
    };
    // At 900 points per second, a tile 450 points away is reached in 0.5 seconds.
    const double time = from.distance(at) / kSparkSpeed;
    if (spark) {
        spark->setPosition(from);
        boardPanel->addChild(spark, 20);
        spark->runAction(engine::Sequence::create(engine::MoveTo::create(time, at), engine::CallFunc::create(arrive)));
    } else {
        // With no spark to carry the action, the layer itself waits out the same flight time, so
        // the tile still lifts.
        runAction(engine::Sequence::create(engine::DelayTime::create(time), engine::CallFunc::create(arrive)));
    }
}

// Moves the tile in the entrance cell to the exit cell, both given as cell indices. With merges
// set, the tile is handed over through arriving instead of being put into the exit cell.
void GameLayer::teleport(int entrance, int exit, bool merges) {
    Floor* from = cellNode(entrance);
    Floor* to = cellNode(exit);
    Tiled* tile = from->Tiled;
    if (!tile) return;
    // A copy shrinks away at the entrance while the tile grows out of the exit.
    Tiled* copy = getNewTiled();
    // Type and level are copied, not overlay, marks or gem. The copy gets no cell, so it can't
    // disturb the links of either one.
    copy->copyTiled(tile);
    copy->IsEffect = 1;
    copy->setPosition(from->getPosition());
    copy->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1, 0.1f),
                                             engine::CallFunc::create([copy] {
                                                 // The copy is wiped unless it has been given a cell
                                                 // or lost its effect mark during the shrink.
                                                 if (copy->IsEffect && !copy->Floor) copy->wipeTiled();
                                             })));
    // A move or scale still running would go on pulling the tile away from the place it gets
    // below.
    tile->stopAllActions();
    tile->setAnchorPoint(Vec2::ZERO);
    if (merges) {
        // It goes into the exit's tile, which takes it with the merge that follows.
        tile->setFloor(nullptr);
        tile->setPosition(to->getPosition());
        // The pair tells the later merge which tile is coming into which exit cell; until then no
        // cell points to this tile.
        arriving.emplace_back(exit, tile);
        return;
    }
    tile->setScale(0.1f);
    // setFloor releases the entrance cell before it links the exit, and also sets row, column and
    // position. The growth to TiledScale takes as long as the copy's shrinking, 0.1 seconds.
    tile->setFloor(to);
    tile->runAction(engine::ScaleTo::create(0.1, tile->TiledScale));
}
