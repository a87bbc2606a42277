// Checking the backdrop's pixels.
#include "tests/support/game/BackdropPixels.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/scene/ClippingNode.h"
#include "engine/ui/Widget.h"
#include "game/board/GameLayer.h"
#include "hosts/desktop/script/SceneCapture.h"
#include "tests/support/TestDriver.h"

using engine::Color4B;
using engine::Vec2;

namespace {

// Judges the drawn backdrop by comparing three pictures of the same scene: as it is, with the
// backdrop hidden, and with its stencil hidden so that nothing is cut. A first pass over the board
// panel's pixels finds strays, which match neither of the other two pictures, and seams, where the
// backdrop shows deep inside a cut. A second pass finds thin remains by counting cut neighbours.
// Colours are compared with a small tolerance in each channel and alpha is ignored. The scene must
// not advance between the captures, or the differences would mean nothing.
bool close(const Color4B& a, const Color4B& b) {
    const int tolerance = 3;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Casts a ray to the right of `p` and flips the answer at each edge it crosses, so an odd number
// of crossings means inside. The strict comparison on both ends counts a shared corner once and
// passes over horizontal edges, which also keeps the division from being by zero.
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
        // The backdrop is recognised as the panel's first direct child that is an inverted
        // clipping node.
        if (clip && clip->isInverted()) return clip;
    }
    return nullptr;
}

std::string where(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

BackdropPixels checkBackdropPixels(const testing_support::TestDriver& driver, GameLayer* layer,
                                   const std::string& name) {
    BackdropPixels out;
    engine::ClippingNode* backdrop = backdropOf(layer);
    if (!backdrop || !backdrop->getStencil()) {
        // A check that cannot be made is reported as one stray, so a caller expecting zeros fails
        // instead of passing on nothing.
        out.firstStray = "no backdrop";
        out.strays = 1;
        return out;
    }
    // What shows, what shows without the backdrop, and what shows with a backdrop cut nowhere.
    const auto shown = driver.capture();
    // Each visibility change is undone before the next capture, so each picture differs in one
    // respect and the layer ends with both shown.
    backdrop->setVisible(false);
    const auto bare = driver.capture();
    backdrop->setVisible(true);
    backdrop->getStencil()->setVisible(false);
    const auto uncut = driver.capture();
    backdrop->getStencil()->setVisible(true);
    if (!shown || !bare || !uncut) {
        out.firstStray = "no picture";
        out.strays = 1;
        return out;
    }

    const engine::View* view = engine::Director::getInstance()->getView();
    const auto& shapes = layer->getBackdropShapes();
    auto inCut = [&](float px, float py) {
        // Goes from frame pixels through design coordinates into the backdrop's own space, where
        // the shapes are given. Lying in any one shape is enough.
        const Vec2 p = backdrop->convertToNodeSpace(view->frameToDesign(Vec2(px, py)));
        return std::any_of(shapes.begin(), shapes.end(), [&](const auto& s) { return insidePolygon(s, p); });
    };
    // The board panel's box in frame pixels.
    engine::ui::Widget* panel = layer->getBoardPanel();
    // Frame rows count from the top while node coordinates rise, so the upper right corner has the
    // smaller y. That is why the loops run from upperRight.y to lowerLeft.y; they are also clamped
    // to the picture.
    const Vec2 lowerLeft = view->designToFrame(panel->convertToWorldSpace(Vec2::ZERO));
    const Vec2 upperRight = view->designToFrame(
        panel->convertToWorldSpace(Vec2(panel->getContentSize().width, panel->getContentSize().height)));
    for (int y = std::max(0, static_cast<int>(upperRight.y));
         y < std::min(shown->height, static_cast<int>(lowerLeft.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(lowerLeft.x));
             x < std::min(shown->width, static_cast<int>(upperRight.x)); ++x) {
            const Color4B got = shown->pixelAt(x, y);
            const Color4B under = bare->pixelAt(x, y);
            if (!close(got, under) && !close(got, uncut->pixelAt(x, y))) {
                // The count is tested before it rises, so only the first place is recorded.
                if (out.strays++ == 0) out.firstStray = where(x, y);
            }
            // A pixel well inside the cut, a pixel and a half from its outline, shows what is under
            // the backdrop; pieces that meet leave no line of the backdrop between them.
            bool deep = true;
            // Nine points around the pixel's centre must all be cut: for x = 10 they lie at 9,
            // 10.5 and 12. Each may fall in a different shape, so a pixel on the join of two
            // pieces is still deep, and a line left there is found.
            for (float dy : {-1.5f, 0.f, 1.5f}) {
                for (float dx : {-1.5f, 0.f, 1.5f}) deep = deep && inCut(x + 0.5f + dx, y + 0.5f + dy);
            }
            if (deep && !close(got, under)) {
                if (out.seams++ == 0) out.firstSeam = where(x, y);
            }
        }
    }
    // A speck or line of backdrop one pixel thin inside a cut or along the backdrop's edge: a pixel
    // of it with six of its eight neighbours cut (a straight edge leaves three, a square corner
    // five).
    auto isBackdrop = [&](int x, int y) {
        const Color4B got = shown->pixelAt(x, y);
        // Must differ from the picture without the backdrop as well, so where both have nearly the
        // same colour the pixel is not taken for backdrop.
        return !close(got, bare->pixelAt(x, y)) && close(got, uncut->pixelAt(x, y));
    };
    const engine::Size size = layer->getBackdropSize();
    auto isCut = [&](int x, int y) {
        // Outside the picture nothing is known, so it does not count as cut and cannot push a
        // border pixel over the limit.
        if (x < 0 || y < 0 || x >= shown->width || y >= shown->height) return false;
        const Color4B got = shown->pixelAt(x, y);
        if (close(got, bare->pixelAt(x, y)) && !close(got, uncut->pixelAt(x, y))) return true;
        // Beyond the backdrop's edge counts as cut.
        const Vec2 p = backdrop->convertToNodeSpace(view->frameToDesign(Vec2(x + 0.5f, y + 0.5f)));
        return p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height;
    };
    for (int y = std::max(0, static_cast<int>(upperRight.y));
         y < std::min(shown->height, static_cast<int>(lowerLeft.y)); ++y) {
        for (int x = std::max(0, static_cast<int>(lowerLeft.x));
             x < std::min(shown->width, static_cast<int>(upperRight.x)); ++x) {
            if (!isBackdrop(x, y)) continue;
            int others = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                // The centre itself is left out. A pixel in a line one pixel wide has two
                // neighbours in the line and six cut, which just reaches the limit; the line's
                // last pixel has seven.
                for (int dx = -1; dx <= 1; ++dx) others += (dx || dy) && isCut(x + dx, y + dy) ? 1 : 0;
            }
            if (others >= 6 && out.thin++ == 0) out.firstThin = where(x, y);
        }
    }
    // The picture kept is the one with the backdrop as it is, and only when some fault was
    // counted.
    if (out.seams + out.strays + out.thin > 0 && std::getenv("MM_KEEP_PICTURES")) {
        host::saveImage(*shown, "/tmp/board-frame-" + name + ".png");
    }
    return out;
}
