// The backdrop behind a campaign board as it is drawn: its cut-outs and corner pieces meet without
// a seam, and its edges leave no stray pixels, at every board scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "hosts/desktop/script/SceneCapture.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/support/TestDriver.h"

using engine::Color4B;
using engine::Image;
using engine::Vec2;

namespace {

bool close(const Color4B& a, const Color4B& b) {
    const int tolerance = 3;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool insidePolygon(const std::vector<Vec2>& polygon, const Vec2& p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

engine::ClippingNode* backdropOf(GameLayer* layer) {
    for (engine::Node* child : layer->getBoardPanel()->getChildren()) {
        auto* clip = dynamic_cast<engine::ClippingNode*>(child);
        if (clip && clip->isInverted()) return clip;
    }
    return nullptr;
}

std::string where(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

TEST(BoardFrameTest, CutOutsShowNoSeamAndEdgesNoStrayPixelsAtEveryBoardScale) {
    // Fixture levels with void cells along every edge: 4 x 4, 5 x 4 and 6 x 4 boards.
    // The board scale follows the columns: 1, 0.8 and 0.65.
    const struct {
        int level;
        int cols;
    } cases[] = {{60, 4}, {61, 5}, {62, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        BoardFixture board;
        board.load(c.level);
        GameLayer* layer = board.layer();
        ASSERT_EQ(layer->getCols(), c.cols);
        engine::ClippingNode* backdrop = backdropOf(layer);
        ASSERT_NE(backdrop, nullptr);
        ASSERT_NE(backdrop->getStencil(), nullptr);
        // What shows, what shows without the backdrop, and what shows with a backdrop cut nowhere.
        const auto shown = board.driver().capture();
        backdrop->setVisible(false);
        const auto bare = board.driver().capture();
        backdrop->setVisible(true);
        backdrop->getStencil()->setVisible(false);
        const auto uncut = board.driver().capture();
        backdrop->getStencil()->setVisible(true);
        ASSERT_TRUE(shown && bare && uncut);

        const engine::View* view = engine::Director::getInstance()->getView();
        const auto& shapes = layer->getBackdropShapes();
        auto inCut = [&](float px, float py) {
            const Vec2 p = backdrop->convertToNodeSpace(view->frameToDesign(Vec2(px, py)));
            return std::any_of(shapes.begin(), shapes.end(), [&](const auto& s) { return insidePolygon(s, p); });
        };
        // The board panel's box in frame pixels.
        engine::ui::Widget* panel = layer->getBoardPanel();
        const Vec2 lowerLeft = view->designToFrame(panel->convertToWorldSpace(Vec2::ZERO));
        const Vec2 upperRight = view->designToFrame(
            panel->convertToWorldSpace(Vec2(panel->getContentSize().width, panel->getContentSize().height)));
        int seams = 0, strays = 0;
        std::string firstSeam, firstStray;
        for (int y = std::max(0, static_cast<int>(upperRight.y));
             y < std::min(shown->height, static_cast<int>(lowerLeft.y)); ++y) {
            for (int x = std::max(0, static_cast<int>(lowerLeft.x));
                 x < std::min(shown->width, static_cast<int>(upperRight.x)); ++x) {
                const Color4B got = shown->pixelAt(x, y);
                const Color4B under = bare->pixelAt(x, y);
                if (!close(got, under) && !close(got, uncut->pixelAt(x, y))) {
                    if (strays++ == 0) firstStray = where(x, y);
                }
                // A pixel well inside the cut, a pixel and a half from its outline, shows what is under
                // the backdrop; pieces that meet leave no line of the backdrop between them.
                bool deep = true;
                for (float dy : {-1.5f, 0.f, 1.5f}) {
                    for (float dx : {-1.5f, 0.f, 1.5f}) deep = deep && inCut(x + 0.5f + dx, y + 0.5f + dy);
                }
                if (deep && !close(got, under)) {
                    if (seams++ == 0) firstSeam = where(x, y);
                }
            }
        }
        if (seams + strays > 0 && std::getenv("MM_KEEP_PICTURES")) {
            host::saveImage(*shown, "/tmp/board-frame-" + std::to_string(c.level) + ".png");
        }
        EXPECT_EQ(seams, 0) << "the backdrop shows inside its cut, first at " << firstSeam;
        EXPECT_EQ(strays, 0) << "pixels that are neither the backdrop nor what is under it, first at " << firstStray;
    }
}

}  // namespace
