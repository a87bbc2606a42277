// Shows its children only inside the area its stencil node draws, or (inverted) only outside it.
// The stencil is a node of its own, drawn in this node's space and never shown; its whole tree
// counts, whatever its colours. It works the same inside a render texture.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    // Without a stencil (or with a hidden one) nothing shows, or everything when inverted.
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }
    // Textured stencil pieces count only where their alpha is above this (0..1); 1 counts the
    // whole piece.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

protected:
    ClippingNode() = default;

    Node* _stencil = nullptr;  // retained
    bool _inverted = false;
    float _alphaThreshold = 1;
};

}  // namespace engine
