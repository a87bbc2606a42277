// Stencil clipping.
#include "engine/scene/ClippingNode.h"

#include "engine/scene/Renderer.h"

namespace engine {

// Limits a node's children to the shape of a stencil node that it retains separately from them.
// The stencil gets its life-cycle calls forwarded by hand, and setStencil brings a new one into
// step with a node that is already running. Each visit draws the stencil first, then the content,
// and closes with endClipping.
ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // Retained before the old stencil is released, in case the old one holds the last reference to
    // the new one.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (_stencil->isRunning()) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!_visible) return;
    if (!_stencil || !_stencil->isVisible()) {
        // No stencil means an empty area: nothing lies inside it and everything lies outside.
        if (_inverted) Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    const AffineTransform transform = getNodeToParentTransform().then(parentTransform);
    renderer->beginStencil(_alphaThreshold);
    // The stencil needs this node's full transform, while Node::visit below takes the parent's.
    // Full opacity and white keep the node's own fading and tint out of the mask.
    _stencil->visit(renderer, transform, 255, Color3B::WHITE);
    renderer->beginClippedContent(_inverted);
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer->endClipping();
}

}  // namespace engine
