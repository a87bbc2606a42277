// Every screen on frames of every shape, tall, square and wide: what a player needs lies inside the
// window, and the title's mascot keeps clear of the buttons.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/core/Director.h"
#include "engine/core/KeyCode.h"
#include "engine/core/View.h"
#include "engine/scene/Label.h"
#include "engine/ui/Helper.h"
#include "game/app/BeginScene.h"
#include "game/app/LoadingScene.h"
#include "game/board/BoardState.h"
#include "game/board/GameLayer.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/screens/WinScene.h"
#include "game/widgets/ButtonArmature.h"
#include "tests/support/game/GameDriver.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

const std::vector<Size> kFrames = {Size(400, 1000), Size(480, 800),   Size(640, 960),  Size(768, 1024),
                                   Size(800, 480),  Size(1024, 1024), Size(2000, 400), Size(100, 100)};

std::string frameName(const Size& frame) {
    return std::to_string(static_cast<int>(frame.width)) + " x " + std::to_string(static_cast<int>(frame.height));
}

// A rectangle of a node's space in design units.
Rect worldBox(const engine::Node* node, const Rect& local) {
    const Vec2 corners[4] = {node->convertToWorldSpace(local.origin),
                             node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMinY())),
                             node->convertToWorldSpace(Vec2(local.getMaxX(), local.getMaxY())),
                             node->convertToWorldSpace(Vec2(local.getMinX(), local.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect worldBox(const engine::Node* node) { return worldBox(node, Rect(Vec2::ZERO, node->getContentSize())); }

// Each named node is shown and lies inside the window.
void expectOnScreen(GameDriver& g, const std::string& screen, const std::vector<std::string>& names) {
    const Size win = engine::Director::getInstance()->getWinSize();
    for (const std::string& name : names) {
        engine::Node* node = g.driver().findNode(name);
        if (!node) {
            ADD_FAILURE() << screen << ": \"" << name << "\" is not shown";
            continue;
        }
        const Rect box = worldBox(node);
        EXPECT_TRUE(box.getMinX() >= -0.5f && box.getMinY() >= -0.5f && box.getMaxX() <= win.width + 0.5f &&
                    box.getMaxY() <= win.height + 0.5f)
            << screen << ": \"" << name << "\" spans (" << box.getMinX() << ", " << box.getMinY() << ") to ("
            << box.getMaxX() << ", " << box.getMaxY() << ") in a window of " << win.width << " x " << win.height;
    }
}

// Plain tiles of these levels (top row first) and a score on the endless board.
void layOut(GameLayer* game, const std::vector<std::vector<int>>& rows, int score) {
    BoardState board = game->getBoard();
    board.score = score;
    for (int r = 0; r < 4; ++r) {
        for (int j = 0; j < 4; ++j) {
            TileState& tile = board.tile(3 - r, j);
            tile = TileState();
            const int level = rows[static_cast<size_t>(r)][static_cast<size_t>(j)];
            if (level <= 0) continue;
            tile.present = true;
            tile.level = level;
        }
    }
    game->setBoard(board);
}

TEST(FrameShapesTest, EveryEndlessScreenFitsTheWindow) {
    for (const Size& frame : kFrames) {
        SCOPED_TRACE(frameName(frame));
        GameDriver g(frame);
        g.launch();
        const Size win = engine::Director::getInstance()->getWinSize();
        // Tall frames keep the design width and show their height; wider ones show 640 x 960.
        EXPECT_FLOAT_EQ(win.width, 640);
        EXPECT_FLOAT_EQ(win.height, std::max(960.f, 640 * frame.height / frame.width));

        ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 600));
        expectOnScreen(g, "title", {"kaishi", "kaishi1", "Button_fankui"});

        ASSERT_TRUE(g.driver().tapNode("kaishi1"));
        ASSERT_TRUE(
            g.runUntil([&] { return g.game() && g.game()->getGameState() == 1 && !g.game()->isTouchLocked(); }, 600));
        expectOnScreen(g, "endless board", {"Panel_kuang", "Button_zanting", "Image_top_wuxian"});

        g.driver().pressKey(engine::KeyCode::Back);
        g.driver().runFrames(40);
        expectOnScreen(g, "pause", {"Image_4_0", "Button_xin", "Button_zhu", "Button_fanhui_1", "CheckBox_yinyue"});
        ASSERT_TRUE(g.driver().tapNode("Button_xin"));
        ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Button_xin") == nullptr; }, 120));

        layOut(g.game(), {{1, 3, 1, 3}, {3, 1, 3, 1}, {1, 3, 1, 3}, {0, 5, 6, 7}}, 10);
        g.swipe(MOVE_LEFT);
        ASSERT_TRUE(g.runUntil([&] { return g.game()->getChildByTag(2) != nullptr; }, 120)) << "no revive offer";
        g.driver().runFrames(40);
        expectOnScreen(g, "revive", {"Panel_2", "Button_shiyong", "Button_xiaci"});

        ASSERT_TRUE(g.driver().tapNode("Button_xiaci"));
        ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Panel_anniu") != nullptr; }, 900));
        g.driver().runFrames(40);
        expectOnScreen(g, "result", {"Image_5", "Button_guanbi", "Button_chongxin", "Button_fenxiang"});
    }
}

