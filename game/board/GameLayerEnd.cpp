// Score, the end of a game, revives and the in-game dialogs.
#include <algorithm>
#include <cmath>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/core/Director.h"
#include "engine/core/KeyCode.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionScene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardRules.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/GameTools.h"
#include "game/data/LevelManage.h"
#include "game/data/SAdminister.h"
#include "game/data/SResManage.h"
#include "game/guide/GuideManage.h"
#include "game/screens/BuyPropScene.h"
#include "game/screens/OverScene.h"
#include "game/screens/OverScene2.h"
#include "game/screens/PauseScene.h"
#include "game/screens/ReviveScene.h"
#include "game/screens/ShareScene.h"
#include "game/screens/StartLevelScene.h"
#include "game/screens/WinScene.h"
#include "game/widgets/GameParticle.h"

using engine::Vec2;
using engine::ui::Helper;
using engine::ui::Widget;

namespace {
// Dialogs open above the banner and the layer's effects, which are added at z 20 or, for the star
// glow, at 2.
constexpr int kDialogZ = 34;
// tiledEffect books the first endEffect under this key and endEffect books its own next turn under
// it, so the clean-up is one chain of callbacks with one name.
constexpr const char* kEndEffectKey = "GameLayer::endEffect";

// Gives null when the effect cannot be created, and the caller has to allow for that: clearScreen
// then waits out the flight time without a spark. The caller also removes the spark once it has
// landed.
engine::ParticleSystem* flyingSpark(engine::Node* parent, const Vec2& from) {
    engine::ParticleSystem* spark = engine::ParticleSystem::create("animation/effect/bafutexiao.plist");
    if (!spark) return nullptr;
    spark->setPosition(from);
    parent->addChild(spark, 20);
    return spark;
}

void burst(engine::Node* parent, const std::string& record, const Vec2& at) {
    if (!parent) return;
    if (GameParticle* effect = GameParticle::createWithNew(record)) {
        effect->setPosition(at);
        parent->addChild(effect, 20);
    }
}
}  // namespace

// The rules have counted the points already; the displays catch up as the move is shown.
void GameLayer::addScore(int points) {
    // This is the total on display, kept apart from board.score. The bar and the stars below are
    // judged by it, so a star lights when the shown number reaches its threshold, not when the
    // rules have counted the points.
    shownScore += points;
    if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
    LevelManage* levels = LevelManage::getInstance();
    if (board.mode == kModeCampaign) {
        if (!uiRoot) return;
        // The lower bound of 1 keeps the division valid when the three-star score is zero. With
        // 2000 for three stars, a shown 500 gives 25 percent, and a shown 2600 would give 130 but
        // is held at 100.
        const int threeStars = std::max(1, levels->starScores[3]);
        const float percent = std::min(shownScore * 100.0f / threeStars, 100.0f);
        if (starBar) {
            starBar->setPercent(percent);
            if (starBarSparkle) starBarSparkle->setPositionX(starBar->getContentSize().width * percent / 100);
        }
        // Thresholds are indexed from 1 and star pictures from 0. The loop goes through all three,
        // since one large addition can pass several thresholds, and a star's own visibility
        // records that it has been lit, so its glow plays once.
        for (int i = 1; i <= 3; ++i) {
            if (shownScore < levels->starScores[i]) continue;
            Widget* star = starImages[i - 1];
            if (!star || star->isVisible()) continue;
            if (engine::ParticleSystem* glow = engine::ParticleSystem::create("animation/effect/xingguang_1.plist")) {
                glow->setScale(0.5f);
                // The star sits in the interface tree while the glow is a child of this layer, so
                // the place goes through world coordinates.
                glow->setPosition(convertToNodeSpace(star->convertToWorldSpaceAR(Vec2::ZERO)));
                addChild(glow, 2);
            }
            star->setVisible(true);
        }
        return;
    }
    // The best merge was stored when the move was decided; here its label follows.
    if (points <= shownMaxNum) return;
    shownMaxNum = points;
    engine::ui::TextAtlas* merge = mergeLabel;
    if (!merge) return;
    // A pulse still under way would later write its older value and would fight this one over the
    // scale. Stopping it can leave the label shrunken, which is why the resting size comes from
    // the stored scale and not from the label.
    merge->stopAllActions();
    // The label pulses down from the size the layout gives it, then shows the new value at that size.
    if (mergeLabelScale <= 0) mergeLabelScale = merge->getScale();
    const float rest = mergeLabelScale;
    const std::string value = std::to_string(points);
    merge->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2, rest * 0.5f),
                                              engine::ScaleTo::create(0.1, rest * 0.3f),
                                              engine::CallFunc::create([merge, value, rest] {
                                                  merge->setString(value);
                                                  merge->setScale(rest);
                                              })));
}

