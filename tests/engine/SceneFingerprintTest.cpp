// The fingerprint of a frame: the same for a frame that looks the same (a move of a hundredth of a
// pixel included), another for anything one could see change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneFingerprint.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// Draws a small scene into a fingerprinting renderer and compares the values before and after a
// change. The scene holds a background, a sprite and a label, set up once and then altered through
// the kept pointers. Comparing needs no real drawing: the director is lent the renderer for one
// draw and loses it again straight after. Each change is measured against a fresh value taken just
// before it.
struct SceneFingerprintTest : ::testing::Test {
    TestDriver driver{Size(480, 800)};
    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    Label* label = nullptr;
    Texture2D* texture = nullptr;

    void SetUp() override {
        scene = Scene::create();
        driver.runScene(scene);
        scene->addChild(LayerColor::create(Color4B(178, 224, 246, 255), 640, 1066));
        // Kept as a field because one change rewrites the pixels of this very texture while the
        // sprite goes on using it.
        texture = Texture2D::createWithImage(Image(40, 40, Color4B(250, 200, 90, 255)));
        sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(300, 400);
        scene->addChild(sprite);
        label = Label::createWithSystemFont("Score", "Arial", 30);
        label->setPosition(320, 900);
        scene->addChild(label);
        driver.runFrames(1);
    }

    // Draws the scene as it stands, without advancing time, so two calls in a row see the same
    // state.
    uint64_t fingerprint() {
        SceneFingerprint prints(Size(480, 800));
        Director* director = Director::getInstance();
        director->setRenderer(&prints);
        director->drawScene();
        // The renderer is local to this function, so the director must let go of it before the
        // return.
        director->setRenderer(nullptr);
        return prints.getFingerprint();
    }
};

TEST_F(SceneFingerprintTest, ALookAlikeFrameKeepsItsFingerprintAndAnyVisibleChangeGivesAnother) {
    const uint64_t start = fingerprint();
    // Drawing must not alter the scene or depend on earlier draws, otherwise no later comparison
    // would hold.
    EXPECT_EQ(fingerprint(), start);
    // A hundredth of a pixel is not seen.
    sprite->setPosition(300.01f, 400);
    EXPECT_EQ(fingerprint(), start);
    sprite->setPosition(300, 400);
    // Each entry pairs a change with its undo. For the move, 3 units are 2.25 pixels if the 640
    // units of the background fill the 480 pixels of the screen.
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } changes[] = {
        {"a move of two pixels", [&] { sprite->setPosition(303, 400); }, [&] { sprite->setPosition(300, 400); }},
        {"a turn", [&] { sprite->setRotation(10); }, [&] { sprite->setRotation(0); }},
        {"a fade", [&] { sprite->setOpacity(200); }, [&] { sprite->setOpacity(255); }},
        {"a tint", [&] { sprite->setColor(Color3B(255, 0, 0)); }, [&] { sprite->setColor(Color3B::WHITE); }},
        {"hiding", [&] { sprite->setVisible(false); }, [&] { sprite->setVisible(true); }},
        {"new pixels", [&] { texture->updateWithImage(Image(40, 40, Color4B(0, 0, 0, 255))); }, [] {}},
        {"another text", [&] { label->setString("Best"); }, [&] { label->setString("Score"); }},
        {"going in front", [&] { sprite->setLocalZOrder(5); }, [&] { sprite->setLocalZOrder(0); }},
    };
    for (const auto& c : changes) {
        // Taken anew in each pass, since the new pixels are not undone and the sprite stays black
        // for the entries after it.
        const uint64_t before = fingerprint();
        c.change();
        // One frame lets the change settle before the scene is drawn for comparison.
        driver.runFrames(1);
        EXPECT_NE(fingerprint(), before) << c.what;
        c.undo();
        driver.runFrames(1);
    }
}

}  // namespace
