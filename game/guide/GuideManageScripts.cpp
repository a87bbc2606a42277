// The step scripts of the guides. Each step shows its box and shade, and says what leads on: a tap
// on the shade, or a game event the game layer reports by the guide index.
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "game/guide/GuideLayer.h"
#include "game/guide/GuideManage.h"
#include "game/screens/ReviveScene.h"

using engine::Rect;
using engine::Vec2;

namespace {
// Scripts the tutorial as a set of small state machines: `runScript` picks one by `level`, and
// that one switches on `step`, sets the scene for the step and returns without waiting. A step
// that calls `tapNext` or `tapEnd` moves on by a tap; one that calls neither stays until the game
// reports an event. The boxes, shade, pet and hands live in members that outlast a step, so a step
// has to drop, hide or reset what an earlier one left behind. A false result means the step has no
// script or its lesson cannot be given.
constexpr int kGoalShadeTag = 10;
constexpr int kRefresh = 5;
constexpr int kSwap = 4;
constexpr int kHammer = 1;
constexpr int kExtraSteps = 10;
constexpr int kExtraTime = 11;
}  // namespace

// Both switches can refuse: an unlisted level fails here, an unlisted step fails in the script's
// own default. A new guide therefore needs a case here and a step 1 in its script.
bool GuideManage::runScript() {
    switch (level) {
        case 1:
            return firstSwipes();
        case 2:
            return limitsAndGoals();
        case 4:
        case 33:
            return goalPanel();
        case 8:
            return cloudGuide();
        case 10:
            return lockGuide();
        case 11:
            return refreshGuide();
        case 14:
            return clockGuide();
        case 15:
            return snowGuide();
        case 17:
            return swapGuide();
        case 18:
            return boxGuide();
        case 20:
            return ballGuide();
        case 21:
            return hammerGuide();
        case kOutOfSteps:
        case kOutOfTime:
            return defeatGuide();
        default:
            return false;
    }
}

// Guide 1: the first swipes, the new tile after each, and the goal.
bool GuideManage::firstSwipes() {
    const engine::Size s = screen();
    switch (step) {
        case 1:
            // Measured from the right edge, so the box keeps its distance there on wider screens:
            // a width of 640 puts it at x 400.
            box_(Vec2(s.width - 240, 393));
            // This step waits for a swipe, not a tap. `hint` works on the box used last, so it has
            // to follow `box_`.
            hint(false);
            showHand(ensureHand(), Vec2(320, 240), 0);
            return true;
        case 2:
            box_(Vec2(s.width - 190, 330));
            showHand(ensureHand(), Vec2(320, 700), 1);
            return true;
        case 3:
            box_(Vec2(s.width - 190, 330));
            hint(true);
            // The window is in board units and spans x 272 to 398 and y 337 to 503; `boardRect`
            // turns it into screen coordinates, which the shade expects.
            addGuideShade(boardRect(272, 337, 126, 166), Rect::ZERO);
            tapNext();
            // Hidden and not dropped, because step 5 uses the teaching hand again.
            if (hand) hand->setVisible(false);
            return true;
        case 4:
            side_(Vec2(290, s.height - 210), 0);
            addGuideShade(goalRect(60, 6, 90, 95), Rect::ZERO);
            tapNext();
            // The side box speaks from here on, so the box that served steps 1 to 3 goes.
            drop(box);
            return true;
        case 5:
            drop(pet);
            drop(sideBox);
            drop(shade);
            if (engine::Armature* h = ensureHand()) {
                // The mirroring stays on the armature after this step, which is why step 6 sets
                // the scale back to 1 before showing the same hand.
                h->setScaleX(-1);
                showHand(h, Vec2(320, 400), 1);
            }
            return true;
        case 6:
            if (engine::Armature* h = ensureHand()) {
                h->setScaleX(1);
                showHand(h, Vec2(320, 400), 0);
            }
            return true;
        case 7:
            clear();
            return true;
        default:
            return false;
    }
}

