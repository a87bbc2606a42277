// A solid colour rectangle layer.
#include "engine/scene/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/scene/Renderer.h"

namespace engine {

// Draws one solid rectangle over the node's content size. The create overloads fill in a
// transparent colour or the window size and end in initWithColor; the colour then lives in the
// node's own colour and opacity, so draw uses the values visit has combined with the parent's.
LayerColor* LayerColor::create() { return create(Color4B::TRANSPARENT_BLACK); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window's size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    // Zero opacity skips the draw, except that a stencil still gets the rectangle.
    if (_visitOpacity == 0 && !renderer->isDrawingStencil()) return;
    renderer->drawSolidRect(Rect(Vec2::ZERO, _contentSize), Color4B(_visitColor, _visitOpacity), transform);
}

}  // namespace engine
