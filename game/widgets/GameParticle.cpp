// Emitters from ".pqxe" records.
#include "game/widgets/GameParticle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"

// Turns a compact binary record into a configured particle emitter. createWithNew asks getPlist
// for the record, which is found by path in a shared list or else read and checked by readRecord;
// createWithRecord then copies its numbers into a new emitter. The record keeps its raw bytes, and
// at decodes a value whenever one is needed. The list only grows, and a path that fails is not
// remembered, so the next request tries the file again.
const char PQX_system::kSignature[19] = "MergeMeadowPQX0001";
std::vector<std::unique_ptr<PQX_system>> GameParticle::s_plistList;

float PQX_system::at(size_t offset) const {
    // The last offset that fits is 212; beyond it the value reads as 0.
    if (offset + 4 > kSize) return 0;
    // Assembling the bytes by shifts gives the same value on any host byte order: 00 00 80 3F
    // becomes 0x3F800000, which is 1.0.
    const uint32_t bits = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                          static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                          static_cast<uint32_t>(bytes[offset + 3]) << 24;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const PQX_system* GameParticle::getPlist(const std::string& path) {
    for (const auto& record : s_plistList) {
        if (record->name == path) return record.get();
    }
    const auto data = engine::FileUtils::getInstance().getDataFromFile(path);
    if (!data) return nullptr;
    std::unique_ptr<PQX_system> record = readRecord(*data, path);
    if (!record) return nullptr;
    // The list holds pointers, so a record stays at its address when the vector grows, and results
    // returned earlier remain valid.
    s_plistList.push_back(std::move(record));
    return s_plistList.back().get();
}

std::unique_ptr<PQX_system> GameParticle::readRecord(const std::vector<uint8_t>& data, const std::string& path) {
    if (data.empty()) return nullptr;
    // The bytes start as zeros, so a shorter file that still has the signature gets 0 for whatever
    // it lacks.
    auto record = std::make_unique<PQX_system>();
    // Only the first 216 bytes belong to the record; a longer file does not run past it.
    std::memcpy(record->bytes, data.data(), std::min(data.size(), PQX_system::kSize));
    // The comparison covers all 19 bytes, so the zero after the text must be there too.
    if (std::memcmp(record->bytes, PQX_system::kSignature, sizeof PQX_system::kSignature) != 0) return nullptr;
    // Every value from the particle count to the emission rate is a float; NaN or an infinity there
    // is a broken record, as it is in a property list.
    for (size_t offset = kTotalParticles; offset <= kEmissionRate; offset += 4) {
        if (!std::isfinite(record->at(offset))) return nullptr;
    }
    record->name = path;
    const size_t suffix = path.find(".pqxe");
    // fx/star.pqxe becomes fx/star.png; a path without the suffix just gets .png added.
    record->texturePath = (suffix == std::string::npos ? path : path.substr(0, suffix)) + ".png";
    // The choice of texture is stored with the record, so for a cached one this test runs once.
    if (!engine::FileUtils::getInstance().isFileExist(record->texturePath)) {
        record->texturePath = "animation/effect/fire.png";
    }
    return record;
}

GameParticle* GameParticle::createWithNew(const std::string& path) {
    const PQX_system* r = getPlist(path);
    return r ? createWithRecord(*r) : nullptr;
}

GameParticle* GameParticle::createWithRecord(const PQX_system& r) {
    auto* particle = new GameParticle();
    // Zero, negative and NaN counts all end as 0, because total > 0 is false for each.
    const float total = r.at(kTotalParticles);
    // Cut to the emitter's bound before the conversion, which a count like 1e22 would overflow.
    const float count = total > 0 ? std::min(total, static_cast<float>(kMaxParticles)) : 0;
    if (!particle->initWithTotalParticles(static_cast<int>(count))) {
        // The emitter has not been autoreleased yet, so a failed init has to delete it here.
        delete particle;
        return nullptr;
    }
    particle->autorelease();
    using engine::Color4F;
    using engine::Vec2;
    // A colour is four floats in a row: kStartColor at 76 reads 76, 80, 84 and 88, and the next
    // colour begins at 92.
    auto colour = [&r](size_t o) { return Color4F(r.at(o), r.at(o + 4), r.at(o + 8), r.at(o + 12)); };
    particle->setEmitterMode(r.isRadiusMode() ? Mode::Radius : Mode::Gravity);
    particle->setDuration(r.at(kDuration));
    particle->setLife(r.at(kLife));
    particle->setLifeVar(r.at(kLifeVar));
    particle->setAngle(r.at(kAngle));
    particle->setAngleVar(r.at(kAngleVar));
    particle->setStartSize(r.at(kStartSize));
    particle->setStartSizeVar(r.at(kStartSizeVar));
    particle->setEndSize(r.at(kEndSize));
    particle->setEndSizeVar(r.at(kEndSizeVar));
    particle->setStartSpin(r.at(kStartSpin));
    particle->setStartSpinVar(r.at(kStartSpinVar));
    particle->setEndSpin(r.at(kEndSpin));
    particle->setEndSpinVar(r.at(kEndSpinVar));
    particle->setStartColor(colour(kStartColor));
    particle->setStartColorVar(colour(kStartColorVar));
    particle->setEndColor(colour(kEndColor));
    particle->setEndColorVar(colour(kEndColorVar));
    particle->setPosVar(Vec2(r.at(kPosVar), r.at(kPosVar + 4)));
    // Only the fields of the record's own mode are passed on; the other group is ignored, though
    // readRecord required it to be finite.
    if (r.isRadiusMode()) {
        particle->setStartRadius(r.at(kStartRadius));
        particle->setStartRadiusVar(r.at(kStartRadiusVar));
        particle->setEndRadius(r.at(kEndRadius));
        particle->setEndRadiusVar(r.at(kEndRadiusVar));
        particle->setRotatePerSecond(r.at(kRotatePerSecond));
        particle->setRotatePerSecondVar(r.at(kRotatePerSecondVar));
    } else {
        particle->setGravity(Vec2(r.at(kGravity), r.at(kGravity + 4)));
        particle->setSpeed(r.at(kSpeed));
        particle->setSpeedVar(r.at(kSpeedVar));
        particle->setRadialAccel(r.at(kRadialAccel));
        particle->setRadialAccelVar(r.at(kRadialAccelVar));
        particle->setTangentialAccel(r.at(kTangentialAccel));
        particle->setTangentialAccelVar(r.at(kTangentialAccelVar));
    }
    particle->setEmissionRate(r.at(kEmissionRate));
    particle->setBlendAdditive(r.isAdditive());
    particle->setTexture(engine::TextureCache::getInstance()->addImage(r.texturePath));
    particle->setAutoRemoveOnFinish(true);
    return particle;
}
