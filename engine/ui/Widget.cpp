// The widget base.
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"

namespace engine::ui {

// Gives every widget its touch handling, its choice of look, its protected children and its
// cloning. A touch-enabled widget owns a listener that calls the virtual onTouch methods; these
// pass the event to the widgets around it first and then to the widget's own callback, so an
// ancestor can take the touch over through cancelPress before the callback hears of it. Enabled,
// bright and highlighted state meet in updateLook, which calls a hook when the resulting look
// changes. A clone is made in three steps: an empty instance, the copied properties, then the
// copied children.
Widget::Widget() { _anchorPoint = Vec2::ANCHOR_MIDDLE; }

Widget::~Widget() = default;

Widget* Widget::create() {
    auto* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

// ---- size ----

void Widget::setContentSize(const Size& size) {
    // The node's size is set first, so onSizeChanged already sees the new one. Only a widget with
    // a layout parameter asks its panel for a new layout.
    Node::setContentSize(size);
    onSizeChanged();
    if (_layoutParameter) {
        if (auto* panel = dynamic_cast<Layout*>(getParent())) panel->requestDoLayout();
    }
}

void Widget::onSizeChanged() {}

// ---- touches ----

void Widget::setTouchEnabled(bool enabled) {
    // Without this check, enabling twice would replace the stored listener and leave the first one
    // registered with no pointer to remove it by.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        _touchListener->setSwallowTouches(_swallowTouches);
        // The handlers call virtual methods, so a subclass changes its touch behaviour by
        // overriding them and does not touch the listener.
        _touchListener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
        _touchListener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
        _touchListener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
        _touchListener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
    } else {
        if (_touchListener) dispatcher->removeEventListener(_touchListener.get());
        _touchListener.reset();
        // A press in progress is forgotten, so a later cancelPress finds nothing to cancel and the
        // pressed look goes away.
        _hitted = false;
        setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // With the highlight dropped here, a widget enabled again comes back normal, not pressed.
    // setBright leaves the highlight alone, so a held widget made bright again looks pressed.
    if (!enabled) _highlighted = false;
    updateLook();
}

void Widget::setBright(bool bright) {
    _bright = bright;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateLook();
}

void Widget::updateLook() {
    Look next = Look::Normal;
    // Disabled wins over pressed: a highlighted widget that is not bright gets the disabled look.
    if (!_enabled || !_bright) {
        next = Look::Disabled;
    } else if (_highlighted) {
        next = Look::Pressed;
    }
    if (next == _look) return;
    // The new look is stored before the hook runs, so getLook inside the hook returns it.
    _look = next;
    switch (next) {
        case Look::Normal:
            onPressStateChangedToNormal();
            break;
        case Look::Pressed:
            onPressStateChangedToPressed();
            break;
        case Look::Disabled:
            onPressStateChangedToDisabled();
            break;
    }
}

void Widget::onPressStateChangedToNormal() {}
void Widget::onPressStateChangedToPressed() {}
void Widget::onPressStateChangedToDisabled() {}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // The point is brought into the widget's own space, where the box runs from 0,0 to the content
    // size whatever the position, scale or rotation.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* node = getParent(); node; node = node->getParent()) {
        const auto* panel = dynamic_cast<const Layout*>(node);
        // The walk goes on past a panel that contains the point, because an outer clipping panel
        // may still cut it off.
        if (panel && panel->isClippingEnabled() && !panel->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isVisibleOnStage() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool Widget::acceptsTouchAt(const Vec2& worldPoint) const {
    // Brightness is not asked for here, which is why a dimmed widget still takes touches.
    return _touchEnabled && _enabled && isRunning() && isVisibleOnStage() && hitTest(worldPoint) &&
           isClippingParentContainsPoint(worldPoint);
}

Widget* Widget::getWidgetParent() const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    }
    return nullptr;
}

bool Widget::onTouchBegan(Touch* touch) {
    // Both flags are cleared before the test, so a refused touch leaves no state from an earlier
    // press behind.
    _hitted = false;
    _touchStolen = false;
    const Vec2 location = touch->getLocation();
    if (!acceptsTouchAt(location)) return false;
    // A handler or callback may remove this widget from its parent; the reference keeps it alive
    // until the method returns. The other touch methods do the same.
    RefPtr<Widget> keep(this);
    _hitted = true;
    _touchBeganPosition = location;
    _touchMovePosition = location;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    dispatchTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchMovePosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::MOVED, touch);
    // An ancestor may have called cancelPress during the line above; then neither the pressed look
    // nor a MOVED event may follow.
    if (_touchStolen) return;
    // Sliding off the widget drops the pressed look and sliding back restores it; the touch stays
    // with the widget in both cases.
    setHighlighted(acceptsTouchAt(_touchMovePosition));
    dispatchTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // This is worked out after the ancestors were told, so a touch they take over at the very end
    // still counts as cancelled.
    const bool inside = !_touchStolen && acceptsTouchAt(_touchEndPosition);
    _hitted = false;
    setHighlighted(false);
    if (inside) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    // A cancelled touch reports CANCELED wherever the finger is, with no test of the point.
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    _hitted = false;
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::releaseUpEvent() { dispatchTouchEvent(TouchEventType::ENDED); }

void Widget::cancelUpEvent() { dispatchTouchEvent(TouchEventType::CANCELED); }

void Widget::dispatchTouchEvent(TouchEventType type) {
    if (!_touchEventCallback) return;
    // The callback may replace itself or remove this widget; keep both alive for the call.
    TouchEventCallback callback = _touchEventCallback;
    callback(this, type);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The flag also stops events passing through from widgets further in, so one widget with it
    // off cuts the chain for all its descendants. The sender stays the widget that holds the
    // touch.
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelPress() {
    // Only a widget holding a touch can lose it, and a second call does nothing. The callback is
    // not called here: onTouchEnded sees the flag and reports CANCELED when the finger lifts.
    if (!_hitted || _touchStolen) return;
    _touchStolen = true;
    setHighlighted(false);
}

// ---- placement inside a relative panel ----

void Widget::setLayoutParameter(const LayoutParameter& parameter) {
    _layoutParameter = parameter;
    if (auto* panel = dynamic_cast<Layout*>(getParent())) panel->requestDoLayout();
}

void Widget::removeLayoutParameter() { _layoutParameter.reset(); }

// ---- protected children ----

void Widget::addProtectedChild(Node* child, int localZOrder, int tag) {
    // A null child or one that already has a parent is ignored.
    if (!child || child->getParent()) return;
    child->setTag(tag);
    // The call names Node's version to get past overrides such as the scroll view's, which would
    // send the child to the inner container.
    Node::addChild(child, localZOrder);
    // The child is listed only if the add took effect; the list holds plain pointers and owns
    // nothing.
    if (child->getParent() == this) _protectedChildren.push_back(child);
}

void Widget::removeProtectedChild(Node* child, bool cleanup) {
    if (isProtectedChild(child)) removeChild(child, cleanup);
}

void Widget::removeAllProtectedChildren() {
    // removeChild erases from the member list, so the loop runs over a copy.
    std::vector<Node*> children = _protectedChildren;
    for (Node* child : children) removeChild(child, true);
}

Node* Widget::getProtectedChildByTag(int tag) const {
    for (Node* child : _protectedChildren) {
        if (child->getTag() == tag) return child;
    }
    return nullptr;
}

bool Widget::isProtectedChild(const Node* child) const {
    return std::find(_protectedChildren.begin(), _protectedChildren.end(), child) != _protectedChildren.end();
}

void Widget::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_protectedChildren.begin(), _protectedChildren.end(), child);
    // The entry goes before the node is removed, because that may free the child and leave a stale
    // pointer in the list.
    if (it != _protectedChildren.end()) _protectedChildren.erase(it);
    Node::removeChild(child, cleanup);
}

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    // Removing a child changes the node's own list, so this loop also needs a copy. Protected
    // children are skipped.
    std::vector<Node*> children = _children;
    for (Node* child : children) {
        if (child->getParent() == this && !isProtectedChild(child)) removeChild(child, cleanup);
    }
}

