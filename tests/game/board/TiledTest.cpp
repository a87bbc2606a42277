// Tiles of a second application in the same process, after the first one's records are gone.
#include <gtest/gtest.h>

#include "game/board/Tiled.h"
#include "game/data/SAdminister.h"
#include "tests/game/board/BoardFixture.h"

namespace {

TEST(TiledTest, ALaterGameReadsTheTileTableOfItsOwnRecordCache) {
    {
        BoardFixture first;
        first.load(1);
        first.put(0, 0, 1, 28);
    }
    // What an application's end does: the profile goes, and the record cache with it.
    SAdminister::getInstance();
    SAdminister::destroyInstance();
    BoardFixture second;
    second.load(1);
    Tiled* cloud = second.put(0, 0, 1, 28);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->backgroundPicture, "tile_cloud");
}

}  // namespace
