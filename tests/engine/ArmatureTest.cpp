// The movement player: completion and loop timing, replacement, removal from inside a callback,
// tweened poses, missing movements and the armature as a node of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

constexpr const char* kProbeFile = "animation/test_probe.ExportJson";

// One callback as the tests see it. Events recorded through addProbe count their frame from the
// fixture's start, not from the driver's first frame.
struct Event {
    unsigned long frame;
    MovementEventType type;
    std::string movement;
    bool operator==(const Event& o) const { return frame == o.frame && type == o.type && movement == o.movement; }
};

// Lets a failed comparison print readable events. The names are picked by the enum's numeric
// value, so their order must follow the order of MovementEventType.
std::ostream& operator<<(std::ostream& out, const Event& e) {
    static const char* kNames[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
    return out << e.movement << " " << kNames[static_cast<int>(e.type)] << " @" << e.frame;
}

// The driver is the first member, so it is built before the others and destroyed after them; the
// scene and its armatures live under it. The scene pointer does not own anything.
struct ArmatureTest : ::testing::Test {
    TestDriver driver;
    Scene* scene = nullptr;
    std::vector<std::string> logLines;
    unsigned long start = 0;

    // The sink is set before the file is loaded so that complaints about loading are caught as
    // well; tests that expect an exact number of lines rely on the load being silent. The start
    // frame is read last, once the scene runs, so that frame 1 is the first one a test runs
    // itself.
    void SetUp() override {
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kProbeFile));
        scene = Scene::create();
        driver.runScene(scene);
        start = driver.frame();
    }

    // Adds an armature that plays nothing yet. The callback keeps the events pointer, so that
    // vector must live as long as the armature can still report; null means no callback. The
    // callback reads start when an event comes, not when it is set, so a test may move start after
    // adding the probe.
    Armature* addProbe(std::vector<Event>* events) {
        Armature* armature = Armature::create("probe");
        scene->addChild(armature);
        if (events) {
            armature->getAnimation()->setMovementEventCallFunc(
                [this, events](Armature*, MovementEventType type, const std::string& movement) {
                    events->push_back({driver.frame() - start, type, movement});
                });
        }
        return armature;
    }

    // Tests about completion drop the START events this way, which keeps their expected lists
    // short; the order of the rest is unchanged.
    std::vector<Event> without(std::vector<Event> events, MovementEventType type) {
        std::vector<Event> kept;
        for (const Event& e : events) {
            if (e.type != type) kept.push_back(e);
        }
        return kept;
    }
};

TEST_F(ArmatureTest, MovementCompletesInTheFrameItsDurationEnds) {
    struct Case {
        const char* movement;
        unsigned long completeFrame;
    };
    // 18 frames at 60 per second; 3 frames at the movement's own 30 per second take 6 engine frames.
    for (const Case& c : {Case{"pop", 18}, Case{"slow", 6}}) {
        std::vector<Event> events;
        Armature* armature = addProbe(&events);
        // The first case has already run 40 frames when the second begins, so counting starts
        // again for each.
        start = driver.frame();
        armature->getAnimation()->play(c.movement);
        // Far longer than either movement takes, so a second COMPLETE would show up in the list.
        driver.runFrames(40);
        EXPECT_EQ(events, (std::vector<Event>{{1, MovementEventType::START, c.movement},
                                              {c.completeFrame, MovementEventType::COMPLETE, c.movement}}))
            << c.movement;
        EXPECT_TRUE(armature->getAnimation()->isComplete());
        EXPECT_FALSE(armature->getAnimation()->isPlaying());
        // The events vector ends with this pass of the loop while the armature's callback still
        // points to it, so the armature has to leave the scene first.
        armature->removeFromParent();
    }
}

TEST_F(ArmatureTest, MovementPlayedDuringAFrameFirstStepsInTheNext) {
    std::vector<Event> events;
    Armature* armature = addProbe(&events);
    // Played from an action in frame 5, before that frame's animation step.
    armature->runAction(Sequence::create(DelayTime::create(5.0f / 60),
                                         CallFunc::create([armature] { armature->getAnimation()->play("pop"); })));
    driver.runFrames(30);
    // The step in frame 6 is the first of the 18 that "pop" needs, so the last falls in frame 6 +
    // 17 = 23. Played between frames it would start in frame 1 and end in frame 18.
    EXPECT_EQ(events,
              (std::vector<Event>{{6, MovementEventType::START, "pop"}, {23, MovementEventType::COMPLETE, "pop"}}));
}

