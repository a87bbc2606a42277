// The drawing view: the frame in device pixels and the design resolution laid over it.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy {
    // The design width is kept; the visible height follows the frame's aspect.
    FixedWidth,
    // The design height is kept; the visible width follows the frame's aspect.
    FixedHeight,
};

class View : public Ref {
public:
    // A view for a window of the given frame; the host opens the window itself.
    static View* createWithRect(const std::string& title, const Rect& frame, float zoom = 1.0f);

    const std::string& getTitle() const { return _title; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    float getZoom() const { return _zoom; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // The window in design units; equal to the win size under both policies.
    Size getVisibleSize() const { return _visibleSize; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Frame pixels per design unit.
    float getScale() const;

    // A point in frame pixels (origin top left, y down) in design units (origin bottom left, y up).
    Vec2 frameToDesign(const Vec2& framePoint) const;
    Vec2 designToFrame(const Vec2& designPoint) const;

private:
    View(const std::string& title, const Size& frame, float zoom);
    void updateVisibleSize();

    std::string _title;
    Size _frameSize;
    float _zoom;
    Size _designSize;
    Size _visibleSize;
    ResolutionPolicy _policy = ResolutionPolicy::FixedWidth;
};

}  // namespace engine