// Picks one way out of a defeat, in this order: a plain loss through gameOver, a first-time guide,
// or the revive dialog. The first two return early, so the dialog does not open on top of them.
void GameLayer::startDefeat() {
    if (getChildByTag(2)) return;  // a revive dialog is already open
    LevelManage* levels = LevelManage::getInstance();
    // A stuck board far from its goals, with the revive limit on, is not offered a revive.
    if (board.mode == kModeCampaign && defeatReason == 0 && isfuhuoxianzhi && board.score < levels->starScores[1] &&
        !conditionLogic()) {
        gameOver(true);
        return;
    }
    // The first defeat for lack of steps (past the first levels) or of time is explained by a
    // guide, which gives the prop that adds them and then opens the revive offer itself.
    if (board.mode == kModeCampaign && (defeatReason == 1 || defeatReason == 2)) {
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        const char* key = defeatReason == 1 ? "guidebushu" : "guideshijian";
        if (store.getIntegerForKey(key, 0) == 0 && (defeatReason == 2 || levels->getLevel() > 4)) {
            GuideManage* guide = GuideManage::getInstance();
            guide->toGuide(defeatReason == 1 ? GuideManage::kOutOfSteps : GuideManage::kOutOfTime, 1);
            // The mark is stored whether or not the guide is running afterwards, so it is tried
            // once for each reason. If it is not running, control falls through to the revive
            // dialog.
            store.setIntegerForKey(key, 1);
            if (guide->isRunning()) return;
        }
    }
    if (auto* revive = dynamic_cast<ReviveScene*>(toMenu(2))) revive->setReviveType(defeatReason);
}

// Shuts off touch, shows the failure banner and opens the result from a callback at the end of
// that motion, so the dialog does not cover the banner.
void GameLayer::gameOver(bool plainHint) {
    setTouchAll(false);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Widget* bannerPicture = SResManage::getTempImage("Image_chuanguanshibai");
    const Vec2 start(win.width / 2, win.height + 150);
    auto open = [this, plainHint] { showFailureDialog(plainHint); };
    if (bannerPicture) {
        if (plainHint) bannerPicture->setTag(10);
        bannerPicture->setPosition(start);
        addChild(bannerPicture, 20);
        // Drops in from 150 above the screen, rests and leaves the same way: 0.4 + 0.5 + 0.4 = 1.3
        // seconds, the same wait the branch without a picture uses. The banner removes itself
        // last, after the dialog has been opened.
        bannerPicture->runAction(engine::Sequence::create(
            engine::EaseBackOut::create(engine::MoveTo::create(0.4, Vec2(win.width / 2, win.height / 2))),
            engine::DelayTime::create(0.5), engine::EaseBackIn::create(engine::MoveTo::create(0.4, start)),
            engine::CallFunc::create(open), engine::RemoveSelf::create()));
    } else {
        runAction(engine::Sequence::create(engine::DelayTime::create(1.3), engine::CallFunc::create(open)));
    }
    UMClickAgent::UMfailLevel("guan" +
                              std::to_string(board.mode == kModeCampaign ? LevelManage::getInstance()->getLevel() : 0));
    MusicManage::playEffect("shibai");
}

