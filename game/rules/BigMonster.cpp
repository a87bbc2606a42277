// The boss on screen: its picture, its hit point label, and its hits, strikes, sleep and death.
#include "game/rules/BigMonster.h"

#include <algorithm>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Label.h"
#include "game/board/BoardState.h"
#include "game/board/Floor.h"
#include "game/bridge/MusicManage.h"

namespace {
// Draws a boss as an armature with a hit point label and plays the movements its owner asks for.
// After `create`, `init` sets the kind and picture, and `showState` copies in the values of a
// `BossState`. `strike`, `sleep` and `die` take their movement from `getActionName`, which depends
// on the kind and on whether one hit point is left. State 4 is final: a dying boss ignores further
// calls to strike, sleep, wake or die.
constexpr int kDeathTag = 51;
constexpr int kLooped = 1;
// The boss leaves the board when its death movement ends, or after this long should it never end.
constexpr float kDeathSeconds = 2.0f;
}  // namespace

// Only the plain node is set up here; the caller still has to call `init` with the kind and id.
BigMonster* BigMonster::create() {
    auto* boss = new BigMonster();
    if (boss->Node::init()) {
        boss->autorelease();
        return boss;
    }
    delete boss;
    return nullptr;
}

void BigMonster::init(int kind, int id) {
    bossState = 0;
    MID = id;
    MType = kind;
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    idleName = kind == kBossAttacker ? "02fenshen_biaoqing01" : "fenshen_biaoqing01";
    // Without its animation file the boss still holds its cells and its hit points.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/guaiwu_fenshen.ExportJson");
    picture = engine::Armature::create("guaiwu_fenshen");
    if (picture) {
        picture->setScale(1.3f);
        setContentSize(picture->getContentSize());
        picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(picture);
        playIdle();
    }
}

void BigMonster::showState(const BossState& boss) {
    HP = boss.hp;
    HPMAX = boss.hpMax;
    BuffType = boss.buffType;
    CurrentAttack = boss.currentAttack;
    buffToLay = boss.buffToLay;
    attackTypes = boss.attackTypes;
    attackOdds = boss.attackOdds;
    attackCounts = boss.attackCounts;
    attackCountdown = boss.attackCountdown;
    buffChance = boss.buffChance;
    enraged = boss.enraged;
    // Must come after `HP` is copied, which selects the movement, and before `sleepTurns`, which
    // `sleep` sets to 5. With 2 turns left the order gives 2; reversed, it would give 5.
    if (boss.sleepTurns > 0) sleep();
    sleepTurns = boss.sleepTurns;
    if (hpLabel) hpLabel->setString(std::to_string(HP));
}

void BigMonster::onEnter() {
    Node::onEnter();
    // The label is made on the first entry and kept, so entering again only refreshes its text.
    if (!hpLabel) {
        hpLabel = engine::Label::createWithSystemFont("", "Arial", 60);
        if (!hpLabel) return;
        hpLabel->setColor(engine::Color3B::RED);
        hpLabel->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(hpLabel, 3);
    }
    hpLabel->setString(std::to_string(HP));
}

std::string BigMonster::getActionName(int action) const {
    const bool lastPoint = HP == 1;
    switch (action) {
        case 2:
            if (MType != kBossAttacker) return idleName;
            return lastPoint ? "fenshenkaishi" : "02fenshenkaishi";
        case 3:
            if (MType != kBossAttacker) return idleName;
            return lastPoint ? "fenshen_bingdong" : "02fenshen_bingdong";
        case 4:
            if (MType != kBossAttacker) return lastPoint ? "guaiwubingdong" : "kiujiabingdong";
            return lastPoint ? "fenshen_xiaoshi" : "02fenshen_xiaoshi";
        default:
            return std::string();
    }
}

bool BigMonster::changeHp(int delta) {
    HP = std::max(0, HP + delta);
    if (hpLabel) hpLabel->setString(std::to_string(HP));
    // True below a quarter of the maximum. Multiplying avoids the rounding of a division: with a
    // maximum of 10, 2 points give 8 and true, 3 give 12 and false. The long long factor keeps the
    // product from overflowing.
    return HP * 4LL < HPMAX;
}

void BigMonster::playIdle() {
    // The idle name is a single expression; the boss repeats it.
    if (picture) picture->getAnimation()->play(idleName, kLooped);
}

void BigMonster::playOnce(const std::string& movement, const std::function<void()>& then) {
    // Without a picture no movement can end, so the follow-up runs at once.
    if (!picture) {
        if (then) then();
        return;
    }
    picture->getAnimation()->setMovementEventCallFunc(
        [then](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            if (type != engine::MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            if (then) then();
        });
    picture->getAnimation()->play(movement, engine::ArmatureAnimation::kPlayOnce);
}

void BigMonster::strike() {
    if (bossState == 4) return;
    playOnce(getActionName(2), [this] {
        bossState = 0;
        playIdle();
    });
}

void BigMonster::sleep() {
    if (bossState == 4) return;
    bossState = 3;
    sleepTurns = 5;
    if (picture) {
        // Removes the callback of a strike cut short; left in place, it could set the state back
        // to 0 and start the idle movement during sleep.
        picture->getAnimation()->setMovementEventCallFunc(nullptr);
        picture->getAnimation()->play(getActionName(3), kLooped);
    }
}

void BigMonster::wake() {
    if (bossState == 4) return;
    sleepTurns = 0;
    playIdle();
}

void BigMonster::die() {
    if (bossState == 4) return;
    bossState = 4;
    stopAllActions();
    // The cells are freed as dying starts, not when the picture leaves; null entries are skipped.
    for (Floor* cell : cells) {
        if (cell) cell->blocked = 0;
    }
    MusicManage::playEffect("xiaoguai");
    playOnce(getActionName(4), [this] { gone(); });
    // A death movement that never ends must not keep the boss on the board.
    auto* wait = engine::Sequence::create(engine::DelayTime::create(kDeathSeconds),
                                          engine::CallFunc::create([this] { gone(); }));
    // The tag lets `gone` cancel this timer when the movement ends first.
    wait->setTag(kDeathTag);
    runAction(wait);
}

void BigMonster::gone() {
    // The movement and the timer both lead here, and a boss already taken off its parent is left
    // alone.
    if (!getParent()) return;
    stopActionByTag(kDeathTag);
    removeFromParent();  // the last thing it does
}
