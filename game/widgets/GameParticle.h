// Particle emitters built from the compact 216-byte ".pqxe" record instead of a property list.
// Records are read once per file and kept for the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/particle/ParticleSystem.h"

// The record as it lies in the file (little-endian, single-precision floats), with its name and
// texture path beside it.
struct PQX_system {
    static constexpr size_t kSize = 216;
    // The first 18 bytes of every record file, followed by a zero byte.
    static const char kSignature[19];

    unsigned char bytes[kSize] = {};
    std::string name;
    std::string texturePath;

    float at(size_t offset) const;
    unsigned char byteAt(size_t offset) const { return bytes[offset]; }
    bool isRadiusMode() const { return bytes[20] == 1; }
    bool isAdditive() const { return bytes[212] != 0; }
};

class GameParticle : public engine::ParticleSystem {
public:
    // The cached record of that file, read on first use; null when the file is missing, empty or
    // not a record.
    static const PQX_system* getPlist(const std::string& path);
    // A new emitter from the record, removed from its parent when it is done; null without one.
    static GameParticle* createWithNew(const std::string& path);
    // The record in the bytes of the file `path` (which names its texture), uncached; null when the
    // bytes are empty or not a record.
    static std::unique_ptr<PQX_system> readRecord(const std::vector<uint8_t>& data, const std::string& path);
    // A new emitter from a record, removed from its parent when it is done.
    static GameParticle* createWithRecord(const PQX_system& record);
    // How many record files have been read so far (each at most once).
    static size_t cachedRecords() { return s_plistList.size(); }

    // Field offsets of the record.
    enum Offset : size_t {
        kTotalParticles = 24,
        kLife = 28,
        kLifeVar = 32,
        kAngle = 36,
        kAngleVar = 40,
        kStartSize = 44,
        kStartSizeVar = 48,
        kEndSize = 52,
        kEndSizeVar = 56,
        kStartSpin = 60,
        kStartSpinVar = 64,
        kEndSpin = 68,
        kEndSpinVar = 72,
        kStartColor = 76,
        kStartColorVar = 92,
        kEndColor = 108,
        kEndColorVar = 124,
        kPosVar = 140,
        kDuration = 148,
        kGravity = 152,
        kSpeed = 160,
        kSpeedVar = 164,
        kRadialAccel = 168,
        kRadialAccelVar = 172,
        kTangentialAccel = 176,
        kTangentialAccelVar = 180,
        kStartRadius = 184,
        kStartRadiusVar = 188,
        kEndRadius = 192,
        kEndRadiusVar = 196,
        kRotatePerSecond = 200,
        kRotatePerSecondVar = 204,
        kEmissionRate = 208,
    };

private:
    GameParticle() = default;
    static std::vector<std::unique_ptr<PQX_system>> s_plistList;
};
