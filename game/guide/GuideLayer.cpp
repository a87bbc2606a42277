// The tutorial's touch-filtering shade.
#include "game/guide/GuideLayer.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "game/data/LevelManage.h"
#include "game/guide/GuideManage.h"

using engine::Rect;
using engine::Vec2;

namespace {
// The plain colour layer and the clipping node both carry this tag, so one removeChildByTag takes
// away whichever is shown.
constexpr int kDimmingTag = 10;
constexpr const char* kReadyKey = "GuideLayer::touchReady";
constexpr float kReadyDelay = 0.5f;
}  // namespace

GuideLayer* GuideLayer::create() {
    auto* layer = new GuideLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GuideLayer::init() {
    if (!Layer::init()) return false;
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // Scene graph priority follows the drawing order, so the layer must be drawn above the game to
    // be asked about a touch first.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

engine::Color4B GuideLayer::shadeColor(uint8_t alpha) {
    // Level 1 overrides the alpha passed in: 180 becomes 100.
    if (LevelManage::getInstance()->getLevel() == 1) alpha = 100;
    return engine::Color4B(0, 0, 0, alpha);
}

engine::Node* GuideLayer::getDimming() const { return getChildByTag(kDimmingTag); }

// Adds a dimming node without removing the old one, so the caller clears that first, as setGuide
// does.
void GuideLayer::dimAllBut(engine::Node* stencil, uint8_t alpha) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* colour = engine::LayerColor::create(shadeColor(alpha), win.width, win.height);
    if (!stencil) {
        addChild(colour, 0, kDimmingTag);
        return;
    }
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    // A clipping node normally shows its content inside the stencil. Inverted, it shows the colour
    // outside it, which leaves the window clear.
    clip->setInverted(true);
    clip->addChild(colour);
    addChild(clip, 0, kDimmingTag);
}

void GuideLayer::setGuide(const Rect& hole) {
    removeChildByTag(kDimmingTag);
    if (hole.size.width <= 0 || hole.size.height <= 0) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The whole screen needs its own case: as a stencil it would cut all of the colour away and
    // dim nothing.
    if (hole == Rect(0, 0, win.width, win.height)) {
        dimAllBut(nullptr, 180);
        return;
    }
    engine::DrawNode* stencil = engine::DrawNode::create();
    const float w = hole.size.width, h = hole.size.height;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(0, h), Vec2(w, h), Vec2(w, 0)};
    stencil->drawSolidPoly(corners, 4, engine::Color4F(1, 1, 1, 1));
    // The shape is drawn from (0, 0) and then moved to the hole's corner. With the layer unscaled
    // at the screen's origin, a 200 by 100 hole at (50, 60) clears x 50 to 250 and y 60 to 160.
    stencil->setPosition(convertToNodeSpace(hole.origin));
    dimAllBut(stencil, 180);
}

void GuideLayer::setGuide(engine::Node* stencil) {
    removeChildByTag(kDimmingTag);
    if (!stencil) return;
    // Windows of several shapes always take the usual shade, the first level included.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 180), win.width, win.height));
    addChild(clip, 0, kDimmingTag);
}

void GuideLayer::setTouchRect(const Rect& r) {
    touchRect = r;
    // Cleared even when the same rectangle is set again, so each call starts the wait anew.
    touchReady = false;
    scheduleOnce([this](float) { touchReady = true; }, kReadyDelay, kReadyKey);
}

bool GuideLayer::passes(const Vec2& point) const {
    // An empty window lets nothing through, not even a touch on its corner.
    const bool window = touchRect.size.width > 0 && touchRect.size.height > 0;
    return touchReady && window && touchRect.containsPoint(point);
}

// True claims the touch: it is swallowed, and its end comes to onTouchEnded. A touch in the window
// is refused here, so it goes on to the game and does not advance the guide from this layer.
bool GuideLayer::onTouchBegan(engine::Touch* touch, engine::Event*) { return !passes(touch->getLocation()); }

void GuideLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    // Readiness is checked when the finger lifts, so a touch that began during the wait but ends
    // after it still counts.
    if (!touchReady) return;
    // Ending the guide takes this layer off the screen: it stays alive until the frame is over.
    retain();
    autorelease();
    GuideManage* guide = GuideManage::getInstance();
    if (removeOnTouch) guide->clear();
    // This member is read after clear may have removed the layer, which works only because of the
    // retain above.
    if (nextOnTouch) guide->nextGuide();
}
