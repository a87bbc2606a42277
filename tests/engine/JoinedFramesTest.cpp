// Frames joined into one step while nothing but motion happens: every callback, visibility change,
// animation event and scene switch comes in the same frame as with single frames of 1/60 s.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/ActionVisual.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// What happened, by the frame (counted in 1/60 s from the start) it happened in.
using Log = std::vector<std::string>;

// A node that writes down every change of its visibility.
struct VisibilityProbe : Node {
    static VisibilityProbe* create(std::function<void(const std::string&)> note) {
        auto* n = new VisibilityProbe();
        n->init();
        n->_note = std::move(note);
        n->autorelease();
        return n;
    }
    void setVisible(bool visible) override {
        if (visible != isVisible()) _note(visible ? "shown" : "hidden");
        Node::setVisible(visible);
    }
    std::function<void(const std::string&)> _note;
};

struct Playthrough {
    TestDriver driver;
    Log log;
    long frame = 0;  // the last frame of the step being run
    long steps = 0;

    void note(const std::string& what) { log.push_back(std::to_string(frame) + " " + what); }
    std::function<void()> call(const std::string& what) {
        return [this, what] { note(what); };
    }

    // Everything the engine steps, started at once: actions with parts, timers, a per-frame update
    // that counts frames, an animation with a callback, a touch listener, and a fade to a new scene.
    void build() {
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/test_probe.ExportJson"));
        Scene* scene = Scene::create();
        driver.runScene(scene);
        Node* a = Node::create();
        scene->addChild(a);
        a->runAction(Sequence::create(MoveTo::create(0.1, Vec2(50, 0)), CallFunc::create(call("slid")),
                                      DelayTime::create(0.25), CallFunc::create(call("waited"))));
        a->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.3), CallFunc::create(call("beat")), MoveBy::create(0.2, Vec2(1, 0)))));
        a->runAction(Repeat::create(Sequence::create(DelayTime::create(0.07), CallFunc::create(call("tick"))), 4));
        a->runAction(Spawn::create(MoveBy::create(0.2, Vec2(0, 9)),
                                   Sequence::create(DelayTime::create(0.05), CallFunc::create(call("spawned")))));
        a->runAction(EaseSineInOut::create(
            Sequence::create(DelayTime::create(0.4), CallFunc::create(call("eased")), DelayTime::create(0.4))));
        auto* blinker = VisibilityProbe::create([this](const std::string& what) { note("blink " + what); });
        scene->addChild(blinker);
        blinker->runAction(Sequence::create(DelayTime::create(0.6), Blink::create(0.9, 3)));

        a->scheduleOnce([this](float) { note("once"); }, 0.5f, "once");
        a->schedule([this](float) { note("every 0.2"); }, 0.2f, 3, 0, "repeat");
        a->scheduleOnce(
            [this, a](float) {
                note("later");
                a->scheduleOnce([this](float) { note("from a timer"); }, 0.33f, "nested");
            },
            1.1f, "later");
        auto counted = std::make_shared<int>(0);
        a->schedule(
            [this, a, counted](float) {
                if (++*counted == 10) {
                    note("ten updates");
                    a->unschedule("counting");
                }
            },
            0, "counting");

        Armature* armature = Armature::create("probe");
        scene->addChild(armature);
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature* arm, MovementEventType type, const std::string& movement) {
                note(movement + (type == MovementEventType::START      ? " start"
                                 : type == MovementEventType::COMPLETE ? " complete"
                                                                       : " loop"));
                if (type == MovementEventType::COMPLETE && movement == "pop") arm->getAnimation()->play("idle");
            });
        armature->getAnimation()->play("pop");

        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            note("touched");
            return true;
        };
        listener->onTouchEnded = [this, a](Touch*, Event*) {
            note("released");
            a->scheduleOnce([this](float) { note("after the touch"); }, 0.1f, "touch");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, a);

        a->scheduleOnce(
            [this](float) {
                note("fade");
                Scene* next = Scene::create();
                next->scheduleOnce([this](float) { note("new scene's timer"); }, 0.25f, "next");
                Director::getInstance()->replaceScene(TransitionFade::create(1.0, next));
            },
            2.0f, "switch");
    }

    // Plays 4 s, with a tap at 1 s; joined or one frame at a time.
    void play(bool joined) {
        driver.setFastForward(joined);
        const long kEnd = 240;
        long done = 0;
        while (done < kEnd) {
            if (done == 60) Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::Began, Vec2(1, 1));
            if (done == 61) Director::getInstance()->getEventDispatcher()->queueTouch(TouchPhase::Ended, Vec2(1, 1));
            const long most = done < 60 ? 60 - done : done < 62 ? 1 : kEnd - done;
            const long n = joined ? Director::getInstance()->framesUntilNextEvent(TestDriver::kFrameStep, most) : 1;
            frame = done + n;
            Director::getInstance()->mainLoop(n * TestDriver::kFrameStep);
            done += n;
            ++steps;
        }
    }
};