TEST_F(ArmatureTest, LoopCompleteComesOncePerCycleAndNeverComplete) {
    std::vector<Event> events;
    Armature* armature = addProbe(&events);
    armature->getAnimation()->play("idle");
    // Three cycles of 30 frames fit into 95; the fourth would end at 120. The five frames left
    // over would reveal an event that comes late.
    driver.runFrames(95);
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{30, MovementEventType::LOOP_COMPLETE, "idle"},
                                  {60, MovementEventType::LOOP_COMPLETE, "idle"},
                                  {90, MovementEventType::LOOP_COMPLETE, "idle"}}));
    EXPECT_TRUE(armature->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, ExplicitLoopOverridesTheMovementsOwnSetting) {
    std::vector<Event> events;
    Armature* once = addProbe(&events);
    Armature* looping = addProbe(&events);
    // The two are crossed: "idle" loops by its own setting and is told to play once, "pop" plays
    // once by its own setting and is told to loop.
    once->getAnimation()->play("idle", ArmatureAnimation::kPlayOnce);
    looping->getAnimation()->play("pop", ArmatureAnimation::kLoopForever);
    // Ends just before the fourth cycle of "pop" would, at frame 72. Both armatures write to the
    // same list, so the expected events are merged by frame.
    driver.runFrames(70);
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{18, MovementEventType::LOOP_COMPLETE, "pop"},
                                  {30, MovementEventType::COMPLETE, "idle"},
                                  {36, MovementEventType::LOOP_COMPLETE, "pop"},
                                  {54, MovementEventType::LOOP_COMPLETE, "pop"}}));
}

TEST_F(ArmatureTest, ReplacingAMovementCancelsItsCompletion) {
    std::vector<Event> events;
    Armature* armature = addProbe(&events);
    // The timeline: "pop" would complete at 18 but is replaced at 10. "idle" takes 30 frames from
    // there and completes at 40. At 60 "pop" starts again and would complete at 78, but the
    // restart at 65 moves that to 65 + 18 = 83.
    armature->getAnimation()->play("pop");
    driver.runFrames(10);
    armature->getAnimation()->play("idle", ArmatureAnimation::kPlayOnce);
    driver.runFrames(50);
    // Playing the same name again restarts it: its completion moves with it.
    armature->getAnimation()->play("pop");
    driver.runFrames(5);
    armature->getAnimation()->play("pop");
    driver.runFrames(30);
    EXPECT_EQ(
        without(events, MovementEventType::START),
        (std::vector<Event>{{40, MovementEventType::COMPLETE, "idle"}, {83, MovementEventType::COMPLETE, "pop"}}));
}

