// Monsters: their kinds, pictures and idle life on the board.
#include "game/rules/Monster.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "game/board/Floor.h"
#include "game/bridge/MusicManage.h"
#include "game/data/GameTools.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"

using engine::MovementEventType;

namespace {
// Turns a map type into a monster's fields and picture, then plays walks, splits, hits and freezes
// on it. initMonster has to run before the action methods, which rely on the HP, MType and idle
// name it sets. Fields change at once while the look follows: monsterState is 0 at rest, 1 during
// move's walk and 3 while a hit is shown, and it tells the picture's callback whether to go idle
// or finish the hit. die opens a hit; hitShown closes it, called by the picture, a timer, or the
// next move or hit.
const char* const kExpressionKey = "Monster::expression";
// The tags let a new move stop the walk under way, and hitShown its timer, without touching other
// actions.
constexpr int kWalkTag = 41;
constexpr int kHitTag = 42;
constexpr float kWalkSeconds = 0.15f;
// A hit is over when its movement ends, or after this long should it never end.
constexpr float kHitSeconds = 1.5f;

// One row per map type. mType is the type of the unarmoured row with the same behaviour, which is
// why initMonster(MType) strips the armour: 17 gives MType 3 and 23 gives 18.
struct Kind {
    int type;
    int mType;
    int hp;
    int smallCount;
    const char* armature;
    float pictureScale;
};

// What each map type becomes.
const Kind kKinds[] = {
    {3, 3, 1, 0, "guaiwu", 1.0f},
    {17, 3, 2, 0, "guaiwu_kuijia", 1.1f},
    {18, 18, 1, 8, "guaiwu_fenshen", 0.9f},
    {23, 18, 2, 5, "guaiwu_fenshen", 0.85f},
};
}  // namespace

// Autoreleased after init has succeeded, so the failing path can delete directly. The caller has
// to add the monster to a parent, or retain it, to keep it.
Monster* Monster::create() {
    auto* monster = new Monster();
    if (monster->init()) {
        monster->autorelease();
        return monster;
    }
    delete monster;
    return nullptr;
}

bool Monster::init() {
    if (!Node::init()) return false;
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    return true;
}

void Monster::onEnter() {
    Node::onEnter();
    // The random delay keeps monsters that enter together from making faces in step. The key is
    // what lets die cancel the pending call.
    scheduleOnce([this](float) { expression(); }, static_cast<float>(GameTools::random(2, 10)), kExpressionKey);
}

// A type missing from the table falls back to the first row, the plain walker. It also runs on a
// living monster to swap its kind, so the old picture is removed and HP and SmallCount start again
// from the row.
void Monster::initMonster(int type) {
    const Kind* kind = &kKinds[0];
    for (const Kind& k : kKinds) {
        if (k.type == type) kind = &k;
    }
    MType = kind->mType;
    HP = kind->hp;
    SmallCount = kind->smallCount;
    SXml* table = SXmlManage::getInstance()->createXml("xml/tiled.xml");
    const std::string* idle = table ? table->getCCStringFoyKey(kind->type, "image") : nullptr;
    idleName = idle ? *idle : std::string();

    if (Smallmonster) {
        Smallmonster->removeFromParent();
        Smallmonster = nullptr;
    }
    const std::string file = std::string("animation/") + kind->armature + ".ExportJson";
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    Smallmonster = engine::Armature::create(kind->armature);
    // The fields are already set, so a monster without a picture still has its kind and hits; the
    // other methods test Smallmonster before playing.
    if (!Smallmonster) return;
    Smallmonster->setScale(kind->pictureScale);
    Smallmonster->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    // A movement played once (an expression, the start) goes back to idle when it ends.
    Smallmonster->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature*, MovementEventType type, const std::string&) {
            if (type != MovementEventType::COMPLETE) return;
            // State 1 passes both tests: the end of the walk brings idle back, so a movement
            // finishing halfway does not break the walking look.
            if (monsterState == 3) {
                hitShown();
            } else if (monsterState == 0) {
                playIdle();
            }
        },
        engine::ArmatureAnimation::kHearComplete);
    addChild(Smallmonster);
    playIdle();
}

void Monster::setSite(float scale) {
    TiledScale = scale;
    setScale(scale);
}

std::string Monster::getActionName(int action) const {
    // Armour is read from HP, not from the kind. For a splitter, action 3 gives fenshen_xiaoshi at
    // HP 1 and 02fenshen_xiaoshi at HP 2.
    const bool armoured = HP >= 2;
    if (MType == 18) {
        const std::string prefix = armoured ? "02" : "";
        switch (action) {
            case 1:
                return idleName;
            case 2:
                return prefix + "fenshen_biaoqing01";
            case 3:
                return prefix + "fenshen_xiaoshi";
            case 4:
                return prefix + "fenshen_chuxian";
            case 5:
                return prefix + "fenshenkaishi";
            case 6:
                return prefix + "fenshen_bingdong";
            default:
                return std::string();
        }
    }
    switch (action) {
        case 1:
            return armoured ? "kiujiayidong" : "guaiwuyiding";
        case 2: {
            if (armoured) return "kiujiabiaoqing";
            // One of three faces, or now and then just the idle look.
            const int face = GameTools::random(1, 5);
            return face == 4 ? idleName : "guaiwubiaoqing" + std::to_string(face);
        }
        case 3:
            return armoured ? "kiujiaxiaoshi" : "guaiwuxiaoshi";
        case 4:
            return armoured ? "kiujiachuxian" : "guaiwuchuxian";
        case 5:
            return armoured ? "kiujiakaishi" : "guaiwukaishi";
        case 6:
            return armoured ? "kiujiabingdong" : "guaiwubingdong";
        default:
            return std::string();
    }
}

