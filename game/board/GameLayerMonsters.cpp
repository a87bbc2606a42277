// The monsters and the boss on screen: walks, splits and hits, the boss's hits, aims, strikes, sleep
// and death, played as the rules decided them.
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/particle/ParticleSystem.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/rules/BigMonster.h"
#include "game/rules/Monster.h"

using engine::Vec2;
using Kind = BoardEvent::Kind;

namespace {
constexpr float kAimSeconds = 0.5f;
constexpr int kAimBlinks = 3;
constexpr float kSparkSeconds = 0.3f;
}  // namespace

void GameLayer::playMonsterEvent(const BoardEvent& e) {
    const size_t index = static_cast<size_t>(e.a);
    switch (e.kind) {
        case Kind::MonsterWalk:
            if (index < monsters.size()) monsters[index]->move(cellNode(e.other));
            break;
        case Kind::MonsterSplit: {
            if (index >= monsters.size()) return;
            Monster* born = monsters[index]->fission(cellNode(e.other));
            // Appended at the end, so the indexes that later events use for the other monsters
            // stay as they were.
            monsters.push_back(born);
            boardRows()->addChild(born, 5);
            break;
        }
        case Kind::MonsterHit:
            if (index >= monsters.size()) return;
            monsters[index]->die();
            // The hit is shown first, because erasing drops the layer's pointer. Later indexes
            // close up: with three monsters and index 1 erased, the old index 2 becomes 1, so
            // events must be played in their order. With e.b zero the monster keeps its place.
            if (e.b) monsters.erase(monsters.begin() + static_cast<long>(index));
            break;
        case Kind::BossHit:
            // The event carries the damage as a positive number and changeHp takes a signed
            // change, so a hit of 3 is passed as -3.
            if (boss) boss->changeHp(-e.a);
            break;
        case Kind::BossAim:
            cellNode(e.cell)->runAction(engine::Blink::create(kAimSeconds, kAimBlinks));
            break;
        case Kind::BossStrike:
            if (boss) boss->strike();
            break;
        case Kind::Halved:
            if (Tiled* tile = cellNode(e.cell)->Tiled) tile->setLevel(e.a);
            break;
        case Kind::BossBuff:
            if (Tiled* tile = cellNode(e.cell)->Tiled) tile->setBossBuff(e.a);
            break;
        case Kind::BossSleep:
            if (!boss) return;
            boss->sleep();
            // From a broken tile, a spark flies to the boss.
            if (e.cell >= 0 && boardRows()) {
                // If the effect cannot be created the spark is left out; the boss is already
                // asleep by then.
                if (engine::ParticleSystem* spark =
                        engine::ParticleSystem::create("animation/effect/bafutexiao.plist")) {
                    spark->setPosition(cellNode(e.cell)->getPosition());
                    boardRows()->addChild(spark, 20);
                    // The target is the boss's position at this moment, and the spark removes
                    // itself after its 0.3 seconds of flight.
                    spark->runAction(engine::Sequence::create(engine::MoveTo::create(kSparkSeconds, boss->getPosition()),
                                                              engine::RemoveSelf::create()));
                }
            }
            break;
        case Kind::BossWake:
            if (boss) boss->wake();
            break;
        case Kind::BossDeath:
            // Once the pointer is cleared below, a repeated death stops here, and the other boss
            // events and the scroll skip the boss in the same way.
            if (!boss) return;
            boss->die();
            // The layer forgets it at once; it leaves the board when its death has been shown.
            boss = nullptr;
            break;
        default:
            break;
    }
}