TEST_F(ArmatureTest, StopAndPauseHoldTheMovement) {
    std::vector<Event> events;
    Armature* stopped = addProbe(&events);
    Armature* paused = addProbe(&events);
    stopped->getAnimation()->play("pop");
    paused->getAnimation()->play("pop");
    driver.runFrames(5);
    stopped->getAnimation()->stop();
    paused->getAnimation()->pause();
    // Read after the pause, so the comparison further down proves that 60 frames pass without
    // moving the movement on.
    const double heldFrame = paused->getAnimation()->getCurrentFrame();
    driver.runFrames(60);
    EXPECT_EQ(paused->getAnimation()->getCurrentFrame(), heldFrame);
    paused->getAnimation()->resume();
    // Five of the 18 frames were played before the pause, so 13 remain when it resumes at frame
    // 65, and it completes at 78. The stopped armature shares the list and must add nothing to it.
    driver.runFrames(20);
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{78, MovementEventType::COMPLETE, "pop"}}));
    // Stopping ends the playing but does not forget which movement was shown.
    EXPECT_EQ(stopped->getAnimation()->getCurrentMovementID(), "pop");
    EXPECT_FALSE(stopped->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, PlayByIndexFollowsTheFilesOrder) {
    std::vector<Event> events;
    Armature* armature = addProbe(&events);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 4);
    armature->getAnimation()->playWithIndex(1);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "pop");
    driver.runFrames(18);
    // The probe has four movements, so 7 is out of range: "pop" stays the current movement and,
    // although asked twice, one line is logged.
    armature->getAnimation()->playWithIndex(7);
    armature->getAnimation()->playWithIndex(7);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "pop");
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{18, MovementEventType::COMPLETE, "pop"}}));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(ArmatureTest, MissingMovementIsHarmlessAndLoggedOnce) {
    std::vector<Event> events;
    Armature* armature = addProbe(&events);
    armature->getAnimation()->play("pop");
    driver.runFrames(3);
    armature->getAnimation()->play("3jingzhi");
    armature->getAnimation()->play("3jingzhi");
    // An empty name changes nothing and logs nothing; the count of one line below covers this call
    // too.
    armature->getAnimation()->play("");
    driver.runFrames(30);
    // What ran goes on and completes; the missing name never reports anything.
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "pop");
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{18, MovementEventType::COMPLETE, "pop"}}));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("3jingzhi"), std::string::npos);
    // The line names the armature as well as the movement, so the place to look can be found from
    // the log.
    EXPECT_NE(logLines[0].find("probe"), std::string::npos);
    EXPECT_EQ(Armature::create("nothing"), nullptr);
    EXPECT_EQ(Armature::create("nothing"), nullptr);
    // A missing armature is also logged once per name: one line for the movement and one for
    // "nothing", although it was asked for twice.
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(ArmatureTest, CallbackMayRemoveItsOwnArmature) {
    std::vector<Event> events;
    Armature* first = addProbe(nullptr);
    Armature* second = addProbe(&events);
    int firstCalls = 0;
    // The removal happens while the armature is still inside its own step, so the player has to
    // keep itself alive until the callback returns and must not go on with the removed node.
    first->getAnimation()->setMovementEventCallFunc([&](Armature* a, MovementEventType type, const std::string&) {
        ++firstCalls;
        if (type == MovementEventType::COMPLETE) a->removeFromParent();
    });
    first->getAnimation()->play("pop");
    second->getAnimation()->play("pop");
    // From here on the first pointer must not be used. Its two calls are START and COMPLETE; a
    // step after the removal could have added more.
    driver.runFrames(30);
    // The first is gone (and freed with the frame's pool); the one stepped after it still completes.
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{18, MovementEventType::COMPLETE, "pop"}}));
}

TEST_F(ArmatureTest, ArmatureThatLeftTheStageGetsNoCallback) {
    std::vector<Event> events;
    Armature* remover = addProbe(nullptr);
    Armature* victim = addProbe(&events);
    Armature* detached = addProbe(&events);
    // Leaving the scene gives up the parent's reference, so without this one the detached armature
    // would be freed before it is added again.
    RefPtr<Armature> keep(detached);
    // Both complete in frame 18; the remover is stepped first and takes the victim off the stage.
    remover->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string&) {
        if (type == MovementEventType::COMPLETE) victim->removeFromParent();
    });
    remover->getAnimation()->play("pop");
    victim->getAnimation()->play("pop");
    detached->getAnimation()->play("pop");
    driver.runFrames(10);
    // Taken off after 10 of its 18 frames. The 30 frames that follow do not count for it, so it
    // needs 8 more after coming back and completes at 10 + 30 + 8 = 48.
    detached->removeFromParentAndCleanup(false);
    driver.runFrames(30);
    // Neither has reported: the victim was removed in the very frame it would have completed in,
    // and the detached one was waiting off the stage.
    EXPECT_EQ(without(events, MovementEventType::START), std::vector<Event>{});
    // Without cleanup it waits off the stage and goes on where it was when it comes back.
    scene->addChild(detached);
    driver.runFrames(8);
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{48, MovementEventType::COMPLETE, "pop"}}));
}

