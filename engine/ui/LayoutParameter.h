// Where a widget sits inside a relative panel: the edge it is aligned to and its margins.
#pragma once

namespace engine::ui {

struct Margin {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Margin& o) const { return !(*this == o); }
};

// A relative panel places each child with one of these: the child's box touches the aligned edges,
// kept off them by the margins (on a centred axis the margins shift it from the middle).
struct LayoutParameter {
    enum class Align {
        TopLeft,
        TopCentre,
        TopRight,
        CentreLeft,
        Centre,
        CentreRight,
        BottomLeft,
        BottomCentre,
        BottomRight
    };

    Align align = Align::TopLeft;
    Margin margin;

    bool operator==(const LayoutParameter& o) const { return align == o.align && margin == o.margin; }
    bool operator!=(const LayoutParameter& o) const { return !(*this == o); }
};

}  // namespace engine::ui
