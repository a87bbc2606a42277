// Screens and dialogs whose layout cannot be read: the game names the file and leads on as if the
// dialog had been declined or closed, and no screen is left where nothing answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/BeginScene.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/board/Tiled.h"
#include "game/data/GameTools.h"
#include "game/data/SAdminister.h"
#include "game/screens/MenuMessage.h"
#include "game/screens/OverScene2.h"
#include "tests/support/game/GameDriver.h"

namespace {

namespace fs = std::filesystem;

// Bottom row first, as the game saves it: one swipe to the left fills the last cell and leaves no
// move, whatever tile appears there.
constexpr const char* kNearlyFullBoard = "0,5,6,7,3,4,3,4,4,3,4,3,3,4,3,4,";

struct BrokenLayoutTest : ::testing::Test {
    GameDriver g;
    std::vector<std::string> logLines;

    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    enum class Damage { CutOff, Missing };

    // The game's content copied into the data folder, with one file cut off halfway as by a
    // broken download, or missing.
    void breakFile(const std::string& name, Damage damage = Damage::CutOff) {
        const fs::path root = fs::path(g.driver().dataDir()) / "content";
        fs::copy(testing_support::TestDriver::sourceAssetRoot(), root, fs::copy_options::recursive);
        const fs::path file = root / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        if (damage == Damage::CutOff) {
            fs::resize_file(file, fs::file_size(file) / 2);
        } else {
            fs::remove(file);
        }
        g.driver().setAssetRoot(root.string());
    }

    // A returning player's store with a saved endless game.
    void saveEndlessGame(const std::string& board, int score) {
        engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
        store.openFile(g.driver().dataDir() + "/store.db");
        GameTools::saveIntForKey("loginCount", 3);
        store.setStringForKey("tabledata", board);
        store.setIntegerForKey("tablescore", score);
    }

    bool inEndlessGame() {
        return g.game() && g.game()->getGameMode() == 1 && g.game()->getGameState() == 1 && !g.game()->isTouchLocked();
    }

    bool startEndless() {
        return g.tapWhenShown("kaishi1", 1200) && g.runUntil([&] { return inEndlessGame(); }, 600);
    }

    bool logged(const std::string& part) const {
        for (const std::string& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    int tilesOnBoard() {
        int n = 0;
        for (Floor* cell : g.game()->grid) n += cell && cell->Tiled ? 1 : 0;
        return n;
    }
};

TEST_F(BrokenLayoutTest, ABrokenReviveOfferCountsAsDeclined) {
    breakFile("ui_fuhuo.ExportJson");
    saveEndlessGame(kNearlyFullBoard, 250);
    g.launch();
    ASSERT_TRUE(startEndless());
    g.swipe(MOVE_LEFT);
    // Straight on to the result, as when the player declines the revive.
    ASSERT_TRUE(g.runUntil([&] { return dynamic_cast<OverScene2*>(g.game()->getChildByTag(3)) != nullptr; }, 600))
        << "no result dialog";
    EXPECT_EQ(g.game()->getChildByTag(2), nullptr) << "the revive offer is gone";
    EXPECT_TRUE(logged("ui_fuhuo.ExportJson: not valid JSON"));
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Panel_anniu") != nullptr; }, 600));
    EXPECT_EQ(SAdminister::getInstance()->getHighScore(), 250);
    ASSERT_TRUE(g.tapWhenShown("Button_chongxin", 60));
    ASSERT_TRUE(g.runUntil([&] { return inEndlessGame() && g.game()->getScore() == 0; }, 600));
    EXPECT_EQ(tilesOnBoard(), 2);
}

TEST_F(BrokenLayoutTest, ABrokenResultDialogKeepsTheScoreAndLeadsBackToTheTitle) {
    breakFile("ui_jieshuan2.ExportJson");
    saveEndlessGame(kNearlyFullBoard, 250);
    g.launch();
    ASSERT_TRUE(startEndless());
    g.swipe(MOVE_LEFT);
    ASSERT_TRUE(g.tapWhenShown("Button_xiaci", 120)) << "no revive offer";
    ASSERT_TRUE(g.runUntil([&] { return BeginScene::beginScene && g.driver().findNode("kaishi1"); }, 900))
        << "the title did not come back";
    EXPECT_TRUE(logged("ui_jieshuan2.ExportJson"));
    // The result was still given: the silver, the best score, and the finished game is not kept.
    EXPECT_EQ(SAdminister::getInstance()->getTotalSilver(), 2);
    EXPECT_EQ(SAdminister::getInstance()->getHighScore(), 250);
    EXPECT_EQ(engine::KeyValueStore::getInstance().getStringForKey("tabledata"), "0");
    ASSERT_TRUE(startEndless());
    EXPECT_EQ(tilesOnBoard(), 2);
}

TEST_F(BrokenLayoutTest, BrokenHintPicturesLeaveTheDialogsAnswering) {
    // The hint messages and the failure banner are copies of templates from this layout.
    breakFile("ui_daojuicon.ExportJson");
    saveEndlessGame(kNearlyFullBoard, 250);
    g.launch();
    ASSERT_TRUE(startEndless());
    g.swipe(MOVE_LEFT);
    ASSERT_TRUE(g.tapWhenShown("Button_shiyong", 120)) << "no revive offer";
    // Not enough gold: the hint has no picture, goes by itself, and the offer still answers.
    engine::Node* revive = g.game()->getChildByTag(2);
    ASSERT_NE(revive, nullptr);
    ASSERT_NE(revive->getChildByTag(MenuMessage::kTag), nullptr) << "no hint";
    ASSERT_TRUE(g.runUntil([&] { return revive->getChildByTag(MenuMessage::kTag) == nullptr; }, 120));
    ASSERT_TRUE(g.tapWhenShown("Button_xiaci", 120));
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Panel_anniu") != nullptr; }, 900)) << "no result";
    EXPECT_TRUE(logged("ui_daojuicon.ExportJson"));
    ASSERT_TRUE(g.tapWhenShown("Button_guanbi", 60));
    ASSERT_TRUE(g.runUntil([&] { return BeginScene::beginScene && g.driver().findNode("kaishi1"); }, 900));
}

TEST_F(BrokenLayoutTest, ABrokenPauseDialogLetsPlayGoOn) {
    breakFile("ui_zaiting.ExportJson", Damage::Missing);
    g.launch();
    ASSERT_TRUE(startEndless());
    for (int i = 0; i < 2; ++i) {
        g.driver().pressKey(engine::KeyCode::Back);
        ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(1) == nullptr && !g.game()->paused; }, 60))
            << "the pause dialog stays open";
    }
    EXPECT_TRUE(logged("\"ui_zaiting.ExportJson\" not found"));
    const int before = tilesOnBoard();
    g.swipe(MOVE_LEFT);
    g.swipe(MOVE_RIGHT);
    EXPECT_TRUE(inEndlessGame());
    EXPECT_GT(tilesOnBoard(), before) << "the board answers swipes";
}

TEST_F(BrokenLayoutTest, ABrokenTitleLayoutStillOffersTheEndlessGame) {
    breakFile("ui_zhujiemian.ExportJson");
    g.launch();
    ASSERT_TRUE(startEndless());
    EXPECT_TRUE(logged("ui_zhujiemian.ExportJson"));
}

TEST_F(BrokenLayoutTest, ABrokenLoadingAnimationStillLeadsToTheGame) {
    breakFile("animation/jiazai.ExportJson");
    g.launch();
    ASSERT_TRUE(startEndless());
    EXPECT_TRUE(logged("jiazai.ExportJson"));
}

}  // namespace