TEST_F(ArmatureTest, CallbackMayReplaceTheMovementAndItself) {
    std::vector<std::string> seen;
    Armature* armature = addProbe(nullptr);
    armature->getAnimation()->setMovementEventCallFunc(
        [&](Armature* a, MovementEventType type, const std::string& movement) {
            if (type != MovementEventType::COMPLETE) return;
            seen.push_back("first:" + movement);
            a->getAnimation()->play("slow");
            // This replaces the callback that is running at the moment, so the player must not
            // destroy it before it returns. The new one refers to the test's own list and not to
            // the outer lambda, and so stays valid afterwards.
            a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string& m) {
                if (t == MovementEventType::COMPLETE) seen.push_back("second:" + m);
            });
        });
    armature->getAnimation()->play("pop");
    driver.runFrames(40);
    // "pop" takes 18 frames and "slow" 6, so both end well within the 40. "first:slow" would mean
    // that the old callback was still in use.
    EXPECT_EQ(seen, (std::vector<std::string>{"first:pop", "second:slow"}));
}

TEST_F(ArmatureTest, PoseIsTweenedBetweenKeys) {
    Armature* armature = addProbe(nullptr);
    armature->getAnimation()->play("pop");
    Node* face = armature->getTrackNode(0);
    ASSERT_NE(face, nullptr);
    // Playing sets the pose of the first frame at once, before a single step has run.
    EXPECT_FLOAT_EQ(face->getScaleX(), 1);
    driver.runFrames(3);
    // A third of the way from key 0 to key 9.
    EXPECT_FLOAT_EQ(face->getScaleX(), 1 + 0.2f / 3);
    EXPECT_FLOAT_EQ(face->getScaleY(), 1 + 0.2f / 3);
    EXPECT_TRUE(face->getPosition().fuzzyEquals(Vec2(10.0f / 3, -20.0f / 3), 1e-4f));
    // Key 9 has opacity 55 and colour (255, 0, 100), and the tween starts from opaque white. A
    // third of the way the opacity is 255 - 200 / 3 = 188.3, kept as 188; green is 255 - 255 / 3 =
    // 170 and blue 255 - 155 / 3 = 203.3, kept as 203.
    EXPECT_EQ(face->getOpacity(), 188);
    EXPECT_EQ(face->getColor(), Color3B(255, 170, 203));
    driver.runFrames(6);
    EXPECT_FLOAT_EQ(face->getScaleX(), 1.2f);
    EXPECT_EQ(face->getColor(), Color3B(255, 0, 100));
    // These nine frames reach the end of "pop" at 18, where the face is back at its plain size and
    // opaque.
    driver.runFrames(9);
    EXPECT_FLOAT_EQ(face->getScaleX(), 1);
    EXPECT_EQ(face->getOpacity(), 255);

    // An eased key: halfway through a sine-out segment is sin(pi/4) of the way.
    armature->getAnimation()->play("slow");
    // "slow" runs at 30 per second, so two engine frames are one of its own. Half of its turn of
    // 90 degrees in time is about 63.6 degrees in angle; without the ease it would be 45.
    driver.runFrames(2);
    EXPECT_NEAR(armature->getTrackNode(0)->getRotation(), 90 * 0.70710678f, 1e-3);
}

TEST_F(ArmatureTest, AMovementHiddenHalfwayRestsAtItsFirstFrame) {
    // Whichever frame the movement is replaced in, its hidden nodes hold the same pose: a game
    // played in joined frames leaves the same scene as one played frame by frame.
    Armature* armature = addProbe(nullptr);
    armature->getAnimation()->play("pop");
    // Track 0 means that of the current movement, so the node is fetched while "pop" is playing;
    // after the switch the same call would give a node of "slow".
    Node* face = armature->getTrackNode(0);
    driver.runFrames(3);
    // Makes sure the face really is between two keys, as otherwise the checks after the switch
    // would hold without any reset.
    ASSERT_FLOAT_EQ(face->getScaleX(), 1 + 0.2f / 3);
    // No frame runs between this call and the checks, so the reset has to happen inside play
    // itself.
    armature->getAnimation()->play("slow");
    EXPECT_FALSE(face->getParent()->isVisible());
    EXPECT_FLOAT_EQ(face->getScaleX(), 1);
    EXPECT_TRUE(face->getPosition().fuzzyEquals(Vec2(0, 0), 1e-4f));
    EXPECT_EQ(face->getOpacity(), 255);
    EXPECT_EQ(face->getColor(), Color3B(255, 255, 255));
}

