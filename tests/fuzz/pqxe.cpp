// Fuzz target: the ".pqxe" particle record. A record read from the bytes makes an emitter that runs
// and draws for a few frames on the stage.
#include <cstring>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "game/widgets/GameParticle.h"
#include "tests/fuzz/FuzzEnvironment.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    const auto record = GameParticle::readRecord(std::vector<uint8_t>(data, data + size), "animation/effect/fuzz.pqxe");
    if (record) {
        // The zero byte after the signature may lie beyond a short file, where every byte reads 0.
        const size_t letters = sizeof PQX_system::kSignature - 1;
        require(size >= letters && std::memcmp(data, PQX_system::kSignature, letters) == 0,
                "a record whose file does not start with the signature");
        // Held here too: an emitter that is done removes itself from the stage.
        const engine::RefPtr<GameParticle> effect(GameParticle::createWithRecord(*record));
        require(static_cast<bool>(effect), "a record makes no emitter");
        require(
            effect->getTotalParticles() >= 0 && effect->getTotalParticles() <= engine::ParticleSystem::kMaxParticles,
            "a particle count outside the emitter's bounds");
        environment.stage()->addChild(effect.get());
        environment.driver().runFrames(4);
        require(effect->getParticleCount() <= effect->getTotalParticles(), "more particles than room");
        effect->removeFromParent();
    }
    fuzzing::endInput();
    return 0;
}
