// A won level on screen: the celebration, the steps or seconds left counting into the score while
// some tiles are lifted a level, then the win dialog, exactly once.
#include <string>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/LevelManage.h"
#include "game/guide/GuideManage.h"
#include "game/widgets/GameParticle.h"

using engine::Vec2;

namespace {
// The conversion is scheduled and unscheduled by this key, so stopping it leaves the layer's other
// callbacks alone.
constexpr const char* kConvertKey = "GameLayer::updateEndScore";
constexpr const char* kWinDialogKey = "GameLayer::winDialog";
}  // namespace

// Starts the win sequence, once and in campaign mode only. The rules work out the whole conversion
// at once into winOutcome; updateEndScore then merely plays those events back over time.
void GameLayer::gameWin() {
    if (gameState == 3 || board.mode != kModeCampaign) return;
    // Set first, so that a second call returns above and a payout that ends later doesn't turn
    // touch back on.
    gameState = 3;
    touchLock = true;
    setTouchAll(false);
    // The level is won: its guide ends, and never runs again.
    GuideManage::getInstance()->clear();
    // The clock, the timed spawns and the reminder stop with the game.
    unscheduleAllCallbacks();
    if (hat) hat->getAnimation()->play("lmz005", engine::ArmatureAnimation::kPlayOnce);
    propState = 0;
    LevelManage* levels = LevelManage::getInstance();
    // Saved before the rules' gameWin gets the same board, so these are the steps and seconds left
    // at the moment of winning.
    levels->stepsAtWin = board.stepsLeft;
    levels->secondsAtWin = board.secondsLeft;
    BoardRules(board, winOutcome).gameWin();
    winPlayhead = 0;
    // The dialog waits for two things, all events played and no lift under way. Both are reset
    // here, before the first event can start a lift.
    pendingLifts = 0;
    conversionOver = false;
    winDialogOpened = false;
    MusicManage::playEffect("guoguan");
    UMClickAgent::UMfinishLevel("guan" + std::to_string(levels->getLevel()));
    // Has to run after unscheduleAllCallbacks above, which would otherwise cancel the conversion
    // too. At one tick every 0.05 seconds, twenty converted steps take about a second.
    auto convert = [this] {
        effectTiles.clear();
        schedule([this](float dt) { updateEndScore(dt); }, 0.05f, kConvertKey);
    };
    engine::Armature* party = engine::Armature::create("tongguan");
    // A missing celebration must not hold up the win, so the conversion starts straight away.
    if (!party) {
        convert();
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    party->setPosition(win.width / 2, win.height / 2);
    party->getAnimation()->setMovementEventCallFunc(
        [convert](engine::Armature* a, engine::MovementEventType type, const std::string&) {
            // Other movement events, such as the start, are ignored; the conversion begins when
            // the celebration has played through.
            if (type != engine::MovementEventType::COMPLETE) return;
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            convert();
            a->removeFromParent();
        });
    party->getAnimation()->play("dtongguan1", engine::ArmatureAnimation::kPlayOnce);
    addChild(party, 20);
}

// Plays one group of events per tick: the event at winPlayhead and those after it, up to the next
// Convert. For Convert, lift, Convert, the first tick plays two events, the second plays one, and
// the third finds the end.
void GameLayer::updateEndScore(float) {
    if (winPlayhead >= winOutcome.events.size()) {
        unschedule(kConvertKey);
        // Set before the lifts are counted: if some are still in the air, winEffect reads this
        // flag when the last one lands and opens the dialog itself.
        conversionOver = true;
        // Lifts still under way open the dialog when the last one lands.
        if (pendingLifts == 0) openWinDialog();
        return;
    }
    // One tick: a step or second into points, and the tile it lifts, if any.
    do {
        playEvent(winOutcome.events[winPlayhead++]);
    } while (winPlayhead < winOutcome.events.size() && winOutcome.events[winPlayhead].kind != BoardEvent::Kind::Convert);
}

// Starts the lift of one tile to the given level: spark, floating look, then winEffect. The level
// changes at the end, so until then the tile shows its old number.
void GameLayer::walking(int cell, int level) {
    Tiled* tile = cellNode(cell)->Tiled;
    if (!tile || !boardPanel) return;
    // Counted after the early return, so a skipped lift leaves nothing pending. Each count is
    // taken back by winEffect; losing one would keep the dialog from opening.
    ++pendingLifts;
    MusicManage::playEffect("fuhuo1");
    const Vec2 centre(boardPanel->getContentSize().width / 2, boardPanel->getContentSize().height / 2);
    const Vec2 at = tile->getPosition();
    // The time comes from the distance between the panel's centre and the tile, even when the
    // spark starts at the step counter. At 600 points per second, 300 points take 0.5 seconds.
    const float time = centre.distance(at) / 600;
    // A spark flies from the step counter to the tile.
    if (engine::ParticleSystem* spark = engine::ParticleSystem::create("animation/effect/bafutexiao.plist")) {
        spark->setPosition(limitLabel ? boardPanel->convertToNodeSpace(limitLabel->convertToWorldSpaceAR(Vec2::ZERO))
                                      : centre);
        boardPanel->addChild(spark, 20);
        spark->runAction(engine::Sequence::create(engine::MoveTo::create(time, at), engine::RemoveSelf::create()));
    }
    // Marks the tile as being lifted until winEffect clears the mark.
    tile->IsFloating = 1;
    // The tile waits for the spark's arrival, floats for 0.8 seconds and then changes. The
    // sequence runs on the tile, so it goes ahead even if no spark could be made.
    tile->runAction(engine::Sequence::create(engine::DelayTime::create(time),
                                             engine::CallFunc::create([tile] { tile->floating(); }),
                                             engine::DelayTime::create(0.8),
                                             engine::CallFunc::create([this, tile, level] { winEffect(tile, level); })));
}

// Ends one lift: shows the floating points, raises the tile's level and, if this was the last
// lift, sees to the dialog.
void GameLayer::winEffect(Tiled* tile, int level) {
    tile->IsFloating = 0;
    const Vec2 at = tile->getPosition();
    // Decoration only: the points were counted with the step or second.
    const char* shown = board.limitKind == kLimitTime ? "128" : "256";
    if (auto* label = engine::LabelAtlas::create(shown, "shuzhi/065.png", 32, 36, '0')) {
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        // Sits right of the tile's position by a quarter of its scaled width: a width of 100 at
        // scale 0.8 gives 20 points.
        label->setPosition(at + Vec2(tile->getContentSize().width * tile->getScaleX() / 4, 0));
        label->setScale(0.1f);
        boardPanel->addChild(label, 6);
        // Grows to 1.4 in 0.3 seconds, settles to 1.0 in 0.2, then rises 50 points while fading
        // for 0.6. It removes itself after 1.1 seconds.
        label->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.3, 1.4f), engine::ScaleTo::create(0.2, 1.0f),
            engine::Spawn::create(engine::MoveBy::create(0.6, Vec2(0, 50)), engine::FadeOut::create(0.6)),
            engine::RemoveSelf::create()));
    }
    // Called while Level still holds the old value: change plays its animation only when the two
    // differ.
    tile->change(level);
    tile->Level = level;
    MusicManage::playEffect("fuhuo2");
    if (engine::Armature* glow = engine::Armature::create("fuhuotexiao")) {
        glow->setPosition(at);
        glow->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::COMPLETE) a->removeFromParent();
            });
        glow->getAnimation()->play("Animation3", engine::ArmatureAnimation::kPlayOnce);
        boardPanel->addChild(glow, 20);
    }
    if (GameParticle* chips = GameParticle::createWithNew("animation/effect/chuizhi.pqxe")) {
        chips->setPosition(at);
        boardPanel->addChild(chips, 20);
    }
    // The last landing opens the dialog, a second later so that the change can be seen. If events
    // are still left, conversionOver is false and updateEndScore opens it when it reaches the end.
    if (--pendingLifts == 0 && conversionOver) {
        scheduleOnce([this](float) { openWinDialog(); }, 1.0f, kWinDialogKey);
    }
}

// Both updateEndScore and the delayed call from winEffect can lead here; the flag lets the first
// one through and drops a second.
void GameLayer::openWinDialog() {
    if (winDialogOpened) return;
    winDialogOpened = true;
    toMenu(7);
}
