// Every particle property list in assets/ loads with its picture and emits; the bursts end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particle/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "tests/content/ContentFiles.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using content_checks::assetFiles;
using content_checks::LogRecorder;

namespace {

// Loads each particle property list among the assets through the engine and plays it on a live
// stage. The fixture first points the file search at the source assets and runs an empty scene,
// because emitters only advance as children of a running scene while the driver steps frames. One
// test covers loading, picture, first particles and a silent log; the other checks that two named
// bursts leave the stage by themselves.
struct ParticleContent : ::testing::Test {
    testing_support::TestDriver driver;
    LogRecorder log;
    Scene* stage = nullptr;

    void SetUp() override {
        FileUtils::getInstance().setSearchPaths({MM_SOURCE_ASSET_DIR});
        stage = Scene::create();
        driver.runScene(stage);
    }
};

TEST_F(ParticleContent, EveryPropertyListLoadsWithItsPictureAndEmits) {
    const std::vector<std::string> files = assetFiles("", {".plist"});
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        // Cleared per file so that a logged line is blamed on the list that caused it.
        log.clear();
        ParticleSystem* emitter = ParticleSystem::create(file);
        ASSERT_NE(emitter, nullptr) << file << ":\n" << log.text();
        EXPECT_NE(emitter->getTexture(), nullptr) << file;
        stage->addChild(emitter);
        driver.runFrames(6);
        EXPECT_GT(emitter->getParticleCount(), 0) << file << " emits nothing";
        EXPECT_TRUE(log.lines().empty()) << file << ":\n" << log.text();
        emitter->removeFromParent();
    }
}

TEST_F(ParticleContent, BurstsEndByThemselves) {
    for (const char* file : {"animation/effect/xuehuatx.plist", "animation/effect/xingguang_1.plist"}) {
        ParticleSystem* emitter = ParticleSystem::create(file);
        ASSERT_NE(emitter, nullptr) << file;
        EXPECT_GE(emitter->getDuration(), 0) << file;
        emitter->setAutoRemoveOnFinish(true);
        // Held here so that it can be asked after it has left the stage.
        emitter->retain();
        stage->addChild(emitter);
        // A particle born at the very end of the duration can still live for life plus variance,
        // so the stage is watched that long, with 0.1 s to spare. A duration of 0.1, life 0.5 and
        // variance 0.2 give 0.9 s.
        driver.runSeconds(emitter->getDuration() + emitter->getLife() + emitter->getLifeVar() + 0.1);
        EXPECT_EQ(emitter->getParent(), nullptr) << file << " is still going";
        emitter->release();
    }
}

}  // namespace
