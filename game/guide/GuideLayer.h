// The tutorial's shade: it dims the screen except a window on what a step explains, and lets a
// touch reach the game only inside its touch window. A tap elsewhere may advance or end the guide.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class GuideLayer : public engine::Layer {
public:
    static GuideLayer* create();
    bool init() override;

    // Dims the screen except `hole`, in screen coordinates. An empty hole dims nothing (the layer
    // only filters touches); the whole screen dims everything.
    void setGuide(const engine::Rect& hole);
    // Dims the screen except what `stencil` draws (windows of several shapes).
    void setGuide(engine::Node* stencil);
    // Touches inside `r` (screen coordinates) reach the game. For half a second after a change no
    // touch gets through and none advances the guide, so that the tap that ended one step does not
    // also end the next.
    void setTouchRect(const engine::Rect& r);
    void setTouchRemove() { removeOnTouch = true; }
    void setTouchNext() { nextOnTouch = true; }

    const engine::Rect& getTouchRect() const { return touchRect; }
    bool isTouchReady() const { return touchReady; }
    bool getTouchRemove() const { return removeOnTouch; }
    bool getTouchNext() const { return nextOnTouch; }
    // The dimming node now shown (a colour layer, or a clipping node holding one), or null.
    engine::Node* getDimming() const;
    // Whether a touch at `point` would reach the game.
    bool passes(const engine::Vec2& point) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

private:
    GuideLayer() = default;
    // The dimming colour: lighter on the very first level.
    static engine::Color4B shadeColor(uint8_t alpha);
    void dimAllBut(engine::Node* stencil, uint8_t alpha);

    engine::Rect touchRect;
    bool touchReady = true;
    bool removeOnTouch = false;
    bool nextOnTouch = false;
};
