// The base of every UI widget: size, touch events, enabled and bright state, press looks, clones.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutParameter.h"

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

namespace engine::ui {

struct CustomWidgetOrigin;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a picture name is looked up: a file under the asset root, or a sprite frame of a sheet.
    enum class TextureResType { LOCAL, PLIST };
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;

    // A touch that moves this far (design units, along a scroll view's direction) from where it
    // began stops pressing the widget under it and scrolls instead.
    static constexpr float kScrollStartDistance = 10;

    static Widget* create();
    ~Widget() override;

    // ---- size ----
    // The same as the content size; subclasses lay their looks out again when it changes.
    void setSize(const Size& size) { setContentSize(size); }
    const Size& getSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    // ---- touches ----
    // A touch-enabled widget claims, and swallows, touches that begin on it while it and its
    // ancestors are visible, it is enabled and the point is inside every clipping ancestor.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // BEGAN on press, MOVED while held, ENDED when released inside, CANCELED otherwise (released
    // outside, or the touch became a scroll of a scroll view around the widget).
    void addTouchEventListener(TouchEventCallback callback) { _touchEventCallback = std::move(callback); }
    // A disabled widget shows its disabled look and takes no touches.
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // A widget that is not bright shows its disabled look but still takes touches.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    // The pressed look, set while a touch holds the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    virtual bool hitTest(const Vec2& worldPoint) const;
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // Whether this widget and every ancestor are visible.
    bool isVisibleOnStage() const;
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    // The nearest ancestor that is a widget.
    Widget* getWidgetParent() const;

    // Widgets hand their touch events up to the widgets around them, so that a scroll view sees the
    // touches its children claimed. `sender` is the widget that holds the touch.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // The touch held by this widget became a scroll: the widget lets go and its release reports
    // CANCELED.
    void cancelPress();
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }

    // ---- placement inside a relative panel ----
    void setLayoutParameter(const LayoutParameter& parameter);
    void removeLayoutParameter();
    const LayoutParameter* getLayoutParameter() const { return _layoutParameter ? &*_layoutParameter : nullptr; }

    // ---- protected children: drawn with the widget, kept by removeAllChildren, never cloned ----
    void addProtectedChild(Node* child, int localZOrder = 0, int tag = kInvalidTag);
    void removeProtectedChild(Node* child, bool cleanup = true);
    void removeAllProtectedChildren();
    Node* getProtectedChildByTag(int tag) const;
    bool isProtectedChild(const Node* child) const;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- clones ----
    // A new, parentless, autoreleased copy of this widget and its widget children: names, tags,
    // placement, looks, texts and state. Touch callbacks are not copied; the caller wires the copy.
    Widget* clone() const;
    // Set by the layout reader on widgets of a custom type, so that their clones are made by the
    // type's own factory and options handler.
    void setCustomOrigin(std::shared_ptr<const CustomWidgetOrigin> origin) { _customOrigin = std::move(origin); }
    const std::shared_ptr<const CustomWidgetOrigin>& getCustomOrigin() const { return _customOrigin; }

protected:
    enum class Look { Normal, Pressed, Disabled };

    Widget();

    // The look shown now; kinds with pictures draw by it.
    Look getLook() const { return _look; }
    // A picture: PLIST looks for a sprite frame of that name first, LOCAL for the file first, each
    // falling back to the other. Null, logged once, when there is neither.
    static Sprite* loadPicture(const std::string& name, TextureResType type);
    // Looks are nodes the widget owns and draws itself, outside its children: in the widget's
    // colour and opacity, tinted by `tint`.
    void drawFace(Node* face, Renderer* renderer, const AffineTransform& transform,
                  const Color3B& tint = Color3B::WHITE) const;
    // Stretches a look over a box of the widget's space.
    static void fitFace(Node* face, const Rect& box);

    virtual Widget* createCloneInstance() const;
    // Copies what the kind adds to the base widget.
    virtual void copySpecialProperties(const Widget* model);
    virtual void copyClonedWidgetChildren(const Widget* model);
    void copyProperties(const Widget* model);
    // Lays the widget's looks out for its new size.
    virtual void onSizeChanged();

    // The look hooks, called when the state changes: normal, pressed (held by a touch) and
    // disabled (not enabled, or not bright). Kinds with pictures switch them here.
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // A press released inside: reports ENDED (a check box toggles after that).
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void dispatchTouchEvent(TouchEventType type);
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    // Whether a touch at the point would reach this widget now.
    bool acceptsTouchAt(const Vec2& worldPoint) const;

    std::vector<Node*> _protectedChildren;
    bool _hitted = false;
    bool _touchStolen = false;

private:
    void updateLook();

    RefPtr<EventListenerTouchOneByOne> _touchListener;
    TouchEventCallback _touchEventCallback;
    std::optional<LayoutParameter> _layoutParameter;
    std::shared_ptr<const CustomWidgetOrigin> _customOrigin;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    Look _look = Look::Normal;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
};

}  // namespace engine::ui
