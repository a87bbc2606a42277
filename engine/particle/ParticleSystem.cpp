// The particle emitter: emission, the two motion modes, property-list settings and quad drawing.
#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/particle/ParticleRandom.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// Runs a particle emitter from its settings to the triangles it draws. Settings come from a
// property list or from the caller, and setTotalParticles sizes the particle, vertex and index
// arrays to match. Each update emits, ages and moves particles, and draw turns the live ones into
// quads. The live particles are the first _particleCount slots of _particles; emission, removal
// and drawing all rely on that. While the system is hidden, the per-frame update gives way to a
// slow callback, which hands back once the system is shown.
constexpr float kPi = 3.14159265358979f;
// Slack in seconds for sums of time steps: ten additions of 0.1 in double come out just under 1,
// and would miss a limit of 1 by a whole step.
constexpr double kTimeTolerance = 1e-6;
// How often a hidden system looks whether it is shown again.
constexpr float kHiddenLook = 0.25f;
// Names the slow callback; scheduling it, checking for it and cancelling it must all use this same
// key.
const char* const kHiddenKey = "ParticleSystem::hidden";
// The property-list blend factor that makes a glow: the destination added at full weight.
constexpr int kBlendFactorOne = 1;

float toRadians(float degrees) { return degrees * kPi / 180; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Reads the settings of a particle property list, noting the first key that is not a number.
class SettingsReader {
public:
    explicit SettingsReader(const PropertyList& plist) : _plist(plist) {}

    // A value that is no number a float can hold (NaN, infinities, 1e39) counts as no number.
    float number(const char* key, float fallback = 0) {
        const PropertyList* value = _plist.find(key);
        // A missing key is not an error; only a value that is present but unreadable is noted as
        // bad.
        if (!value) return fallback;
        std::optional<double> d;
        if (value->getType() == PropertyList::Type::Number || value->getType() == PropertyList::Type::Boolean) {
            d = value->asNumber();
        } else if (value->getType() == PropertyList::Type::String) {
            const std::string text = value->asString();
            char* end = nullptr;
            const double parsed = std::strtod(text.c_str(), &end);
            // The number must take up the whole text: "12px" stops at the p and is refused, as is
            // an empty text.
            if (!text.empty() && end && *end == '\0') d = parsed;
        }
        // The range is checked before the cast, because converting a double too large for a float
        // is undefined.
        if (d && std::isfinite(*d) && std::fabs(*d) <= std::numeric_limits<float>::max()) return static_cast<float>(*d);
        if (_badKey.empty()) _badKey = key;
        return fallback;
    }
    Color4F color(const char* prefix) {
        const std::string p(prefix);
        return Color4F(number((p + "Red").c_str()), number((p + "Green").c_str()), number((p + "Blue").c_str()),
                       number((p + "Alpha").c_str()));
    }
    bool has(const char* key) const { return _plist.find(key) != nullptr; }
    std::string text(const char* key) const { return _plist.getString(key); }
    const std::string& badKey() const { return _badKey; }

private:
    // Only a reference, so the property list must outlive the reader.
    const PropertyList& _plist;
    std::string _badKey;
};

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::optional<PropertyList> plist = PropertyList::load(plistFile);
    if (!plist) return nullptr;
    auto* system = new ParticleSystem();
    if (!system->initWithPropertyList(*plist, plistFile)) {
        // Not yet autoreleased at this point, so it is deleted directly.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    system->initWithTotalParticles(count);
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    return true;
}

bool ParticleSystem::initWithPropertyList(const PropertyList& plist, const std::string& plistFile) {
    if (!plist.isDictionary()) {
        log("%s: a particle property list must hold a dictionary", plistFile.c_str());
        return false;
    }
    SettingsReader in(plist);
    const float maxParticles = in.number("maxParticles");
    // Clamped while still a float, since converting something like 1e30 to int is undefined.
    // setTotalParticles then cuts the count to kMaxParticles.
    if (!initWithTotalParticles(static_cast<int>(std::clamp(maxParticles, 0.0f, 1e9f)))) return false;
    _duration = in.number("duration", kDurationInfinity);
    // Only 1 selects the radius mode; a missing key or another number gives gravity.
    _mode = in.number("emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    const float positionType = in.number("positionType");
    _positionType = positionType == 1   ? PositionType::Relative
                    : positionType == 2 ? PositionType::Grouped
                                        : PositionType::Free;
    _life = in.number("particleLifespan");
    _lifeVar = in.number("particleLifespanVariance");
    _angle = in.number("angle");
    _angleVar = in.number("angleVariance");
    _startSize = in.number("startParticleSize");
    _startSizeVar = in.number("startParticleSizeVariance");
    _endSize = in.number("finishParticleSize");
    _endSizeVar = in.number("finishParticleSizeVariance");
    _startSpin = in.number("rotationStart");
    _startSpinVar = in.number("rotationStartVariance");
    _endSpin = in.number("rotationEnd");
    _endSpinVar = in.number("rotationEndVariance");
    _startColor = in.color("startColor");
    _startColorVar = in.color("startColorVariance");
    _endColor = in.color("finishColor");
    _endColorVar = in.color("finishColorVariance");
    _posVar = Vec2(in.number("sourcePositionVariancex"), in.number("sourcePositionVariancey"));
    _gravity = Vec2(in.number("gravityx"), in.number("gravityy"));
    _speed = in.number("speed");
    _speedVar = in.number("speedVariance");
    _radialAccel = in.number("radialAcceleration");
    _radialAccelVar = in.number("radialAccelVariance");
    _tangentialAccel = in.number("tangentialAcceleration");
    _tangentialAccelVar = in.number("tangentialAccelVariance");
    // Particles travel from maxRadius to minRadius over their life, so the "max" keys are the
    // start and the "min" keys the end.
    _startRadius = in.number("maxRadius");
    _startRadiusVar = in.number("maxRadiusVariance");
    _endRadius = in.number("minRadius");
    _endRadiusVar = in.number("minRadiusVariance");
    _rotatePerSecond = in.number("rotatePerSecond");
    _rotatePerSecondVar = in.number("rotatePerSecondVariance");
    // Without a rate of its own, a system emits its whole count over one life.
    _emissionRate = in.has("emissionRate") ? in.number("emissionRate") : (_life > 0 ? _totalParticles / _life : 0);
    // Compared without a conversion to int, which a factor like 1e30 would overflow.
    _blendAdditive = std::trunc(in.number("blendFuncDestination")) == kBlendFactorOne;
    // One check covers all the numbers read above, as the reader remembers the first bad key. It
    // comes before the texture, so a refused list loads no picture.
    if (!in.badKey().empty()) {
        log("%s: the value of \"%s\" is not a number", plistFile.c_str(), in.badKey().c_str());
        return false;
    }
    if (maxParticles > kMaxParticles) {
        log("%s: maxParticles %g is more than %d; cut to %d", plistFile.c_str(), maxParticles, kMaxParticles,
            kMaxParticles);
    }
    // The picture beside the property list, else the asset of that name.
    const std::string textureName = in.text("textureFileName");
    if (!textureName.empty()) {
        const std::string beside = FileUtils::directoryOf(plistFile) + textureName;
        const FileUtils& files = FileUtils::getInstance();
        setTexture(TextureCache::getInstance()->addImage(files.isFileExist(beside) ? beside : textureName));
    }
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::clamp(count, 0, kMaxParticles);
    // A smaller count drops the live particles beyond the new end, so that _particleCount never
    // points past the arrays.
    _particleCount = std::min(_particleCount, _totalParticles);
    _particles.resize(static_cast<size_t>(_totalParticles));
    _vertices.resize(static_cast<size_t>(_totalParticles) * 4);
    _indices.resize(static_cast<size_t>(_totalParticles) * 6);
    // Each quad is two triangles sharing a diagonal: particle 1 owns vertices 4 to 7 and gets 4,
    // 5, 6 and 4, 6, 7. The indices never change with movement, so they are built here once. Being
    // 16 bits wide, they can number 65536 vertices, so kMaxParticles must not exceed 16384.
    for (size_t i = 0; i < static_cast<size_t>(_totalParticles); ++i) {
        const auto first = static_cast<uint16_t>(i * 4);
        const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)};
        std::copy(quad, quad + 6, _indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
    }
}

void ParticleSystem::setTexture(Texture2D* texture) { _texture = texture; }

void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Forgetting the count is enough to drop the live particles; addParticle overwrites their
    // slots. The random generator is not reseeded, so a restarted effect goes on from where its
    // numbers were.
    _particleCount = 0;
}