// The endless result is added directly with tag 3, the tag toMenu would give the campaign one. The
// campaign dialog goes through toMenu, which also stops the layer's timers and pauses play.
void GameLayer::showFailureDialog(bool plainHint) {
    if (board.mode == kModeEndless) {
        if (auto* result = OverScene2::create()) addChild(result, kDialogZ, 3);
        return;
    }
    auto* failure = dynamic_cast<OverScene*>(toMenu(3));
    if (failure && plainHint) failure->setNormalInfo();
}

// Kind 1 sets the steps to 20 and kind 2 the seconds to 30, replacing what was left instead of
// adding to it; another kind just clears the board. clearScreen has to come before the commit,
// because it fills the sideOutcome that is committed.
void GameLayer::reviveGame(int kind) {
    changReviveCount(1);
    clearScreen();
    if (kind == 1) board.stepsLeft = 20;
    if (kind == 2) board.secondsLeft = 30;
    if (board.mode == kModeCampaign) showLimit(board.stepsLeft, board.secondsLeft);
    // A revive is paid for: a game closed during its clean-up comes back revived.
    commitBoard(sideOutcome);
}

// The rules clear the board state at once, and the rest is show: a spark flies to each removed
// tile, tiledEffect gathers the tiles as the sparks land, and the last landing starts endEffect,
// which takes them away and gives control back.
void GameLayer::clearScreen() {
    pendingEffects = 0;
    effectTiles.clear();
    BoardRules(board, sideOutcome).clearScreen();
    std::vector<Tiled*> cleared;
    for (const BoardEvent& e : sideOutcome.events) {
        Floor* cell = cellNode(e.cell);
        Tiled* tile = cell->Tiled;
        if (!tile) continue;
        cleared.push_back(tile);
        // Off the board at once; it stays in sight for its clean-up effect.
        tile->setFloor(nullptr);
        // The spark's target and flight time are both read from the tile's position, so it is put
        // exactly on its cell first.
        tile->setPosition(cell->getPosition());
    }
    // With no tile to fly to, no landing would ever start endEffect, so play is resumed here with
    // the same four settings.
    if (cleared.empty()) {
        gameState = 1;
        paused = false;
        touchLock = false;
        setTouchAll(true);
        return;
    }
    touchLock = true;
    const Vec2 centre(boardPanel->getContentSize().width / 2, boardPanel->getContentSize().height / 2);
    for (Tiled* tile : cleared) {
        // Counted up for each flight while the landings come later from actions, so the count
        // reaches zero with the last landing.
        ++pendingEffects;
        // Sparks travel 500 units a second: a tile 250 units from the centre is reached after half
        // a second. Nearer tiles therefore land first and come first in effectTiles.
        const float time = centre.distance(tile->getPosition()) / 500;
        engine::ParticleSystem* spark = flyingSpark(boardPanel, centre);
        auto arrive = [this, tile, spark] {
            MusicManage::playEffect("fuhuo1");
            burst(boardPanel, "animation/effect/fuhuoshengcheng.pqxe", tile->getPosition());
            if (spark) {
                spark->setVisible(false);
                spark->removeFromParent();
            }
            tiledEffect(tile);
        };
        if (spark) {
            spark->runAction(engine::Sequence::create(engine::MoveTo::create(time, tile->getPosition()),
                                                      engine::CallFunc::create(arrive)));
        } else {
            // Without a spark the layer waits the same time itself. The landing still has to
            // happen, or pendingEffects would stay above zero and touch would stay locked.
            runAction(engine::Sequence::create(engine::DelayTime::create(time), engine::CallFunc::create(arrive)));
        }
    }
}

