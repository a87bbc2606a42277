// The backdrop behind a campaign board as it is drawn: its cut-outs and corner pieces meet without
// a seam, and its edges leave no stray pixels, at every board scale and on frames of every size.
#include <gtest/gtest.h>

#include <string>

#include "game/board/GameLayer.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/support/game/BackdropPixels.h"

namespace {

TEST(BoardFrameTest, CutOutsShowNoSeamAndEdgesNoStrayPixelsAtEveryBoardScale) {
    // Fixture levels with void cells along every edge: 4 x 4, 5 x 4 and 6 x 4 boards.
    // The board scale follows the columns: 1, 0.8 and 0.65.
    const struct {
        int level;
        int cols;
    } cases[] = {{60, 4}, {61, 5}, {62, 6}};
    // Pixels per design unit from 0.5 to 1.56, whole and not.
    const engine::Size frames[] = {engine::Size(480, 800), engine::Size(541, 901), engine::Size(320, 480),
                                   engine::Size(600, 1000), engine::Size(1000, 1600)};
    for (const engine::Size& frame : frames) {
        for (const auto& c : cases) {
            const std::string name = std::to_string(c.level) + "-" + std::to_string(static_cast<int>(frame.width));
            SCOPED_TRACE("level " + std::to_string(c.level) + " on a frame " +
                         std::to_string(static_cast<int>(frame.width)) + " wide");
            BoardFixture board(frame);
            board.load(c.level);
            ASSERT_EQ(board.layer()->getCols(), c.cols);
            const BackdropPixels pixels = checkBackdropPixels(board.driver(), board.layer(), name);
            EXPECT_EQ(pixels.seams, 0) << "the backdrop shows inside its cut, first at " << pixels.firstSeam;
            EXPECT_EQ(pixels.strays, 0) << "pixels that are neither the backdrop nor what is under it, first at "
                                        << pixels.firstStray;
            EXPECT_EQ(pixels.thin, 0) << "backdrop one pixel thin, first at " << pixels.firstThin;
        }
    }
}

}  // namespace