// Guide 2: the step limit, then the goals.
bool GuideManage::limitsAndGoals() {
    const engine::Size s = screen();
    switch (step) {
        case 1:
            side_(Vec2(300, s.height - 220), 0);
            // Anchored to the top right corner: on a 640 by 960 screen it covers x 450 to 580 and
            // y 820 to 925. `clockGuide` and `defeatGuide` open the same window, so the three
            // should move together.
            addGuideShade(Rect(s.width - 190, s.height - 140, 130, 105), Rect::ZERO);
            tapNext();
            return true;
        case 2:
            side_(Vec2(300, s.height - 210), 0);
            addGuideShade(goalRect(60, 6, 90, 95), Rect::ZERO);
            tapEnd();
            return true;
        default:
            return false;
    }
}

// Guides 4 and 33: the goal popup is explained before it leaves.
bool GuideManage::goalPanel() {
    // The popup may be null. Its uses below are guarded, so the text and the steps go on without
    // it, while `gameLayer` itself must be set.
    engine::ui::Widget* popup = gameLayer->getuiMuBiao();
    switch (step) {
        case 1:
            if (popup) {
                const engine::Size s = screen();
                engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 180), s.width, s.height);
                // The dimming is a child of the popup but must cover the screen, so the world
                // origin is converted to the popup's space. An unscaled popup with its origin at
                // (100, 200) gives (-100, -200).
                dim->setPosition(popup->convertToNodeSpace(Vec2::ZERO));
                // Order -1 puts the dimming behind the popup's content, and the tag is how step 2
                // finds it again to remove it.
                popup->addChild(dim, -1, kGoalShadeTag);
            }
            box_(board(390, 120));
            addGuideShade(Rect::ZERO, Rect::ZERO);
            tapNext();
            return true;
        case 2:
            // Guide 33 is over before `targetAction` runs. Guide 4 stays running with its box and
            // shade gone, and waits for the event that brings step 3.
            if (level == 33) clear();
            if (popup) popup->removeChildByTag(kGoalShadeTag);
            gameLayer->targetAction();
            if (level == 4) {
                drop(box);
                drop(shade);
            }
            return true;
        case 3:
            if (level != 4) return false;
            clear();
            return true;
        default:
            return false;
    }
}

// Guide 8: a cloud, and the gem goal.
bool GuideManage::cloudGuide() {
    // `lockGuide` also calls this for its second step, so a change to case 2 shows in guide 10 as
    // well.
    const engine::Size s = screen();
    switch (step) {
        case 1:
            box_(Vec2(400, 393));
            addGuideShade(boardRect(270, 340, 130, 164), Rect::ZERO);
            tapNext();
            return true;
        case 2:
            side_(Vec2(300, s.height - 210), 0);
            addGuideShade(goalRect(60, 6, 90, 95), Rect::ZERO);
            tapEnd();
            drop(box);
            return true;
        default:
            return false;
    }
}

// Guide 10: two locked tiles.
bool GuideManage::lockGuide() {
    // Step 2 borrows the goal bar lesson of `cloudGuide`; a step other than 1 or 2 stops at the
    // comparison and returns false.
    if (step != 1) return step == 2 && cloudGuide();
    box_(board(390, 330));
    if (GuideLayer* layer = ensureShade()) {
        // Four corners a window, taken round its edge and counted from the stencil's place at (15,
        // 10). The first covers board x 15 to 148 and y 168 to 340, the second x 273 to 405 and y
        // 10 to 178.
        static const Vec2 kWindows[] = {Vec2(0, 330),   Vec2(133, 330), Vec2(133, 158), Vec2(0, 158),
                                        Vec2(258, 168), Vec2(390, 168), Vec2(390, 0),   Vec2(258, 0)};
        // Two separate holes do not fit the single rectangle of `addGuideShade`, so the shade
        // takes a stencil. The count must match the table: 8 corners make 2 windows.
        layer->setGuide(boardStencil(15, 10, kWindows, 2));
    }
    tapNext();
    return true;
}