TEST(FrameShapesTest, ACampaignLevelFitsTheWindow) {
    for (const Size& frame : kFrames) {
        SCOPED_TRACE(frameName(frame));
        GameDriver g(frame);
        BeginScene::startLevel = 3;
        g.launch();
        ASSERT_TRUE(
            g.runUntil([&] { return g.game() && g.game()->getGameMode() == 0 && g.game()->getGameState() == 1; }, 900));
        g.driver().runFrames(30);
        expectOnScreen(g, "level 3", {"Panel_kuang", "Image_top", "Button_zanting"});
    }
}

// Level 1 won, the map it leads to and level 2's start dialog. A fresh game each time: the
// campaign's progress lives on in the process.
void playCampaignStart(const Size& frame) {
    GameDriver g(frame);
    BeginScene::startLevel = 1;
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return g.onLevel(1); }, 1200));
    expectOnScreen(g, "level 1", {"Panel_kuang", "Image_top", "Button_zanting"});
    // Two 8s merge into the 16 that level 1 asks for.
    BoardState board = g.game()->getBoard();
    for (CellState& cell : board.cells) cell.tile = TileState();
    for (int j = 0; j < 2; ++j) {
        TileState& tile = board.tile(board.firstRow, j);
        tile.present = true;
        tile.level = 3;
    }
    g.game()->setBoard(board);
    // The first level's tutorial takes a swipe to the right first.
    g.swipe(MOVE_RIGHT);
    WinScene* won = nullptr;
    ASSERT_TRUE(g.runUntil(
        [&] {
            for (engine::Node* child : g.game()->getChildren()) {
                if ((won = dynamic_cast<WinScene*>(child))) return true;
            }
            return false;
        },
        900));
    ASSERT_TRUE(g.runUntil([&] { return won->isSettled(); }, 600));
    expectOnScreen(g, "win", {"Image_5", "Button_xiayiguan"});
    ASSERT_TRUE(g.driver().tapNode("Button_xiayiguan"));
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Button_kaishi2") != nullptr; }, 1200));
    g.driver().runSeconds(1);
    expectOnScreen(g, "start dialog", {"Image_4", "Button_kaishi2", "Button_guanbi"});
}

// The campaign's first screens on every frame, each in a process of its own.
TEST(FrameShapesTest, TheCampaignsScreensFitTheWindow) {
    for (const Size& frame : kFrames) {
        SCOPED_TRACE(frameName(frame));
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            playCampaignStart(frame);
            std::fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failures above, on this frame";
    }
}

// Every hint of the table, on the loading screen of every frame: wrapped inside the window, below
// the spinner.
TEST(FrameShapesTest, EveryLoadingHintWrapsInsideTheWindow) {
    for (const Size& frame : kFrames) {
        SCOPED_TRACE(frameName(frame));
        GameDriver g(frame);
        g.launch();
        ASSERT_TRUE(g.tapWhenShown("kaishi1", 600));
        ASSERT_TRUE(g.runUntil([] { return LoadingScene::getLoading()->isRunning(); }, 120));
        g.driver().runFrames(10);
        const Size win = engine::Director::getInstance()->getWinSize();
        LoadingScene* loading = LoadingScene::getLoading();
        engine::Label* hint = loading->getHint();
        ASSERT_NE(hint, nullptr);
        engine::Node* spinner = nullptr;
        for (engine::Node* child : loading->getChildren()) {
            if (dynamic_cast<engine::Armature*>(child)) spinner = child;
        }
        ASSERT_NE(spinner, nullptr);
        const Rect spinnerBox = worldBox(loading, spinner->getBoundingBox());
        ASSERT_GT(spinnerBox.size.height, 0);
        SXml* hints = SXmlManage::getInstance()->createXml("xml/gamehint.xml");
        ASSERT_NE(hints, nullptr);
        ASSERT_EQ(hints->size(), 30u);
        float oneLine = 0;
        for (const auto& record : hints->getDict()) {
            const std::string* text = SXml::field(record.second, "hint");
            ASSERT_NE(text, nullptr);
            hint->setString(*text);
            const Rect box = worldBox(hint);
            if (oneLine == 0 || box.size.height < oneLine) oneLine = box.size.height;
            EXPECT_GE(box.getMinX(), 0) << "hint " << record.first << " runs off the left edge";
            EXPECT_LE(box.getMaxX(), win.width) << "hint " << record.first << " runs off the right edge";
            EXPECT_LE(box.getMaxY(), spinnerBox.getMinY()) << "hint " << record.first << " covers the spinner";
            EXPECT_GT(box.getMinY(), 0) << "hint " << record.first << " runs off the bottom";
        }
        // The longest hint takes more than one line; a one-line hint sits 70 below the centre.
        hint->setString("Try every direction before giving up: a stuck board still gets a new tile.");
        EXPECT_GT(worldBox(hint).size.height, 1.5f * oneLine);
        hint->setString("Keep your biggest tile in a corner.");
        EXPECT_NEAR(worldBox(hint).getMidY(), win.height / 2 - 70, 4);
    }
}

