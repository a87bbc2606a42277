// What stops the program before the game starts: an asset folder that is not the game's, and a
// window asked for where there is no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "hosts/desktop/AssetFolder.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HostOptions.h"

namespace {

// An empty scene; it tells whether the host got as far as launching it, and the frame it was
// drawn into.
struct EmptyApplication : engine::Application {
    bool launched = false;
    engine::Size frame;
    bool applicationDidFinishLaunching() override {
        launched = true;
        engine::Scene* scene = engine::Scene::create();
        scene->schedule([this](float) { frame = engine::Director::getInstance()->getView()->getFrameSize(); }, "frame");
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

struct DesktopHostTest : ::testing::Test {
    std::string dir;
    std::string err;
    EmptyApplication app;

    void SetUp() override {
        char pattern[] = "/tmp/merge-meadow-host-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir + "/assets");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void addAsset(const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(dir + "/assets/" + name).parent_path());
        std::ofstream(dir + "/assets/" + name) << "x";
    }
    // Runs the host on the folder's assets; the exit status, with what it printed in `err`.
    int run(std::vector<std::string> args, const std::vector<std::string>& neededAssets = {}) {
        args.insert(args.end(), {"--assets", dir + "/assets", "--data-dir", dir + "/data"});
        host::HostOptions options;
        std::string error;
        EXPECT_TRUE(host::parseHostOptions(args, options, error)) << error;
        ::testing::internal::CaptureStderr();
        const int status = host::DesktopHost(options).run(app, neededAssets);
        err = ::testing::internal::GetCapturedStderr();
        return status;
    }
};

TEST_F(DesktopHostTest, AnAssetFolderWithoutTheGamesFilesStopsTheStartNamingWhatIsMissing) {
    EXPECT_EQ(run({"--headless"}, host::gameAssetFiles()), 2);
    EXPECT_EQ(err, "merge-meadow: the asset folder " + dir +
                       "/assets is not the game's: it has no xml/word.xml, ui_zhujiemian.ExportJson, ui.ExportJson\n");
    EXPECT_FALSE(app.launched);

    addAsset("xml/word.xml");
    std::filesystem::create_directories(dir + "/assets/ui.ExportJson");
    EXPECT_EQ(run({"--headless"}, host::gameAssetFiles()), 2);
    EXPECT_EQ(err, "merge-meadow: the asset folder " + dir +
                       "/assets is not the game's: it has no ui_zhujiemian.ExportJson, ui.ExportJson\n");
    EXPECT_FALSE(app.launched);

    std::filesystem::remove(dir + "/assets/ui.ExportJson");
    addAsset("ui.ExportJson");
    addAsset("ui_zhujiemian.ExportJson");
    EXPECT_EQ(run({"--headless", "--frames", "1"}, host::gameAssetFiles()), 0) << err;
    EXPECT_TRUE(app.launched);
}

TEST_F(DesktopHostTest, TheShippedAssetsAreTheGames) {
    EXPECT_EQ(host::checkAssetFolder(MM_SOURCE_ASSET_DIR, host::gameAssetFiles()), "");
    EXPECT_EQ(host::checkAssetFolder(dir + "/none", host::gameAssetFiles()),
              "the asset folder " + dir + "/none does not exist");
}

// Without a display SDL either fails to start its video (a driver that needs one) or falls back to
// its offscreen driver, whose window nobody sees; either way the program says so and stops.
TEST_F(DesktopHostTest, AWindowWithoutADisplayStopsWithStatusTwo) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {"x11", "offscreen"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        app.launched = false;
        // The frame limit ends the run should the window open after all.
        EXPECT_EQ(run({"--frames", "30"}), 2) << driver;
        EXPECT_NE(err.find("merge-meadow: there is no display for the window"), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_NE(err.find("xvfb-run -a"), std::string::npos) << err;
        EXPECT_FALSE(app.launched) << driver;
    }
}

// A window is never smaller than one in which every screen can still be read and played; a
// headless frame may be any size.
TEST_F(DesktopHostTest, AWindowIsNeverSmallerThanItsMinimum) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const struct {
        const char* frame;
        engine::Size window;
    } cases[] = {{"100x100", engine::Size(320, 480)},
                 {"2000x400", engine::Size(2000, 480)},
                 {"300x900", engine::Size(320, 900)},
                 {"480x800", engine::Size(480, 800)}};
    for (const auto& c : cases) {
        app.frame = engine::Size();
        EXPECT_EQ(run({"--frame", c.frame, "--frames", "3"}), 0) << err;
        EXPECT_EQ(app.frame, c.window) << c.frame;
    }
    app.frame = engine::Size();
    EXPECT_EQ(run({"--headless", "--frame", "100x100", "--frames", "3"}), 0) << err;
    EXPECT_EQ(app.frame, engine::Size(100, 100));
}

}  // namespace