// Takes one number from the shared generator, so the order in which systems are made decides the
// seed of each.
ParticleSystem::ParticleSystem() : _random(ParticleRandom::getInstance().forNewSystem()) {}

Color4F ParticleSystem::randomColor(const Color4F& base, const Color4F& variance) {
    // Clamped after the variance is added: 0.9 with a variance of 0.3 and a draw of 0.5 gives
    // 1.05, kept as 1.
    return Color4F(clamp01(base.r + variance.r * random11()), clamp01(base.g + variance.g * random11()),
                   clamp01(base.b + variance.b * random11()), clamp01(base.a + variance.a * random11()));
}

// Ends emission only. Particles already alive go on moving in update until their own time runs
// out.
void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0;
}

bool ParticleSystem::isShown() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Stands in for a step of update while nothing is seen: the particles are dropped but the duration
// runs on, so a finite system can end while hidden. With no particles left to wait for, a stopped
// system that removes itself does so at once.
void ParticleSystem::restHidden(double dt) {
    _particleCount = 0;
    _emitCounter = 0;
    if (_active) {
        _elapsed += dt;
        if (_duration != kDurationInfinity && _elapsed + kTimeTolerance >= _duration) stopSystem();
    }
    if (!_active && _autoRemoveOnFinish) {
        unscheduleAllCallbacks();
        removeFromParent();
    }
}