TEST(JoinedFramesTest, EverythingHappensInTheSameFrameAsWithSingleFrames) {
    Log single;
    long singleSteps = 0;
    {
        Playthrough run;
        run.build();
        run.play(false);
        single = run.log;
        singleSteps = run.steps;
    }
    Playthrough joined;
    joined.build();
    joined.play(true);
    EXPECT_EQ(joined.log, single);
    EXPECT_EQ(singleSteps, 240);
    // Motion alone ran as one step: far fewer steps than frames.
    EXPECT_LT(joined.steps, 120);
    // The log holds every kind of event, so the comparison means something.
    for (const char* kind :
         {"slid", "waited", "beat", "tick", "spawned", "eased", "blink hidden", "once", "every 0.2", "from a timer",
          "ten updates", "pop complete", "idle loop", "touched", "after the touch", "new scene's timer"}) {
        bool seen = false;
        for (const std::string& line : single) seen = seen || line.find(kind) != std::string::npos;
        EXPECT_TRUE(seen) << kind;
    }
}

TEST(JoinedFramesTest, NothingWaitingJoinsUpToTheLimitAndWorkDueNextFrameJoinsNothing) {
    TestDriver driver;
    Scene* scene = Scene::create();
    driver.runScene(scene);
    Director* director = Director::getInstance();
    EXPECT_EQ(director->timeToNextEvent(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(director->framesUntilNextEvent(TestDriver::kFrameStep, 500), 500);
    scene->runAction(MoveBy::create(2.0, Vec2(1, 1)));
    EXPECT_EQ(director->framesUntilNextEvent(TestDriver::kFrameStep, 500), 120);
    director->getEventDispatcher()->queueKey(KeyCode::Back, false);
    EXPECT_EQ(director->framesUntilNextEvent(TestDriver::kFrameStep, 500), 1);
    driver.runFrames(1);
    scene->scheduleUpdate();
    EXPECT_EQ(director->framesUntilNextEvent(TestDriver::kFrameStep, 500), 1);
    // A paused game only waits for input.
    scene->unscheduleUpdate();
    director->pause();
    EXPECT_EQ(director->framesUntilNextEvent(TestDriver::kFrameStep, 500), 500);
    director->resume();
}

TEST(JoinedFramesTest, TheNextChangeToSeeComesWithMotionOrAtTheNextKey) {
    TestDriver driver;
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("animation/test_probe.ExportJson"));
    Scene* scene = Scene::create();
    driver.runScene(scene);
    Director* director = Director::getInstance();
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(director->timeToNextChange(), never);
    // A delay changes nothing until what follows it moves.
    Node* a = Node::create();
    scene->addChild(a);
    a->runAction(Sequence::create(DelayTime::create(0.5), MoveBy::create(0.2, Vec2(5, 0))));
    driver.runFrames(6);
    EXPECT_NEAR(director->timeToNextChange(), 0.4, 1e-6);
    driver.runFrames(25);
    EXPECT_EQ(director->timeToNextChange(), 0);
    a->stopAllActions();
    EXPECT_EQ(director->timeToNextChange(), never);
    // A movement changes its pose while it tweens; a still loop never.
    Armature* probe = Armature::create("probe");
    scene->addChild(probe);
    probe->getAnimation()->play("pop");
    driver.runFrames(1);
    EXPECT_EQ(director->timeToNextChange(), 0);
    // Between keys that only switch what is shown, the next change is the next key.
    probe->getAnimation()->play("flip");
    driver.runFrames(1);
    EXPECT_NEAR(director->timeToNextChange(), 2.0 / 60, 1e-6);
    probe->getAnimation()->play("idle");
    driver.runFrames(2);
    EXPECT_EQ(director->timeToNextChange(), never);
}

}  // namespace
