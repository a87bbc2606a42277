// A solid colour rectangle, the window's size unless given one. It takes no touches by itself.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