TEST_F(ArmatureTest, KeysSwitchTheDisplayShown) {
    Armature* armature = addProbe(nullptr);
    armature->getAnimation()->play("flip");
    // Looks up the displays at each call, always those of track 0 in the current movement.
    auto shown = [&] {
        std::vector<bool> visible;
        for (int d = 0; d < 2; ++d) visible.push_back(armature->getDisplayNode(0, d)->isVisible());
        return visible;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false}));
    driver.runFrames(3);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true}));
    driver.runFrames(2);
    // Five frames in, the track shows neither display: hiding is a state of its own beside the two
    // pictures.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false}));
    // The nodes of the movement shown before are hidden, those of the new one shown.
    Node* flipTrack = armature->getTrackNode(0);
    armature->getAnimation()->play("pop");
    // Switching movements hides the node above the tracks and leaves the tracks' own visibility
    // alone, so the parent is the one to ask.
    EXPECT_FALSE(flipTrack->getParent()->isVisible());
    EXPECT_TRUE(armature->getTrackNode(0)->getParent()->isVisible());
}

TEST_F(ArmatureTest, BoundingBoxPlacesTheSkeletonOrigin) {
    Armature* armature = addProbe(nullptr);
    armature->setPosition(200, 300);
    EXPECT_EQ(armature->getContentSize(), Size(100, 80));
    // The box begins 50 to the left of and 40 below the position, half of 100 x 80, so the
    // skeleton's origin lies at the centre of the box from the file.
    EXPECT_EQ(armature->getBoundingBox(), Rect(150, 260, 100, 80));
    armature->getAnimation()->play("idle");
    // The track at skeleton (0, 0) sits at the armature's position.
    EXPECT_TRUE(armature->getTrackNode(0)->convertToWorldSpace(Vec2::ZERO).fuzzyEquals(Vec2(200, 300), 1e-4f));
    armature->setScale(2);
    // Scaling works about the position: the offsets double to 100 and 80, which gives 200 - 100
    // and 300 - 80 for the corner, and the size doubles with them.
    EXPECT_EQ(armature->getBoundingBox(), Rect(100, 220, 200, 160));
}

TEST_F(ArmatureTest, OpacityAndColourCascadeFromParentsThatCascade) {
    Node* dialog = Node::create();
    dialog->setCascadeOpacityEnabled(true);
    dialog->setCascadeColorEnabled(true);
    scene->addChild(dialog);
    Armature* armature = Armature::create("probe");
    dialog->addChild(armature);
    armature->getAnimation()->play("pop");
    driver.runFrames(9);
    Node* display = armature->getDisplayNode(0, 0);
    // At frame 9 the face stands exactly on the key with opacity 55, and the dialog is still
    // opaque.
    EXPECT_EQ(display->getDisplayedOpacity(), 55);
    dialog->setColor(Color3B(0, 255, 255));
    // Colours multiply channel by channel: the face's (255, 0, 100) under (0, 255, 255) leaves (0,
    // 0, 100).
    EXPECT_EQ(display->getDisplayedColor(), Color3B(0, 0, 100));
    dialog->runAction(FadeOut::create(0.5));
    // Half a second is 30 frames. "pop" has ended by then and its own opacity is back at 255, so
    // the 0 comes from the dialog.
    driver.runFrames(30);
    EXPECT_EQ(display->getDisplayedOpacity(), 0);
}

TEST_F(ArmatureTest, UnloadingForgetsTheArmaturesButNotThoseMade) {
    std::vector<Event> events;
    Armature* armature = addProbe(&events);
    armature->getAnimation()->play("pop");
    ArmatureDataManager::getInstance()->removeArmatureFileInfo(kProbeFile);
    EXPECT_EQ(Armature::create("probe"), nullptr);
    // The armature in the scene goes on and completes on time, so its movement data must outlive
    // the manager's entry.
    driver.runFrames(18);
    EXPECT_EQ(without(events, MovementEventType::START),
              (std::vector<Event>{{18, MovementEventType::COMPLETE, "pop"}}));
    // Unloading leaves no trace that would block the file: loading it again works, and so does
    // creating from it.
    EXPECT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kProbeFile));
    EXPECT_NE(Armature::create("probe"), nullptr);
}

