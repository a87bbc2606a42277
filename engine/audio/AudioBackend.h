// What plays sound for the audio service: the SDL mixer, or the silent recorder.
#pragma once

#include <string>

namespace engine {

// Each call names the sound as the game asked for it (`path`) and, where a file is needed, the
// file found for it under the asset search paths (`fullPath`, empty when there is none).
// Volumes, gain and pan arrive already clamped: volumes and gain to [0, 1], pan to [-1, 1].
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces the piece that plays; with no file, the old piece stops and nothing plays.
    virtual void playMusic(const std::string& path, const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Whether a piece is sounding now (not stopped, not paused).
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path, const std::string& fullPath) = 0;
    // `id` is the service's number for this playing, for stopEffect.
    virtual void playEffect(unsigned id, const std::string& path, const std::string& fullPath, bool loop, float pitch,
                            float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