// ---- looks ----

Sprite* Widget::loadPicture(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    // Most names are plain files; only a name some sheet has needs the file looked for.
    const bool asFrame = SpriteFrameCache::getInstance()->hasSpriteFrame(name) &&
                         (type == TextureResType::PLIST || !FileUtils::getInstance().isFileExist(name));
    return asFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

void Widget::drawFace(Node* face, Renderer* renderer, const AffineTransform& transform, const Color3B& tint) const {
    const Color3B& c = getVisitColor();
    // Each channel is multiplied by the tint and scaled back to 0 to 255: 200 tinted by 128 gives
    // 25600 / 255, cut to 100, while a tint of 255 leaves it at 200.
    const Color3B color(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                        static_cast<uint8_t>(c.b * tint.b / 255));
    face->visit(renderer, transform, getVisitOpacity(), color);
}

void Widget::fitFace(Node* face, const Rect& box) {
    const Size size = face->getContentSize();
    face->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    face->setPosition(Vec2(box.getMidX(), box.getMidY()));
    // Each axis is scaled by itself, so the picture's proportions may change: 50 by 50 in a box of
    // 200 by 100 is scaled by 4 and 2. A side of zero keeps scale 1, which avoids dividing by
    // zero.
    face->setScale(size.width > 0 ? box.size.width / size.width : 1,
                   size.height > 0 ? box.size.height / size.height : 1);
}

// ---- clones ----

Widget* Widget::clone() const {
    Widget* copy =
        _customOrigin ? LayoutReader::getInstance().createCustomWidget(*_customOrigin) : createCloneInstance();
    if (!copy) return nullptr;
    // Properties come before children, so the copy has its kind's settings when the children are
    // added.
    copy->copyProperties(this);
    copy->copyClonedWidgetChildren(this);
    return copy;
}

Widget* Widget::createCloneInstance() const { return Widget::create(); }

void Widget::copySpecialProperties(const Widget*) {}

void Widget::copyProperties(const Widget* model) {
    setName(model->getName());
    setTag(model->getTag());
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setIgnoreAnchorPointForPosition(model->isIgnoreAnchorPointForPosition());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setVisible(model->isVisible());
    setOpacity(model->getOpacity());
    setColor(model->getColor());
    setCascadeOpacityEnabled(model->isCascadeOpacityEnabled());
    setCascadeColorEnabled(model->isCascadeColorEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setSwallowTouches(model->_swallowTouches);
    setPropagateTouchEvents(model->_propagateTouchEvents);
    setTouchEnabled(model->_touchEnabled);
    setEnabled(model->_enabled);
    setBright(model->_bright);
    // The parameter is assigned directly, since a fresh copy has no parent panel that would need a
    // new layout.
    _layoutParameter = model->_layoutParameter;
    // The copy keeps the origin, so a clone of a clone is also made by the custom factory.
    _customOrigin = model->_customOrigin;
    copySpecialProperties(model);
    // The size comes last because the setters run by copySpecialProperties may resize the widget,
    // as a text does to fit its label.
    Widget::setContentSize(model->getContentSize());
}

void Widget::copyClonedWidgetChildren(const Widget* model) {
    std::vector<Node*> children = model->getChildren();
    // Sorting a copy of the list leaves the model's order alone. Children go by z order, then by
    // arrival: z 1 added first, then two with z 0, are cloned as second, third, first, so equal z
    // orders keep their relative order in the copy.
    std::stable_sort(children.begin(), children.end(), [](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    for (Node* child : children) {
        auto* widget = dynamic_cast<Widget*>(child);
        // Plain nodes are not cloned, and protected children are left out too.
        if (!widget || model->isProtectedChild(child)) continue;
        // A child whose clone fails is dropped with everything below it, and the rest are still
        // copied.
        if (Widget* copy = widget->clone()) addChild(copy, widget->getLocalZOrder());
    }
}

}  // namespace engine::ui
