// The level checker's tests: the game's catalogue over the checker's test levels (tests/fixtures/
// checker, read first) and the shipped content, or over the shipped content alone.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/TestDriver.h"

struct CheckerFixture : ::testing::Test {
    testing_support::TestDriver driver;

    static std::string testLevels() { return std::string(MM_TEST_FIXTURE_DIR) + "/checker"; }
    void useTestLevels() { engine::FileUtils::getInstance().setSearchPaths({testLevels(), MM_SOURCE_ASSET_DIR}); }
    void useShippedLevels() { engine::FileUtils::getInstance().setSearchPaths({MM_SOURCE_ASSET_DIR}); }
};
