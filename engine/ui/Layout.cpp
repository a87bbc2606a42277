// The panel.
#include "engine/ui/Layout.h"

#include <cmath>

#include "engine/scene/Renderer.h"

namespace engine::ui {

// Draws a panel's background and clips and places its children. Changes of layout type or size and
// added children lead to requestDoLayout, which gives each eligible child to placeChild; that
// turns the child's alignment and margins into a position in the panel's own coordinates. The
// background picture is refitted whenever it is set or the panel's size changes, so draw can use
// it as it is. Cloning goes through the public setters, so a copy loads its own background sprite.
Layout::Layout() { _anchorPoint = Vec2::ANCHOR_BOTTOM_LEFT; }

Layout* Layout::create() {
    auto* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

Widget* Layout::createCloneInstance() const { return Layout::create(); }

void Layout::copySpecialProperties(const Widget* model) {
    const auto* panel = dynamic_cast<const Layout*>(model);
    // A model that is not a panel has nothing to copy here, and the new panel keeps its defaults.
    if (!panel) return;
    setBackGroundColorType(panel->_backGroundColorType);
    setBackGroundColor(panel->_backGroundColor);
    setBackGroundColorOpacity(panel->_backGroundColorOpacity);
    setBackGroundImage(panel->_backGroundImageFile, panel->_backGroundImageType);
    setClippingEnabled(panel->_clippingEnabled);
    setLayoutType(panel->_layoutType);
}

void Layout::addChild(Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    if (_layoutType == Type::RELATIVE) requestDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    if (_layoutType == Type::RELATIVE) requestDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    if (_layoutType == Type::RELATIVE) requestDoLayout();
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    _backGroundImageFile = name;
    _backGroundImageType = type;
    // The result replaces the old picture even when it is null, so a failed load also clears the
    // background. A new picture is fitted at once because onSizeChanged runs only for later size
    // changes.
    _backGroundImage = loadPicture(name, type);
    if (_backGroundImage) fitFace(_backGroundImage.get(), Rect(Vec2::ZERO, _contentSize));
}

void Layout::setLayoutType(Type type) {
    _layoutType = type;
    // Switching to ABSOLUTE moves nothing: children stay where the last relative pass put them.
    requestDoLayout();
}

void Layout::onSizeChanged() {
    if (_backGroundImage) fitFace(_backGroundImage.get(), Rect(Vec2::ZERO, _contentSize));
    requestDoLayout();
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                   const Color3B& parentColor) {
    if (!_clippingEnabled || !_visible) {
        Widget::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    // The clip rectangle is in the panel's own space, so it is pushed with the panel's full
    // transform. It surrounds the whole visit, so the panel's own background is clipped too. The
    // push and the pop must stay paired.
    renderer->pushClipRect(Rect(Vec2::ZERO, _contentSize), getNodeToParentTransform().then(parentTransform));
    Widget::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer->popClipRect();
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform) {
    if (_backGroundImage) drawFace(_backGroundImage.get(), renderer, transform);
    if (_backGroundColorType == BackGroundColorType::SOLID) {
        const Color3B& tint = getVisitColor();
        // The products are computed as int before the division, so they cannot overflow a byte. A
        // channel of 200 under a tint of 128 gives 200 * 128 / 255 = 100.
        const Color4B color(static_cast<uint8_t>(_backGroundColor.r * tint.r / 255),
                            static_cast<uint8_t>(_backGroundColor.g * tint.g / 255),
                            static_cast<uint8_t>(_backGroundColor.b * tint.b / 255),
                            static_cast<uint8_t>(_backGroundColorOpacity * getVisitOpacity() / 255));
        if (color.a > 0) renderer->drawSolidRect(Rect(Vec2::ZERO, _contentSize), color, transform);
    }
}

void Layout::requestDoLayout() {
    if (_layoutType != Type::RELATIVE) return;
    for (Node* child : _children) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->getLayoutParameter() && !isProtectedChild(child)) placeChild(widget);
    }
}

void Layout::placeChild(Widget* child) const {
    using Align = LayoutParameter::Align;
    const LayoutParameter& parameter = *child->getLayoutParameter();
    const Margin& m = parameter.margin;
    // Size is taken after scaling, and fabs keeps it positive for a mirrored child. Rotation plays
    // no part.
    const float w = child->getContentSize().width * std::fabs(child->getScaleX());
    const float h = child->getContentSize().height * std::fabs(child->getScaleY());
    const Vec2 anchor = child->getAnchorPoint();

    float left = 0;
    switch (parameter.align) {
        case Align::TopLeft:
        case Align::CentreLeft:
        case Align::BottomLeft:
            left = m.left;
            break;
        case Align::TopCentre:
        case Align::Centre:
        case Align::BottomCentre:
            // Opposite margins pull against each other: a 100 wide child in a 400 wide panel with
            // left 30 and right 10 starts at 150 + 30 - 10 = 170.
            left = (_contentSize.width - w) / 2 + m.left - m.right;
            break;
        case Align::TopRight:
        case Align::CentreRight:
        case Align::BottomRight:
            left = _contentSize.width - m.right - w;
            break;
    }
    float bottom = 0;
    switch (parameter.align) {
        case Align::TopLeft:
        case Align::TopCentre:
        case Align::TopRight:
            bottom = _contentSize.height - m.top - h;
            break;
        case Align::CentreLeft:
        case Align::Centre:
        case Align::CentreRight:
            bottom = (_contentSize.height - h) / 2 + m.bottom - m.top;
            break;
        case Align::BottomLeft:
        case Align::BottomCentre:
        case Align::BottomRight:
            bottom = m.bottom;
            break;
    }
    // A position names the anchor point, not the corner. In a 400 by 300 panel, a 100 by 50 child
    // aligned TopRight with top 20 and right 10 has left 290 and bottom 230; with its anchor in
    // the middle it goes to (340, 255).
    child->setPosition(Vec2(left + anchor.x * w, bottom + anchor.y * h));
}

}  // namespace engine::ui