void Monster::show() {
    if (Smallmonster) Smallmonster->getAnimation()->play(getActionName(5));
    setVisible(true);
}

void Monster::playIdle() {
    if (Smallmonster) Smallmonster->getAnimation()->play(idleName);
}

void Monster::playOnce(const std::string& movement) {
    if (Smallmonster) Smallmonster->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
}

void Monster::move(::Floor* cell) {
    if (!cell) return;
    // A hit still being shown is closed first; otherwise state 1 would overwrite 3, hitShown would
    // return early and the hit would stay unfinished.
    hitShown();
    // Two walks at once would both set the position. Stopping the old one also drops its callback,
    // which would set the state to 0 too early.
    stopActionByTag(kWalkTag);
    cell->setMonster(this);
    monsterState = 1;
    if (Smallmonster) Smallmonster->getAnimation()->play(getActionName(1));
    auto* walk = engine::Sequence::create(engine::MoveTo::create(kWalkSeconds, cell->getPosition()),
                                          engine::CallFunc::create([this] {
                                              monsterState = 0;
                                              playIdle();
                                          }));
    walk->setTag(kWalkTag);
    runAction(walk);
}

// The split movement and the walker's type both follow HP: a splitter with 2 hits makes type 17,
// one with 1 hit type 3. SmallCount is not changed here.
Monster* Monster::fission(::Floor* cell) {
    playOnce(HP >= 2 ? "02fenshen_fenshen" : "fenshen_fenshen");
    Monster* born = Monster::create();
    born->initMonster(HP >= 2 ? 17 : 3);
    born->setSite(TiledScale);
    // Placed before appearMove, because the walk starts from wherever the node stands.
    born->setPosition(getPosition());
    born->appearMove(cell);
    born->setVisible(true);
    return born;
}

void Monster::appearMove(::Floor* cell) {
    playOnce(getActionName(4));
    if (!cell) return;
    cell->setMonster(this);
    // monsterState stays 0 for a monster just made, so the picture's callback goes to idle when
    // the appear movement ends. The shared tag lets a later move replace this walk.
    auto* walk = engine::MoveTo::create(kWalkSeconds, cell->getPosition());
    walk->setTag(kWalkTag);
    runAction(walk);
}

bool Monster::die() {
    // A second hit may land while the first is shown. Closing the first turns an armoured monster
    // plain with HP 1, so this hit takes it to 0 and returns true.
    hitShown();
    monsterState = 3;
    // An unfinished walk would end by setting monsterState to 0 and lose the hit. It may also have
    // stopped between cells, hence the jump to the cell's position.
    stopAllActions();
    if (Floor) setPosition(Floor->getPosition());
    playOnce(getActionName(3));
    MusicManage::playEffect("xiaoguai");
    // Lowered after the movement was chosen, so a monster with 2 hits plays its armoured name.
    --HP;
    const bool died = HP <= 0;
    if (died) {
        unschedule(kExpressionKey);
        if (Floor) Floor->setMonster(nullptr);
    }
    // Whichever comes first, this timer or the movement's end, closes the hit.
    auto* wait = engine::Sequence::create(engine::DelayTime::create(kHitSeconds),
                                          engine::CallFunc::create([this] { hitShown(); }));
    wait->setTag(kHitTag);
    runAction(wait);
    return died;
}

void Monster::hitShown() {
    if (monsterState != 3) return;
    monsterState = 0;
    stopActionByTag(kHitTag);
    if (HP <= 0) {
        removeFromParent();  // the last thing it does
        return;
    }
    // MType holds the plain type: a 17 comes back as 3 with HP 1, a 23 as 18 with HP 1 and
    // SmallCount 8.
    initMonster(MType);
}

void Monster::frozen(int stage) {
    if (stage < 0) {
        playIdle();
        if (freezeOverlay) freezeOverlay->setVisible(false);
        return;
    }
    if (Smallmonster) Smallmonster->getAnimation()->play(getActionName(6));
    if (!freezeOverlay) {
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/daoju1.ExportJson");
        freezeOverlay = engine::Armature::create("daoju1");
        if (!freezeOverlay) return;
        freezeOverlay->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(freezeOverlay, 2);
    }
    freezeOverlay->setVisible(true);
    // Set again for each stage because the callback holds its stage by value: one left over from
    // stage 3 would not hide the overlay after stage 5.
    freezeOverlay->getAnimation()->setMovementEventCallFunc(
        [stage](engine::Armature* overlay, MovementEventType type, const std::string&) {
            // The last stage melts away.
            if (type == MovementEventType::COMPLETE && stage == 5) overlay->setVisible(false);
        });
    freezeOverlay->getAnimation()->play("dbingfeng0" + std::to_string(stage));
}

void Monster::expression() {
    // A frozen monster keeps its frozen look.
    if (monsterState != 0 || (freezeOverlay && freezeOverlay->isVisible())) {
        // A busy monster is tried again sooner than after a shown expression. A call books just
        // one more, so both paths have to schedule or the expressions would stop.
        scheduleOnce([this](float) { expression(); }, static_cast<float>(GameTools::random(1, 5)), kExpressionKey);
        return;
    }
    if (Smallmonster) Smallmonster->getAnimation()->play(getActionName(2));
    scheduleOnce([this](float) { expression(); }, static_cast<float>(GameTools::random(5, 12)), kExpressionKey);
}
