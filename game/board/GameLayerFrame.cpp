// The translucent backdrop behind the cells: its outline follows the playing area, with rounded
// outer corners and void cells at the board's edge cut out of it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Widget.h"
#include "game/board/Floor.h"
#include "game/board/GameLayer.h"
#include "game/data/LevelManage.h"

using engine::Vec2;

namespace {

// drawKuang puts these shapes into a stencil, where their area matters and not their colour; the
// tint seen behind the cells is that of the LayerColor made there.
const engine::Color4F kShapeColour(0.02f, 0.34f, 0.54f, 0.4f);

// Arc points (20 sin a, 20 cos a), both cut toward zero, for a = n * pi / (2 * steps), n from
// steps down to 0: from (20, 0) to (0, 20).
std::vector<Vec2> arcPoints(int steps) {
    std::vector<Vec2> points;
    // Gives steps + 1 points. For 20 steps, n = 10 is 45 degrees: 20 * 0.707 = 14.14, cut to 14,
    // so the middle point is (14, 14).
    for (int n = steps; n >= 0; --n) {
        const double a = n * M_PI / (2.0 * steps);
        points.emplace_back(static_cast<float>(std::trunc(20 * std::sin(a))),
                            static_cast<float>(std::trunc(20 * std::cos(a))));
    }
    return points;
}

engine::DrawNode* polygonNode(const std::vector<Vec2>& vertices) {
    engine::DrawNode* node = engine::DrawNode::create();
    node->drawPolygon(vertices.data(), static_cast<int>(vertices.size()), kShapeColour, 1, kShapeColour);
    return node;
}

}  // namespace

// Walks clockwise from the upper end of the left edge, with y pointing up. A rounded corner has a
// radius of 20 and a square one adds a single point. For 100 by 60, a round top left runs from (0,
// 40) to (20, 60), and a square one is just (0, 60).
std::vector<Vec2> GameLayer::roundOutline(int width, int height, bool topLeft, bool topRight, bool bottomLeft,
                                          bool bottomRight) {
    const std::vector<Vec2> arc = arcPoints(20);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    std::vector<Vec2> v;
    if (topLeft) {
        v.emplace_back(0, h - 20);
        for (const Vec2& p : arc) v.emplace_back(20 - p.x, h - 20 + p.y);
        v.emplace_back(20, h);
    } else {
        v.emplace_back(0, h);
    }
    if (topRight) {
        v.emplace_back(w - 20, h);
        // The arc is stored from (20, 0) to (0, 20), so here and at the bottom left it is read
        // backwards to keep the walk clockwise; read forwards, the outline would cross itself.
        for (auto it = arc.rbegin(); it != arc.rend(); ++it) v.emplace_back(w - 20 + it->x, h - 20 + it->y);
        v.emplace_back(w, h - 20);
    } else {
        v.emplace_back(w, h);
    }
    if (bottomRight) {
        v.emplace_back(w, 20);
        for (const Vec2& p : arc) v.emplace_back(w - 20 + p.x, 20 - p.y);
        v.emplace_back(w - 20, 0);
    } else {
        v.emplace_back(w, 0);
    }
    if (bottomLeft) {
        v.emplace_back(20, 0);
        for (auto it = arc.rbegin(); it != arc.rend(); ++it) v.emplace_back(20 - it->x, 20 - it->y);
        v.emplace_back(0, 20);
    } else {
        v.emplace_back(0, 0);
    }
    return v;
}

engine::DrawNode* GameLayer::getRound(int width, int height, bool topLeft, bool topRight, bool bottomLeft,
                                      bool bottomRight) {
    return polygonNode(roundOutline(width, height, topLeft, topRight, bottomLeft, bottomRight));
}

// Outline of the sliver between a square corner and the arc that rounds it, with the corner at (0,
// 0). Corners 1 to 4 are top left, top right, bottom right and bottom left. For 1 the arc runs
// from (-1, -19) through (5, -5) to (19, 1), so its ends pass the edges by one unit.
std::vector<Vec2> GameLayer::reverseAngleOutline(int corner) {
    std::vector<Vec2> v{Vec2(0, 0)};
    for (const Vec2& p : arcPoints(40)) {
        switch (corner) {
            case 1:
                v.emplace_back(19 - p.x, -19 + p.y);
                break;
            case 2:
                v.emplace_back(-19 + p.x, -19 + p.y);
                break;
            case 3:
                v.emplace_back(-19 + p.x, 19 - p.y);
                break;
            default:
                v.emplace_back(19 - p.x, 19 - p.y);
                break;
        }
    }
    return v;
}

