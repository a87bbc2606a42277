// The audio backend over SDL_mixer: background music and effects on the default sound device.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine::sdl {

class MixerAudioBackend : public AudioBackend {
public:
    // Opens the default sound device; null with the reason in `whyNot` when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::string* whyNot = nullptr);
    // The mixer, or, when no sound device opens (a machine without sound, CI), the silent
    // recorder with one log line.
    static std::unique_ptr<AudioBackend> openOrSilent();
    ~MixerAudioBackend() override;

    void playMusic(const std::string& path, const std::string& fullPath, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path, const std::string& fullPath) override;
    // SDL_mixer cannot change pitch: effects play at their recorded pitch.
    void playEffect(unsigned id, const std::string& path, const std::string& fullPath, bool loop, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

private:
    struct Impl;
    explicit MixerAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::sdl