TEST_F(ArmatureTest, BoundingBoxWithoutOneInTheFileComesFromTheDisplays) {
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/example_xinpai2.ExportJson"));
    Armature* tile = Armature::create("xinpai2");
    ASSERT_NE(tile, nullptr);
    // The 20 x 16 tile picture centred on the origin; the number label and the shrunken first
    // frames of "bian" lie inside it.
    EXPECT_EQ(tile->getArmatureBounds(), Rect(-10, -8, 20, 16));
    EXPECT_EQ(tile->getContentSize(), Size(20, 16));
    // At position (0, 0) and without scale the box in the parent's space equals the bounds in the
    // skeleton's own space.
    EXPECT_EQ(tile->getBoundingBox(), Rect(-10, -8, 20, 16));
    tile->getAnimation()->play("8jingzhi");
    // Track 0 of this movement holds the picture and track 1 the number; the casts check that an
    // image display becomes a sprite and a text display a label.
    auto* picture = dynamic_cast<Sprite*>(tile->getDisplayNode(0, 0));
    auto* number = dynamic_cast<Label*>(tile->getDisplayNode(1, 0));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(picture->getContentSize(), Size(20, 16));
    EXPECT_EQ(number->getString(), "8");
    EXPECT_EQ(tile->getAnimation()->getMovementCount(), 12);
    tile->getAnimation()->playWithIndex(4);
    EXPECT_EQ(tile->getAnimation()->getCurrentMovementID(), "2dongzuo");
    // The message is built only when the check fails, so an empty list is never indexed.
    EXPECT_TRUE(logLines.empty()) << logLines[0];
}

// One design unit per pixel, to look at what the armature draws.
TEST(ArmatureDrawingTest, TheShownDisplayIsDrawnWhereItsTrackStands) {
    // This needs its own driver size, so it does not use the fixture and loads the file itself.
    TestDriver driver(Size(200, 200), Size(200, 200));
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(kProbeFile));
    Scene* scene = Scene::create();
    driver.runScene(scene);
    Node* dialog = Node::create();
    dialog->setCascadeOpacityEnabled(true);
    scene->addChild(dialog);
    Armature* armature = Armature::create("probe");
    armature->setPosition(100, 100);
    dialog->addChild(armature);
    armature->getAnimation()->play("flip");
    // Every call takes a new picture of the stage, so it shows the state at that moment. Image
    // rows run from the top and stage y from the bottom, so y = 100 in a picture 200 high is read
    // from row 99.
    auto pixel = [&](int x, int y) {
        std::optional<Image> image = driver.capture();
        return image ? image->pixelAt(x, image->height - 1 - y) : Color4B();
    };
    // Frame 0: the red 10 x 10 picture centred on the armature.
    EXPECT_EQ(pixel(100, 100), Color4B(255, 0, 0, 255));
    // This point tells the two displays apart: it lies outside the red picture, which covers 95 to
    // 105 both ways, and inside the blue one, which covers 100 to 130 by 100 to 106.
    EXPECT_EQ(pixel(112, 102), Color4B(0, 0, 0, 255));
    // Frame 3: the blue 30 x 6 picture with its lower left corner there.
    driver.runFrames(3);
    EXPECT_EQ(pixel(112, 102), Color4B(0, 0, 255, 255));
    // The point was covered by red in frame 0, so black here shows that the first display is
    // really gone.
    EXPECT_EQ(pixel(97, 97), Color4B(0, 0, 0, 255));
    // A fading dialog fades its armature.
    dialog->setOpacity(0);
    // The opacity was set on the dialog alone, so it has to pass through the armature and the
    // track to reach the picture.
    EXPECT_EQ(pixel(112, 102), Color4B(0, 0, 0, 255));
}

}  // namespace