void GameLayer::tiledEffect(Tiled* tile) {
    tile->setFuhuoEffect(true);
    effectTiles.push_back(tile);
    if (--pendingEffects == 0) scheduleOnce([this](float dt) { endEffect(dt); }, 0.5f, kEndEffectKey);
}

// Each run takes the front tile and its column or row away, then books the next run 0.2 seconds
// later. Tiles put out along with an earlier one stay in the list until they reach the front,
// where they are dropped without an effect of their own.
void GameLayer::endEffect(float) {
    while (!effectTiles.empty() && !effectTiles.front()->IsEffect) effectTiles.erase(effectTiles.begin());
    if (effectTiles.empty()) {
        gameState = 1;
        paused = false;
        touchLock = false;
        setTouchAll(true);
        return;
    }
    Tiled* tile = effectTiles.front();
    MusicManage::playEffect("fuhuo2");
    tile->setFuhuoEffect(false);
    const Vec2 at = tile->getPosition();
    if (auto* lift = engine::Armature::create("fuhuotexiao")) {
        lift->setPosition(at);
        lift->getAnimation()->setMovementEventCallFunc(
            [](engine::Armature* a, engine::MovementEventType type, const std::string&) {
                if (type == engine::MovementEventType::COMPLETE) a->removeFromParent();
            },
            engine::ArmatureAnimation::kHearComplete);
        lift->getAnimation()->play("Animation3", engine::ArmatureAnimation::kPlayOnce);
        boardPanel->addChild(lift, 20);
    }
    burst(boardPanel, "animation/effect/chuizhi.pqxe", at);
    // The rest of its column (an even count left) or row (odd) goes with it.
    const bool even = effectTiles.size() % 2 == 0;
    // The choice of column or row goes by the list's length, which still counts tiles already put
    // out. With 6 entries the front tile takes its column; if just that tile then leaves the list,
    // the next run sees 5 and takes a row.
    for (Tiled* other : effectTiles) {
        if (other == tile || !other->IsEffect) continue;
        // A tile in a row outside the live window is not swept along; it waits for its own turn at
        // the front.
        if (!board.isLive(other->Row)) continue;
        if (even ? other->Col == tile->Col : other->Row == tile->Row) {
            other->setFuhuoEffect(false);
            burst(boardPanel, "animation/effect/chuizhi.pqxe", other->getPosition());
        }
    }
    effectTiles.erase(effectTiles.begin());
    scheduleOnce([this](float dt) { endEffect(dt); }, 0.2f, kEndEffectKey);
}

// The kind doubles as the dialog's tag, which startDefeat looks up as 2 and onKeyReleased as 1. An
// unknown kind or a failed creation gives null and leaves openDialog and paused as they were, so
// callers must check the result.
engine::Node* GameLayer::toMenu(int kind) {
    SAdminister* profile = SAdminister::getInstance();
    const bool firstStart = profile->getLoginCount() == 1;
    engine::Node* dialog = nullptr;
    switch (kind) {
        case 1:
            dialog = PauseScene::create();
            if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "dianjizanting");
            break;
        case 2:
            dialog = ReviveScene::create();
            if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "shibaifuhuo");
            break;
        case 3:
            // The two dialogs that end a game, this one and the win, first stop the layer's
            // scheduled callbacks, so nothing timed goes on behind them.
            unscheduleAllCallbacks();
            dialog = OverScene::create();
            if (firstStart) UMClickAgent::UMOnEvent("gamestep3", "jieshu");
            break;
        case 5:
            dialog = BuyPropScene::create();
            break;
        case 6:
            dialog = ShareScene::create();
            break;
        case 7:
            unscheduleAllCallbacks();
            dialog = WinScene::create();
            break;
        case 8:
            dialog = StartLevelScene::create();
            break;
        default:
            return nullptr;
    }
    if (!dialog) return nullptr;
    dialog->setTag(kind);
    addChild(dialog, kDialogZ);
    openDialog = dialog;
    paused = true;
    return dialog;
}

