// A layout widget that shows a particle effect named in the layout ("PlistFile").
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class ParticleSystem;
}

class CustomParticleWidget : public engine::ui::Widget {
public:
    static CustomParticleWidget* create();
    static engine::ui::Widget* createInstance();

    // Replaces the effect with the one of the property-list file.
    void setParticlePlist(const std::string& path);
    const std::string& getParticlePlist() const { return particlePlist; }
    void setParticlePosition(const engine::Vec2& point);
    const engine::Vec2& getParticlePosition() const { return particlePosition; }
    void playParticle();
    void stopParticle();
    engine::ParticleSystem* getParticle() const { return particle; }

protected:
    CustomParticleWidget() = default;
    engine::ui::Widget* createCloneInstance() const override;
    void copySpecialProperties(const engine::ui::Widget* model) override;

private:
    engine::ParticleSystem* particle = nullptr;  // a protected child
    std::string particlePlist;
    engine::Vec2 particlePosition;
};