engine::DrawNode* GameLayer::getReverseAngle(int corner) { return polygonNode(reverseAngleOutline(corner)); }

// Lays a tinted rectangle behind the cells and cuts shapes out of it. The first pass cuts runs of
// void cells that reach the board's edge and marks them framed, the second hides those cells and
// rounds the solid corners beside them, and the last lines round the backdrop's own corners. Cells
// must be built and the background scaled beforehand.
void GameLayer::drawKuang() {
    if (!boardPanel || !boardBackground) return;
    const engine::Size size = boardBackground->getContentSize();
    const float W = size.width * boardBackground->getScaleX();
    const float H = size.height * boardBackground->getScaleY();
    // The background is anchored at its middle, so half the scaled size leads to its lower-left
    // corner. The shapes below are measured from this point.
    const Vec2 B = boardBackground->getPosition() - Vec2(W / 2, H / 2);

    auto* colour = engine::LayerColor::create(engine::Color4B(6, 86, 138, 80), W, H);
    engine::Node* stencil = engine::Node::create();
    backdrop = engine::ClippingNode::create(stencil);
    // Inverted, the clip hides the tint where the stencil has a shape; with an empty stencil the
    // whole rectangle would show.
    backdrop->setInverted(true);
    backdrop->addChild(colour);
    backdrop->setPosition(B);
    boardPanel->addChild(backdrop, -1);

    auto cell = [this](int i, int j) { return getFloor(i, j); };
    auto isVoid = [&](int i, int j) {
        // A place without a cell counts as neither void nor existing, so the passes below can ask
        // about neighbours past the board's edge.
        Floor* f = cell(i, j);
        return f && f->Type == 16;
    };
    auto exists = [&](int i, int j) { return cell(i, j) != nullptr; };
    // Cell edges in backdrop space.
    auto rect = [&](int i, int j) {
        engine::Rect r = cell(i, j)->getRect();
        r.origin -= B;
        return r;
    };
    backdropShapes.clear();
    // Shapes sit at whole units, but one on the backdrop's right or top edge stays on it: the edge
    // itself need not be whole, and a piece a fraction inside it would leave a sliver showing.
    auto place = [&](engine::Node* shape, std::vector<Vec2> outline, float x, float y) {
        // The comparison is exact because callers pass W or H itself for an edge. With W = 614.4,
        // an x of 614.4 is kept, while 300.7 becomes 300.
        const Vec2 at(x == W ? W : std::trunc(x), y == H ? H : std::trunc(y));
        shape->setPosition(at);
        stencil->addChild(shape);
        // Moved into backdrop space, so backdropShapes holds the cut-outs as they are placed and
        // not as they were outlined.
        for (Vec2& p : outline) p += at;
        backdropShapes.push_back(std::move(outline));
    };
    auto add = [&](int corner, float x, float y) { place(getReverseAngle(corner), reverseAngleOutline(corner), x, y); };
    auto round = [&](float x, float y, float w, float h, bool tl, bool tr, bool bl, bool br) {
        // A cut-out that reaches the right edge runs two units past it, as one from the top row
        // runs past the top: cut to whole units, it would stop short of the edge.
        const bool toRightEdge = w > 0 && x + w >= W - 0.01f;
        // With W = 691.2, a cut-out at x = 561 and 130.2 wide becomes 132 wide and ends at 693,
        // past the edge; 130 would have ended at 691.
        const int iw = static_cast<int>(std::trunc(w)) + (toRightEdge ? 2 : 0), ih = static_cast<int>(std::trunc(h));
        place(getRound(iw, ih, tl, tr, bl, br), roundOutline(iw, ih, tl, tr, bl, br), x, y);
    };

    const int level = LevelManage::getInstance()->getLevel();
    const int rows = board.rows, cols = board.cols, gameMode = board.mode, scrollMode = board.scrollMode;
    if (gameMode == 0 && level != 92 && scrollMode == 0 && rows > 0 && cols > 0) {
        std::vector<int> runLength(static_cast<size_t>(rows), 0);
        // The top row goes first, then the rest from the bottom up: 4, 0, 1, 2, 3 for five rows.
        // Both edge rows have thus marked their vertical runs before a middle row tests framed.
        std::vector<int> order{rows - 1};
        for (int i = 0; i < rows - 1; ++i) order.push_back(i);
        if (rows == 1) order = {0};
        for (int i : order) {
            for (int j = 0; j < cols; ++j) {
                if (!isVoid(i, j)) continue;
                if (i == 0 || i == rows - 1) {
                    // A run of void cells up (bottom row) or down (top row) the column.
                    const bool fromBottom = i == 0;
                    const int step = fromBottom ? 1 : -1;
                    cell(i, j)->framed = 1;
                    int run = 1;
                    int r = i + step;
                    while (r >= 0 && r < rows && isVoid(r, j)) {
                        cell(r, j)->framed = 1;
                        ++run;
                        r += step;
                    }
                    const bool wholeColumn = r < 0 || r >= rows;
                    // The last void row of the run. With rows 0 and 1 void and row 2 solid, the
                    // walk stops at r = 2 and fRow is 1.
                    const int fRow = r - step;
                    // The run found last in this same row. It is used below only when the cell to
                    // the left is void too, and then it is that neighbour's run.
                    const int previousRun = runLength[static_cast<size_t>(i)];
                    runLength[static_cast<size_t>(i)] = run;
                    if (wholeColumn) continue;
                    bool left = !exists(fRow, j - 1) ? false : !isVoid(fRow, j - 1);
                    bool right = !exists(fRow, j + 1) || !isVoid(fRow, j + 1);
                    const engine::Rect edge = rect(i, j);
                    float x = edge.getMinX();
                    float width = edge.size.width;
                    // At the first column the cut starts at the backdrop's edge and not the
                    // cell's, so the margin beside the cell goes too. An outer corner stays
                    // square.
                    if (j == 0) {
                        x = 0;
                        width = edge.getMaxX();
                        left = false;
                    } else if (isVoid(i, j - 1) && previousRun > run) {
                        // The longer run on the left already reaches past this depth, so this cut
                        // begins where that cell ends and leaves no strip between them.
                        x = rect(i, j - 1).getMaxX();
                        width = edge.getMaxX() - x;
                    }
                    if (j == cols - 1) {
                        width = W - x;
                        right = false;
                    } else if (isVoid(i, j + 1) && isVoid(fRow, j + 1)) {
                        width = rect(i, j + 1).getMinX() - x;
                    }
                    if (fromBottom) {
                        round(x, 0, width, rect(fRow, j).getMaxY(), left, right, false, false);
                    } else {
                        const float y = std::trunc(rect(fRow, j).getMinY());
                        // The two extra units carry the cut past the top edge after rounding down:
                        // with H = 700.5 and y = 530 the height is 172, which ends at 702.
                        round(x, y, width, H - y + 2, false, false, left, right);
                    }
                } else if (j == 0 || j == cols - 1) {
                    // A run of void cells along a middle row, from its left or right end.
                    const bool fromLeft = j == 0;
                    const int step = fromLeft ? 1 : -1;
                    // Tells whether this run holds a void cell that no earlier run has marked. A
                    // run from the left without one adds no cut of its own.
                    bool newlyMarked = !cell(i, j)->framed;
                    cell(i, j)->framed = 1;
                    int c = j + step;
                    while (c >= 0 && c < cols && isVoid(i, c)) {
                        if (!cell(i, c)->framed) newlyMarked = true;
                        cell(i, c)->framed = 1;
                        c += step;
                    }
                    const int fCol = c - step;
                    const bool wholeRow = c < 0 || c >= cols;
                    if (fromLeft && !newlyMarked) continue;
                    const bool aboveF = isVoid(i + 1, fCol);
                    const bool belowF = isVoid(i - 1, fCol);
                    // The inner end is rounded only beside a solid cell; next to another void cell
                    // the two cuts have to meet flat.
                    const bool topCorner = exists(i + 1, fCol) && !aboveF;
                    const bool bottomCorner = exists(i - 1, fCol) && !belowF;
                    if (wholeRow && newlyMarked) {
                        if (fromLeft) {
                            round(0, 0, 0, 0, false, topCorner, false, bottomCorner);
                        } else {
                            round(0, 0, 0, 0, topCorner, false, bottomCorner, false);
                        }
                        continue;
                    }
                    const engine::Rect edge = rect(i, j);
                    float height = edge.size.height;
                    // When the row above is void at both ends of this run, the cut reaches up to
                    // the middle of that row, so no tinted strip is left between the two. For
                    // touching cells 100 high, the height grows from 100 to 150.
                    if (isVoid(i + 1, j) && i + 1 != rows - 1 && aboveF) {
                        height = rect(i + 1, j).getMidY() - edge.getMinY();
                    }
                    if (fromLeft) {
                        round(0, edge.getMinY(), rect(i, fCol).getMaxX(), height, false, topCorner, false,
                              bottomCorner);
                    } else {
                        const float x = std::trunc(rect(i, fCol).getMinX());
                        round(x, edge.getMinY(), W - x, height, topCorner, false, bottomCorner, false);
                    }
                }
            }
        }
    }

    // Void cells: a block where the backdrop runs on under them, corner pieces where it turns.
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            if (!isVoid(i, j)) continue;
            Floor* v = cell(i, j);
            if (!v->framed) {
                // A void cell no run has reached is enclosed by the board. The tint is not cut
                // under it, so it stays visible as a cell of its own.
                v->initFloor(16, 0);
                continue;
            }
            v->setVisible(false);
            const engine::Rect e = rect(i, j);
            const bool bottomRow = i == 0, topRow = i == rows - 1;
            if (exists(i, j - 1) && !isVoid(i, j - 1)) {
                // The solid cell to the left ends here, so its lower right corner is rounded;
                // piece 3 reaches left and up from its point, into that cell. The other pieces
                // follow the same pattern, each lying inside the solid cell it rounds.
                if (bottomRow) add(3, e.getMinX(), 0);
                if (topRow) add(2, e.getMinX(), H);
                if (!bottomRow && !topRow) {
                    // In a middle row the solid neighbour's upper right corner is free only if the
                    // cells above it and above this one are both void; otherwise the tint runs on
                    // there.
                    if (isVoid(i + 1, j - 1) && isVoid(i + 1, j)) add(2, e.getMinX(), rect(i + 1, j - 1).getMinY());
                    if (isVoid(i - 1, j - 1) && isVoid(i - 1, j)) add(3, e.getMinX(), rect(i - 1, j - 1).getMaxY());
                }
            }
            if (exists(i, j + 1) && !isVoid(i, j + 1)) {
                if (bottomRow) add(4, e.getMaxX(), 0);
                if (topRow) add(1, e.getMaxX(), H);
                if (!bottomRow && !topRow) {
                    if (isVoid(i + 1, j + 1) && isVoid(i + 1, j)) add(1, e.getMaxX(), rect(i + 1, j + 1).getMinY());
                    if (isVoid(i - 1, j + 1) && isVoid(i - 1, j)) add(4, e.getMaxX(), rect(i - 1, j + 1).getMaxY());
                }
            }
            if (exists(i + 1, j) && !isVoid(i + 1, j)) {
                // The solid cell above stands at the board's left side, so its lower corner is
                // rounded at x = 0, the backdrop's edge, and not at the cell's own edge.
                if (j == 0) add(4, 0, e.getMaxY());
                if (j == cols - 1) add(3, W, e.getMaxY());
            }
            if (exists(i - 1, j) && !isVoid(i - 1, j)) {
                if (j == 0) add(1, 0, e.getMinY());
                if (j == cols - 1) add(2, W, e.getMinY());
            }
        }
    }

    // Outer corners.
    if (rows > 0 && cols > 0) {
        // A void corner cell gets no rounding, as there is no tint left to round. Level 18 has its
        // top right corner rounded whatever the cell is.
        if (!isVoid(rows - 1, 0)) add(1, 0, H);
        if (!isVoid(rows - 1, cols - 1) || (gameMode == 0 && level == 18)) add(2, W, H);
        if (!isVoid(0, cols - 1)) add(3, W, 0);
        if (!isVoid(0, 0)) add(4, 0, 0);
    }
}

// The same scaled size that drawKuang uses for W and H; an empty size until the background exists.
engine::Size GameLayer::getBackdropSize() const {
    if (!boardBackground) return engine::Size();
    const engine::Size size = boardBackground->getContentSize();
    return engine::Size(size.width * boardBackground->getScaleX(), size.height * boardBackground->getScaleY());
}
