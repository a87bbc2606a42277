// The silent audio backend: plays nothing and records what was asked, in order, for tests to read.
// It is also what runs when there is no sound device.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

enum class AudioOperation {
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    PreloadEffect,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    UnloadEffect,
};

const char* audioOperationName(AudioOperation operation);

struct AudioRequest {
    AudioOperation operation;
    std::string path;      // empty for operations without one
    bool loop = false;     // play operations
    bool release = false;  // StopMusic
    unsigned id = 0;       // PlayEffect, StopEffect
    float pitch = 1;       // PlayEffect
    float pan = 0;
    float gain = 1;
};

class RecordingAudioBackend : public AudioBackend {
public:
    // The record keeps the requests of a long run within bounds: past this many, the older half
    // is let go.
    static constexpr size_t kMaxRequests = 10000;
    const std::vector<AudioRequest>& getRequests() const { return _requests; }
    // The paths of every effect played, in order.
    std::vector<std::string> getEffectsPlayed() const;
    void clearRequests() { _requests.clear(); }

    // The piece asked for last, kept until stopped and released.
    const std::string& getMusicPath() const { return _musicPath; }
    float getMusicVolume() const { return _musicVolume; }
    float getEffectsVolume() const { return _effectsVolume; }

    void playMusic(const std::string& path, const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    // A piece with a file plays until it is stopped or paused; nothing here ends on its own.
    bool isMusicPlaying() const override { return _musicPlaying && !_musicPaused; }
    void setMusicVolume(float volume) override { _musicVolume = volume; }

    void preloadEffect(const std::string& path, const std::string& fullPath) override;
    void playEffect(unsigned id, const std::string& path, const std::string& fullPath, bool loop, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override { _effectsVolume = volume; }

private:
    void record(AudioRequest request);
    std::vector<AudioRequest> _requests;
    std::string _musicPath;
    bool _musicPlaying = false;
    bool _musicPaused = false;
    float _musicVolume = 1;
    float _effectsVolume = 1;
};

}  // namespace engine
