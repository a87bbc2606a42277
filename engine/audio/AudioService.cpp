// The audio service.
#include "engine/audio/AudioService.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// NaN clamps to the low end.
float clamped(float value, float low, float high) {
    // Each comparison with NaN is false, so testing `!(value >= low)` rather than `value < low` is
    // what sends NaN down this branch.
    if (!(value >= low)) return low;
    return value > high ? high : value;
}
}  // namespace

AudioService& AudioService::getInstance() {
    static AudioService service;
    return service;
}

AudioService::AudioService() : _backend(std::make_unique<RecordingAudioBackend>()) {}

void AudioService::setBackend(std::unique_ptr<AudioBackend> backend) {
    // A null argument becomes a recorder, so `_backend` is never null and the other methods use it
    // unchecked.
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // The service holds the volumes, so they outlive a backend; without these calls the getters
    // could report values the new backend does not use.
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

RecordingAudioBackend& AudioService::useRecordingBackend() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // The reference is taken before the move. It stays good until the next setBackend destroys the
    // recorder.
    RecordingAudioBackend& ref = *recorder;
    setBackend(std::move(recorder));
    return ref;
}

const std::string& AudioService::resolve(const std::string& path) const {
    // Static, because a reference to it is returned.
    static const std::string kNone;
    const std::string* full = FileUtils::getInstance().findFullPath(path);
    if (!full && !path.empty()) logOnce("sound:" + path, "AudioService: no sound file \"" + path + "\"");
    return full ? *full : kNone;
}

void AudioService::playMusic(const std::string& path, bool loop) { _backend->playMusic(path, resolve(path), loop); }

void AudioService::stopMusic(bool releaseData) { _backend->stopMusic(releaseData); }

void AudioService::pauseMusic() { _backend->pauseMusic(); }

void AudioService::resumeMusic() { _backend->resumeMusic(); }

bool AudioService::isMusicPlaying() const { return _backend->isMusicPlaying(); }

void AudioService::preloadEffect(const std::string& path) { _backend->preloadEffect(path, resolve(path)); }

unsigned AudioService::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const unsigned id = _nextEffectId++;
    // Skips 0 when the counter wraps: after 4294967295 the next id is 1.
    if (_nextEffectId == 0) _nextEffectId = 1;
    // A pitch that is zero, negative or NaN becomes 1.
    _backend->playEffect(id, path, resolve(path), loop, pitch > 0 ? pitch : 1.0f, clamped(pan, -1, 1),
                         clamped(gain, 0, 1));
    return id;
}

void AudioService::stopEffect(unsigned id) { _backend->stopEffect(id); }

void AudioService::stopAllEffects() { _backend->stopAllEffects(); }

void AudioService::unloadEffect(const std::string& path) { _backend->unloadEffect(path); }

void AudioService::setMusicVolume(float volume) {
    // The clamped value is the one stored, so setting 50 makes getMusicVolume return 1.
    _musicVolume = clamped(volume, 0, 1);
    _backend->setMusicVolume(_musicVolume);
}

void AudioService::setEffectsVolume(float volume) {
    _effectsVolume = clamped(volume, 0, 1);
    _backend->setEffectsVolume(_effectsVolume);
}

}  // namespace engine
