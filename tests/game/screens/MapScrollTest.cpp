// Where the level map scrolls to show a level: a map taller than its view, and one that fits it.
#include <gtest/gtest.h>

#include "game/screens/MapScene.h"

namespace {

TEST(MapScrollTest, TheMapScrollsToALevelAndAMapThatFitsItsViewDoesNotScroll) {
    struct Case {
        const char* what;
        float panelTop, inner, view;
        float percent;
    };
    const Case cases[] = {
        {"a level near the top of a tall map", 9000, 10000, 1066, 100 - (9000 - 73 - 1066.0f / 3) / 8934 * 100},
        {"the first level stays at the bottom", 200, 10000, 1066, 100},
        {"a level beyond the top is held at the top", 20000, 10000, 1066, 0},
        {"a map as tall as its view", 500, 1066, 1066, 0},
        {"a map shorter than its view", 500, 800, 1066, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MapScene::scrollPercentFor(c.panelTop, c.inner, c.view, 1066), c.percent) << c.what;
    }
}

}  // namespace
