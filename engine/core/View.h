// The drawing view: the frame in device pixels and the design resolution laid over it.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    // The design width is kept; the visible height follows the frame's aspect.
    FixedWidth,
    // The design height is kept; the visible width follows the frame's aspect.
    FixedHeight,
    // The design width is kept and the visible height follows a frame at least as tall as the
    // shortest visible height allows (the design height unless set); a wider frame shows that
    // area whole, centred between bars.
    FixedWidthWithBars,
};

class View : public Ref {
public:
    // A view for a window of the given frame; the host opens the window itself.
    static View* createWithRect(const std::string& title, const Rect& frame, float zoom = 1.0f);

    const std::string& getTitle() const { return _title; }
    // A new frame (a window that was resized). The visible size stays what it was, shown whole in
    // the new frame, until adoptFrameShape(): the screen on show was laid out for it.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    // Takes the visible size that the frame's shape gives under the policy; every new scene does.
    void adoptFrameShape();
    float getZoom() const { return _zoom; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Under FixedWidthWithBars, the height below which a wider frame gets bars instead of a
    // shorter screen; 0 (the default) means the design height. Screens laid out to fit less height
    // than the design size set it.
    void setShortestVisibleHeight(float height);
    // The window in design units; equal to the win size under every policy.
    Size getVisibleSize() const { return _visibleSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Where the visible size shows in the frame, in frame pixels from the top left: the whole
    // frame, or a centred part of it with bars beside or above and below it.
    Rect getViewport() const;
    // Frame pixels per design unit.
    float getScale() const;
    // The colour of the frame outside the viewport.
    void setBarColor(const Color4B& color) { _barColor = color; }
    const Color4B& getBarColor() const { return _barColor; }

    // A point in frame pixels (origin top left, y down) in design units (origin bottom left, y up);
    // points on the bars lie outside the visible size.
    Vec2 frameToDesign(const Vec2& framePoint) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

private:
    View(const std::string& title, const Size& frame, float zoom);

    std::string _title;
    Size _frameSize;
    float _zoom;
    Size _designSize;
    Size _visibleSize;
    ResolutionPolicy _policy = ResolutionPolicy::FixedWidth;
    float _shortestHeight = 0;
    Color4B _barColor = Color4B::BLACK;
};

}  // namespace engine
