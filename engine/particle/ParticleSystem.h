// A particle emitter drawn as textured quads: gravity or radius mode, every value with its variance.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/SmallBlocks.h"
#include "engine/particle/ParticleRandom.h"
#include "engine/scene/Node.h"
#include "engine/scene/Renderer.h"

namespace engine {

class PropertyList;
class Texture2D;

// Particles leave from the node's origin and are stepped by its per-frame update while it is on
// the stage. Variances spread a value evenly over value ± variance, drawn from the engine's own
// generator (ParticleRandom). Angles are in degrees, counter-clockwise from +x for the emission
// direction; spins are in degrees, clockwise like node rotation; colours are 0..1.
class ParticleSystem : public Node {
public:
    enum class Mode {
        Gravity,  // speed and direction, pulled by gravity and by radial and tangential accelerations
        Radius,   // circling the origin from a start radius to an end radius
    };
    enum class PositionType {
        Free,      // a particle stays where it was emitted in the scene: moving the emitter leaves a trail
        Relative,  // a particle moves with the emitter's parent, not with the emitter
        Grouped,   // a particle moves with the emitter
    };
    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEndSize = -1;
    static constexpr float kStartRadiusEqualToEndRadius = -1;
    // More than any effect needs; larger counts from a file or a record are cut to it.
    static constexpr int kMaxParticles = 10000;

    // From a property-list file (see docs/formats.md for the keys); null when it is missing (logged
    // once) or broken (logged with the line). Its texture comes through the texture cache.
    static ParticleSystem* create(const std::string& plistFile);
    // An emitter with room for `count` particles and every value zero, for code to configure.
    static ParticleSystem* createWithTotalParticles(int count);
    ~ParticleSystem() override;

    // One particle as it is stepped; positions are relative to where the particle was emitted.
    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // radius mode
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };

    // ---- running ----
    // Starts emitting again from the beginning of its duration; particles alive vanish.
    void resetSystem();
    // Stops emitting; particles alive live out their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return _particleCount >= _totalParticles; }
    int getParticleCount() const { return _particleCount; }
    // The live particles are the first getParticleCount() entries.
    const std::vector<Particle, SmallBlockAllocator<Particle>>& getParticles() const { return _particles; }
    // Removes the emitter from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // ---- emitter ----
    void setTotalParticles(int count);
    int getTotalParticles() const { return _totalParticles; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    Mode getEmitterMode() const { return _mode; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    // Seconds of emission; kDurationInfinity emits until stopped.
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    // Particles per second.
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    const Vec2& getPosVar() const { return _posVar; }

    // ---- every particle ----
    void setLife(float seconds) { _life = seconds; }
    float getLife() const { return _life; }
    void setLifeVar(float variance) { _lifeVar = variance; }
    float getLifeVar() const { return _lifeVar; }
    void setAngle(float degrees) { _angle = degrees; }
    float getAngle() const { return _angle; }
    void setAngleVar(float variance) { _angleVar = variance; }
    float getAngleVar() const { return _angleVar; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float variance) { _startSizeVar = variance; }
    float getStartSizeVar() const { return _startSizeVar; }
    // kStartSizeEqualToEndSize keeps every particle at its start size.
    void setEndSize(float size) { _endSize = size; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float variance) { _endSizeVar = variance; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setStartSpin(float degrees) { _startSpin = degrees; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float variance) { _startSpinVar = variance; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setEndSpin(float degrees) { _endSpin = degrees; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float variance) { _endSpinVar = variance; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& variance) { _startColorVar = variance; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& variance) { _endColorVar = variance; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    // ---- gravity mode ----
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getGravity() const { return _gravity; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float variance) { _speedVar = variance; }
    float getSpeedVar() const { return _speedVar; }
    // Away from the emission point (negative pulls towards it).
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float variance) { _radialAccelVar = variance; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    // Around the emission point, counter-clockwise.
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float variance) { _tangentialAccelVar = variance; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }

    // ---- radius mode ----
    void setStartRadius(float radius) { _startRadius = radius; }
    float getStartRadius() const { return _startRadius; }
    void setStartRadiusVar(float variance) { _startRadiusVar = variance; }
    float getStartRadiusVar() const { return _startRadiusVar; }
    // kStartRadiusEqualToEndRadius keeps every particle at its start radius.
    void setEndRadius(float radius) { _endRadius = radius; }
    float getEndRadius() const { return _endRadius; }
    void setEndRadiusVar(float variance) { _endRadiusVar = variance; }
    float getEndRadiusVar() const { return _endRadiusVar; }
    // Degrees per second around the origin.
    void setRotatePerSecond(float degrees) { _rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return _rotatePerSecond; }
    void setRotatePerSecondVar(float variance) { _rotatePerSecondVar = variance; }
    float getRotatePerSecondVar() const { return _rotatePerSecondVar; }

    // ---- look ----
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }
    // Additive blending (glows) instead of normal blending.
    void setBlendAdditive(bool additive) { _blendAdditive = additive; }
    bool isBlendAdditive() const { return _blendAdditive; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ParticleSystem();
    bool initWithTotalParticles(int count);
    bool initWithPropertyList(const PropertyList& plist, const std::string& plistFile);

private:
    void addParticle(const Vec2& origin);
    bool isShown() const;
    // Hidden: the clock runs on, with no particles.
    void restHidden(double dt);
    void lookInWhileHidden(float dt);
    float random11() { return _random.minusOneToOne(); }
    Color4F randomColor(const Color4F& base, const Color4F& variance);

    ParticleRandom _random;
    std::vector<Particle, SmallBlockAllocator<Particle>> _particles;
    int _particleCount = 0;
    int _totalParticles = 0;
    bool _active = true;
    bool _autoRemoveOnFinish = false;
    double _elapsed = 0;
    double _emitCounter = 0;

    Mode _mode = Mode::Gravity;
    PositionType _positionType = PositionType::Free;
    float _duration = kDurationInfinity;
    float _emissionRate = 0;
    Vec2 _posVar;
    float _life = 0;
    float _lifeVar = 0;
    float _angle = 0;
    float _angleVar = 0;
    float _startSize = 0;
    float _startSizeVar = 0;
    float _endSize = 0;
    float _endSizeVar = 0;
    float _startSpin = 0;
    float _startSpinVar = 0;
    float _endSpin = 0;
    float _endSpinVar = 0;
    Color4F _startColor = Color4F(0, 0, 0, 0);
    Color4F _startColorVar = Color4F(0, 0, 0, 0);
    Color4F _endColor = Color4F(0, 0, 0, 0);
    Color4F _endColorVar = Color4F(0, 0, 0, 0);

    Vec2 _gravity;
    float _speed = 0;
    float _speedVar = 0;
    float _radialAccel = 0;
    float _radialAccelVar = 0;
    float _tangentialAccel = 0;
    float _tangentialAccelVar = 0;

    float _startRadius = 0;
    float _startRadiusVar = 0;
    float _endRadius = 0;
    float _endRadiusVar = 0;
    float _rotatePerSecond = 0;
    float _rotatePerSecondVar = 0;

    RefPtr<Texture2D> _texture;
    bool _blendAdditive = false;
    // Filled when drawn; sized with the particle count so that drawing allocates nothing.
    std::vector<Vertex, SmallBlockAllocator<Vertex>> _vertices;
    std::vector<uint16_t, SmallBlockAllocator<uint16_t>> _indices;
};

}  // namespace engine