// A window turned from portrait to landscape while a game is on: the board's screen and a dialog
// opened after the turn show whole, between bars, and the next screen takes the new shape.
TEST(FrameShapesTest, AScreenShowsWholeAfterTheWindowTurns) {
    GameDriver g(Size(480, 800));
    g.launch();
    ASSERT_TRUE(g.tapWhenShown("kaishi1", 600));
    ASSERT_TRUE(
        g.runUntil([&] { return g.game() && g.game()->getGameState() == 1 && !g.game()->isTouchLocked(); }, 600));
    engine::View* view = engine::Director::getInstance()->getView();
    view->setFrameSize(800, 480);
    g.driver().pressKey(engine::KeyCode::Back);
    g.driver().runFrames(40);
    const Rect frame(0, 0, 800, 480);
    for (const char* name : {"Image_4_0", "Button_xin", "Button_zhu", "Button_fanhui_1", "CheckBox_yinyue",
                             "Button_zanting", "Panel_kuang", "Image_top_wuxian"}) {
        engine::Node* node = g.driver().findNode(name);
        ASSERT_NE(node, nullptr) << name;
        const Rect box = worldBox(node);
        // Frame pixels, from the top left.
        const Vec2 a = view->designToFrame(box.origin), b = view->designToFrame(Vec2(box.getMaxX(), box.getMaxY()));
        EXPECT_TRUE(a.x >= -0.5f && b.x <= 800.5f && b.y >= -0.5f && a.y <= 480.5f)
            << "\"" << name << "\" shows from (" << a.x << ", " << b.y << ") to (" << b.x << ", " << a.y
            << ") in a frame of 800 x 480";
    }
    // The continue button answers where it shows.
    ASSERT_TRUE(g.driver().tapNode("Button_xin"));
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("Button_xin") == nullptr; }, 120));
    // Home, through the loading screen: the title is laid out for the landscape frame.
    g.driver().pressKey(engine::KeyCode::Back);
    ASSERT_TRUE(g.tapWhenShown("Button_zhu", 120));
    ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 900));
    EXPECT_EQ(engine::Director::getInstance()->getWinSize(), Size(640, 960));
    EXPECT_EQ(view->getViewport(), Rect(240, 0, 320, 480));
    expectOnScreen(g, "title", {"kaishi", "kaishi1", "Button_fankui"});
}

// The mascot's tile hops beside the mascot; at no moment of its loop does it go behind a button.
TEST(FrameShapesTest, TheTitleMascotsTileKeepsClearOfTheButtons) {
    for (const Size& frame : kFrames) {
        SCOPED_TRACE(frameName(frame));
        GameDriver g(frame);
        g.launch();
        ASSERT_TRUE(g.runUntil([&] { return g.driver().findNode("kaishi1") != nullptr; }, 600));
        engine::Node* holder = g.driver().findNode("Panel_18");
        ASSERT_NE(holder, nullptr);
        engine::Armature* cover = nullptr;
        for (engine::Node* child : holder->getChildren()) {
            auto* armature = dynamic_cast<engine::Armature*>(child);
            if (armature && armature->getArmatureName() == "dfengmian") cover = armature;
        }
        ASSERT_NE(cover, nullptr);
        std::vector<Rect> buttons;
        for (const char* name : {"kaishi", "kaishi1"}) {
            auto* button = dynamic_cast<ButtonArmature*>(g.driver().findNode(name));
            ASSERT_NE(button, nullptr);
            buttons.push_back(worldBox(button, button->rect()));
        }
        // The loop is three seconds long.
        int overlaps = 0;
        for (int i = 0; i < 200; ++i) {
            g.driver().runFrames(1);
            engine::Node* tile = cover->getDisplayNode(1, 0);
            ASSERT_NE(tile, nullptr);
            const Rect box = worldBox(tile);
            for (const Rect& button : buttons) overlaps += box.intersectsRect(button) ? 1 : 0;
        }
        EXPECT_EQ(overlaps, 0) << "frames in which the mascot's tile is behind a button";
    }
}

}  // namespace