// Guide 11: the refresh prop, given and used twice. Like the other prop lessons it ends at once on
// a bar without its prop, or when its window would show no tile.
bool GuideManage::refreshGuide() {
    // Moves the button's window and the hand together. With the button at (425, 72) the shift is
    // (100, 0), and the window of step 2 starts at x 367 instead of 267.
    const Vec2 shift = propShift(kRefresh);
    // Steps 3 and 6 test and open this same rectangle, so the tile that was checked is the one
    // that can be touched.
    const Rect cell = boardRect(432, 75, 100, 132);
    switch (step) {
        case 1:
            // Tested before the gift, so a bar without the button ends the lesson with no prop
            // handed out.
            if (!gameLayer->getPropButton(kRefresh)) return false;
            gameLayer->giveProp(kRefresh);
            return true;
        case 2: {
            const Rect button(Vec2(267, 22) + shift, engine::Size(120, 120));
            showHand(ensurePropHand(), Vec2(320, 83) + shift, 2);
            side_(Vec2(415, 270), 1);
            hint(false);
            // The lit hole and the touch window are the same rectangle, so the button shown is the
            // place that takes the touch.
            addGuideShade(button, button);
            return true;
        }
        case 3:
            // Refused before anything is drawn for the step.
            if (!tileIn(cell)) return false;
            showHand(ensurePropHand(), board(480, 135), 2);
            side_(board(188, 152), 0);
            addGuideShade(Rect::ZERO, cell);
            return true;
        case 4:
        case 7:
            if (propHand) propHand->setVisible(false);
            // Step 7 leaves the pet alone because step 6 has already hidden it; step 4 follows a
            // step that still shows it.
            if (pet && step == 4) pet->setVisible(false);
            if (sideBox) sideBox->setVisible(false);
            return true;
        case 5:
            showHand(ensurePropHand(), Vec2(320, 83) + shift, 2);
            side_(board(188, 152), 0);
            addGuideShade(Rect::ZERO, Rect(Vec2(267, 24) + shift, engine::Size(120, 120)));
            return true;
        case 6:
            if (!tileIn(cell)) return false;
            if (pet) pet->setVisible(false);
            if (sideBox) sideBox->setVisible(false);
            showHand(ensurePropHand(), board(480, 135), 2);
            addGuideShade(Rect::ZERO, cell);
            return true;
        case 8:
            box_(boardCentre());
            addGuideShade(Rect::ZERO, Rect::ZERO);
            tapNext();
            return true;
        case 9:
            // The lesson ends with a swipe, so the box and the shade make way for the board first.
            drop(box);
            drop(shade);
            if (engine::Armature* h = ensureHand()) {
                h->setScaleX(-1);
                showHand(h, Vec2(320, 240), 0);
            }
            return true;
        case 10:
            clear();
            return true;
        default:
            return false;
    }
}

// Guide 14: the clock, which starts when the guide ends.
bool GuideManage::clockGuide() {
    const engine::Size s = screen();
    switch (step) {
        case 1:
            side_(Vec2(300, s.height - 210), 0);
            addGuideShade(Rect(s.width - 190, s.height - 140, 130, 105), Rect::ZERO);
            tapNext();
            return true;
        case 2:
            box_(boardCentre());
            // The hole is as large as the screen, since this step speaks of no single item.
            addGuideShade(Rect(0, 0, s.width, s.height), Rect::ZERO);
            tapNext();
            drop(sideBox);
            if (pet) pet->setVisible(false);
            return true;
        case 3:
            // This is the one place where the script starts the clock, so a change that ends the
            // guide before step 3 would have to call `timeBegin` too.
            gameLayer->timeBegin();
            clear();
            return true;
        default:
            return false;
    }
}

