// Scene transitions.
#include "engine/scene/TransitionScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Renderer.h"

namespace engine {

// Hands the stage from one scene to another through begin, onEnter, advance and finish, in that
// order. Both scenes are raw pointers with a reference held here, given back in finish or on
// destruction. The fade reads the shared elapsed time to pick the scene to draw and the strength
// of the cover over it.
TransitionScene::~TransitionScene() {
    if (_inScene) _inScene->release();
    if (_outScene) _outScene->release();
}

bool TransitionScene::initWithDuration(double duration, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    _duration = std::max(0.0, duration);
    _inScene = inScene;
    _inScene->retain();
    return true;
}

float TransitionScene::getProgress() const {
    // A transition without length is complete at once, which also avoids dividing by zero.
    if (_duration <= 0) return 1;
    return static_cast<float>(std::clamp(_elapsed / _duration, 0.0, 1.0));
}

void TransitionScene::begin(Scene* outScene) {
    // Retaining before releasing keeps the scene alive when the same one is passed again.
    if (outScene) outScene->retain();
    if (_outScene) _outScene->release();
    _outScene = outScene;
    _elapsed = 0;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (_outScene) _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

bool TransitionScene::advance(double dt) {
    _elapsed += dt;
    // The tolerance ends the transition on the intended frame when the summed frame times fall
    // just short through rounding.
    return _elapsed + Scheduler::kTimeTolerance >= _duration;
}

void TransitionScene::finish() {
    if (_outScene) {
        Scene* out = _outScene;
        // The member is cleared before the callbacks run, so neither a second finish nor the
        // destructor releases the scene again.
        _outScene = nullptr;
        out->onExit();
        out->cleanup();
        out->release();
    }
}

TransitionFade* TransitionFade::create(double duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(double duration, Scene* scene, const Color3B& color) {
    auto* t = new TransitionFade();
    if (t->initWithDuration(duration, scene)) {
        t->_fadeColor = color;
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

uint8_t TransitionFade::getCoverOpacity() const {
    const float p = getProgress();
    // Progress 0.25 and 0.75 both give 0.5, which rounds to an opacity of 128; progress 0.5 gives
    // the full 255.
    const float a = p < 0.5f ? p * 2 : (1 - p) * 2;
    return static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
}

void TransitionFade::visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                           const Color3B& parentColor) {
    // The scenes swap at half time, exactly when the cover is opaque, so the cut is hidden.
    Scene* shown = getProgress() < 0.5f ? _outScene : _inScene;
    if (shown) shown->visit(renderer, parentTransform, parentOpacity, parentColor);
    const uint8_t cover = getCoverOpacity();
    if (cover == 0) return;
    renderer->drawSolidRect(Rect(Vec2::ZERO, Director::getInstance()->getWinSize()), Color4B(_fadeColor, cover),
                            parentTransform);
}

}  // namespace engine
