// A scene that hands over from the running scene to a new one over a given time.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    double getDuration() const { return _duration; }
    double getElapsed() const { return _elapsed; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    // The director's side: begin with the old scene, advance by one frame (true once the time is
    // up), finish by letting the old scene go.
    void begin(Scene* outScene);
    bool advance(double dt);
    void finish();

    // The new scene enters the stage as the transition starts.
    void onEnter() override;

protected:
    TransitionScene() = default;
    bool initWithDuration(double duration, Scene* inScene);

    Scene* _inScene = nullptr;   // retained
    Scene* _outScene = nullptr;  // retained
    double _duration = 0;
    double _elapsed = 0;
};

// Fades the old scene out to a colour (black by default), then the new one in.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(double duration, Scene* scene);
    static TransitionFade* create(double duration, Scene* scene, const Color3B& color);

    const Color3B& getFadeColor() const { return _fadeColor; }
    // The cover's opacity now: rising to full at half time, then falling away.
    uint8_t getCoverOpacity() const;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    TransitionFade() = default;
    Color3B _fadeColor = Color3B::BLACK;
};

}  // namespace engine