void GameLayer::buttonEvent(engine::Ref*, int type) {
    if (type != static_cast<int>(Widget::TouchEventType::ENDED)) return;
    toMenu(1);
    MusicManage::playEffect("anjian");
}

// Back closes an open pause dialog. Otherwise it opens one only during play, with no dialog up and
// no guide running; under another dialog the key does nothing here.
void GameLayer::onKeyReleased(int key, engine::Event*) {
    if (key != static_cast<int>(engine::KeyCode::Back)) return;
    if (openDialog && openDialog->getTag() == 1) {
        if (auto* pause = dynamic_cast<PauseScene*>(openDialog)) pause->close();
        return;
    }
    if (!openDialog && gameState == 1 && !GuideManage::getInstance()->isRunning()) toMenu(1);
}

// Poses the real board on a card, renders the interface layer into an image and leaves the board
// posed. shareEnd undoes this from the visibility and scale saved here.
void GameLayer::share(std::function<void()> done) {
    if (!uiLayer || !uiRoot || !boardPanel) return;
    Widget* props = Helper::seekWidgetByName(uiRoot, "ScrollView_prop");
    propBarShownBeforeShare = props && props->isVisible();
    if (props) props->setVisible(false);
    boardScaleBeforeShare = boardPanel->getScale();
    // Set before the card is loaded, so that shareEnd still brings the prop bar back when the
    // card's picture is missing.
    sharing = true;
    engine::Sprite* card = engine::Sprite::create("ui/weixinfx.png");
    if (!card) return;
    const engine::Size size = card->getContentSize();
    card->setPosition(size.width / 2, size.height / 2);
    uiLayer->addChild(card, 2);
    if (auto* number =
            engine::Label::createWithSystemFont(std::to_string(LevelManage::getInstance()->getLevel()), "Arial", 30)) {
        number->setColor(engine::Color3B(255, 255, 0));
        number->setPosition(331, 419);
        number->setRotation(-13.5f);
        card->addChild(number);
    }
    // The card's centre was put at half its size, so its lower-left corner is the layer's origin
    // and this comes to (245, 68), the board's spot on the card.
    const Vec2 corner = card->getPosition() - Vec2(size.width / 2, size.height / 2) + Vec2(245, 68);
    if (engine::Node* parent = boardPanel->getParent()) {
        boardPanel->setPosition(parent->convertToNodeSpace(uiLayer->convertToWorldSpace(corner)));
    }
    boardPanel->setScale(0.48f);
    boardPanel->setRotation(-9.1f);
    // The game's own sky behind the board, as on the screen; the interface layer has none.
    engine::Sprite* sky = engine::Sprite::create("beijing.jpg");
    if (sky) {
        sky->setAnchorPoint(Vec2::ZERO);
        // Scaled by width alone, so the sky spans the card and its height keeps the picture's
        // proportions.
        sky->setScale(size.width / sky->getContentSize().width);
        uiLayer->addChild(sky, -1);
    }
    GameTools::saveScreenshot(engine::RenderTexture::create(720, 500), uiLayer, "image.jpg", done);
    if (sky) sky->removeFromParent();
    card->setVisible(false);
}

void GameLayer::shareEnd(float) {
    // Without a share in progress there is no saved pose to return to, so a second call changes
    // nothing.
    if (!sharing) return;
    sharing = false;
    if (Widget* props = uiRoot ? Helper::seekWidgetByName(uiRoot, "ScrollView_prop") : nullptr) {
        props->setVisible(propBarShownBeforeShare);
    }
    // The board goes back to the place and size its screen gave it, which is not full size on
    // every frame shape.
    if (boardPanel) {
        // placePanel recorded this position after its last adjustment, so a board shrunk by
        // fitBetweenBars also returns to its fitted place.
        boardPanel->setPosition(boardOrigin);
        boardPanel->setScale(boardScaleBeforeShare);
        boardPanel->setRotation(0);
    }
}