void ParticleSystem::lookInWhileHidden(float dt) {
    if (!isShown()) {
        restHidden(dt);
        return;
    }
    // The reverse of the switch made in update: the slow callback goes and the per-frame update
    // returns.
    unschedule(kHiddenKey);
    scheduleUpdate();
    Director::getInstance()->getScheduler()->setLooksOnly(Scheduler::kUpdateKey, this);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    // Particles are looks: their own random generator, no event of the game waits on them.
    Director::getInstance()->getScheduler()->setLooksOnly(Scheduler::kUpdateKey, this);
}

// The caller must make sure a slot is free. The slot may hold a dead particle's values, so
// everything the current mode reads is set again here.
void ParticleSystem::addParticle(const Vec2& origin) {
    Particle& p = _particles[static_cast<size_t>(_particleCount++)];
    p.timeToLive = std::max(0.0f, _life + _lifeVar * random11());
    p.pos = Vec2(_posVar.x * random11(), _posVar.y * random11());
    p.startPos = origin;
    const float life = p.timeToLive;
    // A particle born dead never changes; it is dropped in this same step.
    auto perSecond = [life](float delta) { return life > 0 ? delta / life : 0.0f; };

    p.color = randomColor(_startColor, _startColorVar);
    const Color4F end = randomColor(_endColor, _endColorVar);
    // Changes are stored per second: an alpha going from 1 to 0 over a life of 2 seconds gets
    // -0.5.
    p.deltaColor = Color4F(perSecond(end.r - p.color.r), perSecond(end.g - p.color.g), perSecond(end.b - p.color.b),
                           perSecond(end.a - p.color.a));
    p.size = std::max(0.0f, _startSize + _startSizeVar * random11());
    // This end size is a marker, not a length, so it is tested before any variance is added; the
    // particle then keeps its first size.
    if (_endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        p.deltaSize = perSecond(std::max(0.0f, _endSize + _endSizeVar * random11()) - p.size);
    }
    p.rotation = _startSpin + _startSpinVar * random11();
    p.deltaRotation = perSecond(_endSpin + _endSpinVar * random11() - p.rotation);

    const float angle = toRadians(_angle + _angleVar * random11());
    if (_mode == Mode::Gravity) {
        const float speed = _speed + _speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = _radialAccel + _radialAccelVar * random11();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * random11();
    } else {
        p.radius = _startRadius + _startRadiusVar * random11();
        // The same kind of marker for the radius. Otherwise, going from 100 to 0 in 2 seconds
        // gives -50 per second.
        p.deltaRadius = _endRadius == kStartRadiusEqualToEndRadius
                            ? 0
                            : perSecond(_endRadius + _endRadiusVar * random11() - p.radius);
        p.angle = angle;
        // Holds radians per second despite its name, because update adds it straight to an angle
        // in radians.
        p.degreesPerSecond = toRadians(_rotatePerSecond + _rotatePerSecondVar * random11());
    }
}

