// Campaign levels with void cells at the board's edge, through the real screens: the backdrop's
// pieces meet without a seam at every board scale and on every frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/ui/Widget.h"
#include "game/app/BeginScene.h"
#include "game/board/GameLayer.h"
#include "tests/support/game/BackdropPixels.h"
#include "tests/support/game/GameDriver.h"

namespace {

TEST(LevelBackdropTest, TheNotchesAboveLevelFivesBoardShowNoSeamOnAnyFrame) {
    const engine::Size frames[] = {engine::Size(480, 800),  engine::Size(541, 901), engine::Size(600, 1000),
                                   engine::Size(768, 1024), engine::Size(320, 480), engine::Size(1000, 1600)};
    for (const engine::Size& frame : frames) {
        const std::string name = "level5-" + std::to_string(static_cast<int>(frame.width)) + "x" +
                                 std::to_string(static_cast<int>(frame.height));
        SCOPED_TRACE(name);
        GameDriver g(frame);
        BeginScene::startLevel = 5;
        g.launch();
        ASSERT_TRUE(
            g.runUntil([&] { return g.game() && g.game()->getGameMode() == 0 && g.game()->getGameState() == 1; }, 900));
        g.driver().runFrames(30);
        // The board slides in when a level starts: wherever it stands, between pixels too.
        engine::Node* panel = g.game()->getBoardPanel();
        const engine::Vec2 place = panel->getPosition();
        const float pixel = 1 / engine::Director::getInstance()->getView()->getScale();
        for (const float step : {0.f, 0.33f, 0.67f}) {
            SCOPED_TRACE("moved " + std::to_string(step) + " of a pixel");
            panel->setPosition(place + engine::Vec2(step, -step) * pixel);
            const BackdropPixels pixels = checkBackdropPixels(g.driver(), g.game(), name);
            EXPECT_EQ(pixels.seams, 0) << "the backdrop shows inside its cut, first at " << pixels.firstSeam;
            EXPECT_EQ(pixels.strays, 0) << "pixels that are neither the backdrop nor what is under it, first at "
                                        << pixels.firstStray;
            EXPECT_EQ(pixels.thin, 0) << "backdrop one pixel thin, first at " << pixels.firstThin;
        }
    }
}

}  // namespace