// Guide 15: snow; the last word comes after the next move.
bool GuideManage::snowGuide() {
    switch (step) {
        case 1:
            box_(board(375, 270));
            addGuideShade(boardRect(225, 404, 100, 130), Rect::ZERO);
            tapNext();
            return true;
        case 2:
            // The player needs the board for the next move, and the game's report of it leads to
            // step 3.
            drop(box);
            drop(shade);
            return true;
        case 3:
            box_(board(375, 170));
            addGuideShade(Rect::ZERO, Rect::ZERO);
            tapEnd();
            return true;
        default:
            return false;
    }
}

// Guide 17: the swap prop, given and used once.
bool GuideManage::swapGuide() {
    const engine::Size s = screen();
    switch (step) {
        case 1:
            if (!gameLayer->getPropButton(kSwap)) return false;
            gameLayer->giveProp(kSwap);
            return true;
        case 2: {
            const Vec2 shift = propShift(kSwap);
            const Rect button(Vec2(267, 24) + shift, engine::Size(120, 120));
            showHand(ensurePropHand(), Vec2(320, 83) + shift, 2);
            side_(Vec2(415, 270), 1);
            hint(false);
            addGuideShade(button, button);
            return true;
        }
        case 3:
            // Both tiles are tested before the first is picked, so the lesson does not break off
            // halfway through a swap. The windows are neighbours, x 379 to 479 and x 275 to 375 at
            // the same height, and step 4 relies on this test.
            if (!tileIn(boardRect(379, 538, 100, 132)) || !tileIn(boardRect(275, 538, 100, 132))) return false;
            showHand(ensurePropHand(), board(430, 593), 2);
            side_(board(188, 394), 0);
            addGuideShade(Rect::ZERO, boardRect(379, 538, 100, 132));
            return true;
        case 4:
            showHand(ensurePropHand(), board(323, 593), 2);
            side_(board(188, 394), 0);
            addGuideShade(Rect::ZERO, boardRect(275, 538, 100, 132));
            return true;
        case 5:
            if (sideBox) sideBox->setVisible(false);
            if (pet) pet->setVisible(false);
            drop(shade);
            // `propHand` points at buttons and tiles, `hand` teaches swipes. They are separate
            // armatures, so one is hidden as the other comes up.
            if (propHand) propHand->setVisible(false);
            box_(Vec2(s.width - 240, 393));
            hint(false);
            showHand(ensureHand(), Vec2(320, 240), 0);
            return true;
        case 6:
            clear();
            return true;
        default:
            return false;
    }
}

// Guide 18: boxes broken by the merges beside them.
bool GuideManage::boxGuide() {
    switch (step) {
        case 1:
            box_(board(375, 120));
            if (GuideLayer* layer = ensureShade()) {
                // Three steps of a stair, four corners each, counted from (150, 233). The lowest
                // spans x 0 to 335 and y 0 to 108, the middle x 166 to 335 up to 215, the top x
                // 250 to 335 up to 325; they share edges, so no gap shows between them.
                static const Vec2 kStairs[] = {Vec2(250, 325), Vec2(335, 325), Vec2(335, 215), Vec2(250, 215),
                                               Vec2(166, 108), Vec2(166, 215), Vec2(335, 215), Vec2(335, 108),
                                               Vec2(0, 0),     Vec2(0, 108),   Vec2(335, 108), Vec2(335, 0)};
                layer->setGuide(boardStencil(150, 233, kStairs, 3));
            }
            tapNext();
            return true;
        case 2:
            drop(box);
            drop(shade);
            return true;
        case 3:
            box_(board(375, 120));
            // `setNextPos` must have stored the place before this step. It is the window's lower
            // left corner in board units: (200, 150) lights x 200 to 284 and y 150 to 260.
            addGuideShade(boardRect(nextPos.x, nextPos.y, 84, 110), Rect::ZERO);
            tapEnd();
            return true;
        default:
            return false;
    }
}

