// The particle widget of layouts.
#include "game/widgets/CustomParticleWidget.h"

#include "engine/particle/ParticleSystem.h"

// Wraps a particle system loaded from a path as a widget, so that it can be created and cloned
// like other widgets. The path and position are kept beside the particle node, because a clone
// loads its own system from them.
CustomParticleWidget* CustomParticleWidget::create() {
    auto* widget = new CustomParticleWidget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

engine::ui::Widget* CustomParticleWidget::createInstance() { return create(); }

engine::ui::Widget* CustomParticleWidget::createCloneInstance() const { return create(); }

void CustomParticleWidget::copySpecialProperties(const engine::ui::Widget* model) {
    auto* other = dynamic_cast<const CustomParticleWidget*>(model);
    if (!other || other->particlePlist.empty()) return;
    setParticlePlist(other->particlePlist);
    // Has to follow setParticlePlist, which puts the position back to zero.
    setParticlePosition(other->particlePosition);
}

void CustomParticleWidget::setParticlePlist(const std::string& path) {
    if (particle) {
        removeProtectedChild(particle);
        particle = nullptr;
    }
    particle = engine::ParticleSystem::create(path);
    if (particle) addProtectedChild(particle, getLocalZOrder() + 1);
    setParticlePosition(engine::Vec2::ZERO);
    // Kept even when no system could be created, so a copy of this widget tries the same path.
    particlePlist = path;
}

void CustomParticleWidget::setParticlePosition(const engine::Vec2& point) {
    particlePosition = point;
    if (particle) particle->setPosition(point);
}

void CustomParticleWidget::playParticle() {
    if (particle) particle->resetSystem();
}

void CustomParticleWidget::stopParticle() {
    if (particle) particle->stopSystem();
}