void ParticleSystem::update(float dt) {
    // Nobody sees a system that is hidden or under a hidden parent: it keeps its clock but makes
    // and moves no particles (those it had go), looks in a few times a second instead of every frame,
    // and fills again once it is shown.
    if (!isShown()) {
        restHidden(dt);
        // restHidden may have just taken the node out of its parent, and then no slow callback is
        // set up.
        if (getParent() && !Director::getInstance()->getScheduler()->isScheduled(kHiddenKey, this)) {
            unscheduleUpdate();
            schedule([this](float step) { lookInWhileHidden(step); }, kHiddenLook, kHiddenKey);
            Director::getInstance()->getScheduler()->setLooksOnly(kHiddenKey, this);
        }
        return;
    }
    if (_active) {
        if (_emissionRate > 0 && _particleCount < _totalParticles) {
            // Where a new particle starts, in the space its position type keeps it in.
            Vec2 origin;
            // A Grouped system leaves the origin as it is, since its particles move along with the
            // node.
            if (_positionType == PositionType::Free) {
                origin = convertToWorldSpace(Vec2::ZERO);
            } else if (_positionType == PositionType::Relative) {
                origin = getNodeToParentTransform().apply(Vec2::ZERO);
            }
            // Time left over is carried to the next step: at 40 particles a second the interval is
            // 0.025, so a step of 0.06 emits two and keeps 0.01.
            const double interval = 1.0 / _emissionRate;
            _emitCounter += dt;
            while (_particleCount < _totalParticles && _emitCounter + kTimeTolerance >= interval) {
                addParticle(origin);
                _emitCounter -= interval;
            }
            // A full system does not save up emissions for later.
            if (_particleCount >= _totalParticles) _emitCounter = std::min(_emitCounter, interval);
        }
        // Counted after emission, so the step that reaches the duration still emits its share.
        _elapsed += dt;
        if (_duration != kDurationInfinity && _elapsed + kTimeTolerance >= _duration) stopSystem();
    }

    // The index moves on only past a survivor. After a removal the same slot holds another
    // particle, which must get its own step too. Particles emitted above also age by the full step
    // here.
    for (int i = 0; i < _particleCount;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last live particle takes the place of the dead one.
            p = _particles[static_cast<size_t>(--_particleCount)];
            continue;
        }
        if (_mode == Mode::Gravity) {
            Vec2 radial;
            const float length = p.pos.length();
            // At the exact centre there is no direction outward, so the radial and tangential
            // pulls are zero there and a division by zero is avoided.
            if (length > 0) radial = p.pos / length;
            // The outward direction turned a quarter: (1, 0) becomes (0, 1).
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            // The velocity changes first and the new one moves the particle; swapping the two
            // lines would alter every path.
            p.dir += (radial * p.radialAccel + tangential + _gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The particle sits opposite its angle: angle 0 with radius 10 gives (-10, 0). The
            // position is replaced outright, so the source position variance has no effect in this
            // mode.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits for the last particle to die, so a stopped effect fades out before its node leaves the
    // tree.
    if (!_active && _particleCount == 0 && _autoRemoveOnFinish) {
        unscheduleUpdate();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!_texture || _particleCount == 0 || _visitOpacity == 0) return;
    // Maps a particle's reference point into this node's space.
    AffineTransform toLocal;
    // Start points of Free particles are in world space. Taking them back through the node's
    // current transform keeps them in place when the node moves on. Only the start point is
    // mapped; the offset p.pos is added in the node's own space.
    if (_positionType == PositionType::Free) {
        toLocal = getWorldToNodeTransform();
    } else if (_positionType == PositionType::Relative) {
        toLocal = getParentToNodeTransform();
    }
    const float tintR = _visitColor.r / 255.0f;
    const float tintG = _visitColor.g / 255.0f;
    const float tintB = _visitColor.b / 255.0f;
    const float tintA = _visitOpacity / 255.0f;
    static const Vec2 kCorners[4] = {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
    // Texture coordinates run from the picture's top left.
    static const Vec2 kTexCoords[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    for (size_t i = 0; i < static_cast<size_t>(_particleCount); ++i) {
        const Particle& p = _particles[i];
        const Vec2 centre = toLocal.apply(p.startPos) + p.pos;
        const float half = p.size / 2;
        // Spin is clockwise, like node rotation.
        const float radians = -toRadians(p.rotation);
        // The half size is folded into the sine and cosine, so corners of plus or minus 1 land on
        // the edge: size 10 without rotation gives c = 5 and s = 0, and the first corner lies 5
        // left of and 5 below the centre.
        const float c = std::cos(radians) * half;
        const float s = std::sin(radians) * half;
        // Clamped before tinting: a red of 1.2 under a tint of 0.5 gives 0.5, not 0.6.
        const Color4B color = Color4F(clamp01(p.color.r) * tintR, clamp01(p.color.g) * tintG,
                                      clamp01(p.color.b) * tintB, clamp01(p.color.a) * tintA)
                                  .toColor4B();
        for (size_t k = 0; k < 4; ++k) {
            Vertex& v = _vertices[i * 4 + k];
            const Vec2& corner = kCorners[k];
            v.position = Vec2(centre.x + corner.x * c - corner.y * s, centre.y + corner.x * s + corner.y * c);
            v.color = color;
            v.texCoord = kTexCoords[k];
        }
    }
    // The whole system goes out in one call. Only the live part of the arrays is passed, and it
    // matches the index order laid down in setTotalParticles.
    renderer->drawTriangles(_vertices.data(), static_cast<size_t>(_particleCount) * 4, _indices.data(),
                            static_cast<size_t>(_particleCount) * 6, _texture.get(), transform,
                            _blendAdditive ? BlendMode::Additive : BlendMode::Normal);
}

}  // namespace engine
