// The audio service: one piece of background music at a time and any number of sound effects at
// once, played by a backend (the SDL mixer, or the silent recorder when there is no sound device).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend;

class AudioService {
public:
    static AudioService& getInstance();

    // The backend sounds go to. Until one is set, and after setBackend(nullptr), the silent
    // recorder is used. The current volumes pass to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *_backend; }
    // Puts a fresh recorder in place of the backend and returns it (tests).
    RecordingAudioBackend& useRecordingBackend();

    // Paths are content names under the asset search paths ("music/BGM.mp3", "sounds2/anjian.ogg").
    // A missing file logs once and plays nothing. An empty path only stops the music.
    void playMusic(const std::string& path, bool loop = false);
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;

    void preloadEffect(const std::string& path);
    // The number of this playing, for stopEffect. Pitch is 1 for the sound as recorded, pan runs
    // from -1 (left) to 1 (right), gain from 0 to 1 on top of the effects volume.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void unloadEffect(const std::string& path);

    // Volumes run from 0 to 1; anything outside is clamped (so 50 plays at full volume).
    void setMusicVolume(float volume);
    float getMusicVolume() const { return _musicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

private:
    AudioService();
    const std::string& resolve(const std::string& path) const;

    std::unique_ptr<AudioBackend> _backend;
    float _musicVolume = 1;
    float _effectsVolume = 1;
    unsigned _nextEffectId = 1;
};

}  // namespace engine
