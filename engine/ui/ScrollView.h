// A scrolling panel: its children live in an inner container larger than the view, moved by drags
// (with inertia and an elastic bounce at the edges) or from code, at once or over a given time.
#pragma once

#include <deque>

#include "engine/ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    // A code scroll back inside the edges after a drag past them takes this long.
    static constexpr float kBounceBackTime = 0.3f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }

    // The container that holds the scrolled children; never smaller than the view.
    Layout* getInnerContainer() const { return _inner; }
    // Keeps the part of the content at the view's top edge where it is.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // The container's lower left corner in the view; held inside the edges.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    // Children go into the inner container.
    using Layout::addChild;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Percentages: vertically 0 is the top of the content and 100 its bottom; horizontally 0 is
    // the left end and 100 the right end.
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Over `time` seconds, easing out when `attenuated`; the last frame lands exactly.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    // A code scroll, inertia or bounce is running.
    bool isAutoScrolling() const { return _motion != Motion::None; }
    bool isDragging() const { return _dragging; }
    void stopAutoScroll();

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    ScrollView();
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;
    void onSizeChanged() override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // What a drag does when the finger lifts: inertia, or a bounce back inside the edges.
    virtual void handleReleaseLogic();
    // A code scroll or bounce reached its end.
    virtual void onAutoScrollFinished();
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    // How far the current drag has gone since the press, in the view's space.
    Vec2 getDragDistance() const { return _lastTouch - _pressTouch; }
    Vec2 minInnerPosition() const;
    Vec2 clampInnerPosition(const Vec2& position) const;
    void applyInnerSize(const Size& requested);

private:
    enum class Motion { None, Auto, Inertia };
    struct Sample {
        Vec2 delta;
        double time;
    };

    void handlePressLogic(Touch* touch);
    void handleMoveLogic(Touch* touch, Widget* sender);
    void finishTouch();
    Vec2 axisMask(const Vec2& v) const;
    void dragBy(const Vec2& delta);
    void step(float dt);
    void ensureStepping();
    void stopStepping();
    void stepInertia(float dt);

    Layout* _inner = nullptr;
    Size _requestedInnerSize;
    // The view height the inner container was last placed for.
    float _laidOutViewHeight = 0;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _inertiaEnabled = true;

    // The current touch, in the view's space.
    bool _touching = false;
    bool _dragging = false;
    Vec2 _pressTouch;
    Vec2 _lastTouch;
    std::deque<Sample> _samples;
    double _clock = 0;

    Motion _motion = Motion::None;
    Vec2 _autoStart;
    Vec2 _autoTarget;
    double _autoTime = 0;
    double _autoElapsed = 0;
    bool _autoAttenuated = false;
    Vec2 _velocity;
    bool _stepping = false;
};

}  // namespace engine::ui