// Guide 20: the ball and its hole, brought together by a swipe down.
bool GuideManage::ballGuide() {
    switch (step) {
        case 1:
            box_(board(375, 335));
            // The window is a tall column, y -50 to 653, and starts below the board panel's own
            // origin.
            addGuideShade(boardRect(145, -50, 129, 703), Rect::ZERO);
            tapNext();
            return true;
        case 2:
            drop(box);
            drop(shade);
            // The hand is flipped and started only when it is first made; one that is already
            // there keeps its scale and animation.
            if (!hand) {
                if (engine::Armature* h = ensureHand()) {
                    h->setScaleY(-1);
                    showHand(h, Vec2(320, 500), 1);
                }
            }
            return true;
        case 3:
            clear();
            return true;
        default:
            return false;
    }
}

// Guide 21: the hammer, given and used once.
bool GuideManage::hammerGuide() {
    switch (step) {
        case 1:
            if (!gameLayer->getPropButton(kHammer)) return false;
            gameLayer->giveProp(kHammer);
            return true;
        case 2: {
            const Vec2 shift = propShift(kHammer);
            const Rect button(Vec2(267, 24) + shift, engine::Size(120, 120));
            showHand(ensurePropHand(), Vec2(320, 83) + shift, 2);
            side_(Vec2(415, 270), 1);
            hint(false);
            addGuideShade(button, button);
            return true;
        }
        case 3:
            // The touch window is fixed on the board, so the level's layout has to leave a usable
            // tile at its middle, near (374, 273).
            if (!tileIn(boardRect(324, 207, 100, 132))) return false;
            showHand(ensurePropHand(), board(375, 262), 2);
            side_(board(188, 419), 0);
            addGuideShade(Rect::ZERO, boardRect(324, 207, 100, 132));
            return true;
        case 4:
            if (sideBox) sideBox->setVisible(false);
            if (pet) pet->setVisible(false);
            if (propHand) propHand->setVisible(false);
            return true;
        case 5:
            box_(board(350, 480));
            addGuideShade(Rect::ZERO, Rect::ZERO);
            tapEnd();
            return true;
        default:
            return false;
    }
}

// Guides 1000 and 1001: the first defeat for lack of steps or of time gives the prop that adds
// them, and the revive offer shows how to use it.
bool GuideManage::defeatGuide() {
    const engine::Size s = screen();
    // Chooses the prop in step 2 and the revive type in step 4: guide 1000 gives prop 10 and type
    // 1, guide 1001 gives prop 11 and type 2.
    const bool steps = level == kOutOfSteps;
    switch (step) {
        case 1:
            // Play is paused before anything is shown, and no later step of this script calls
            // `setGamePause` again.
            gameLayer->setGamePause(true);
            side_(Vec2(300, s.height - 210), 0);
            hint(false);
            addGuideShade(Rect(s.width - 190, s.height - 140, 130, 105), Rect::ZERO);
            tapNext();
            return true;
        case 2:
            // The side box and the pet are only hidden, as step 3 speaks through them again.
            if (sideBox) sideBox->setVisible(false);
            if (pet) pet->setVisible(false);
            drop(shade);
            gameLayer->giveProp(steps ? kExtraSteps : kExtraTime);
            return true;
        case 3:
            side_(Vec2(415, 300), 1);
            hint(true);
            addGuideShade(Rect::ZERO, Rect::ZERO);
            tapNext();
            return true;
        case 4:
            // The cast gives null when the menu is not a `ReviveScene`; the type is then left
            // unset and the guide still ends.
            if (auto* revive = dynamic_cast<ReviveScene*>(gameLayer->toMenu(2))) revive->setReviveType(steps ? 1 : 2);
            clear();
            return true;
        default:
            return false;
    }
}
