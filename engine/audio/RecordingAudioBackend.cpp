// The silent, recording audio backend.
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

// Stands in for a sound device by appending one entry to a list for each music or effect request,
// all through record. Beside the list it keeps a small music state, a path with a playing and a
// paused flag, from which isMusicPlaying answers. Effects have no state beyond their entries, and
// volume changes are stored without an entry. The function here gives each operation a printable
// name, or "?" for a value outside the enumeration.
const char* audioOperationName(AudioOperation operation) {
    switch (operation) {
        case AudioOperation::PlayMusic:
            return "playMusic";
        case AudioOperation::StopMusic:
            return "stopMusic";
        case AudioOperation::PauseMusic:
            return "pauseMusic";
        case AudioOperation::ResumeMusic:
            return "resumeMusic";
        case AudioOperation::PreloadEffect:
            return "preloadEffect";
        case AudioOperation::PlayEffect:
            return "playEffect";
        case AudioOperation::StopEffect:
            return "stopEffect";
        case AudioOperation::StopAllEffects:
            return "stopAllEffects";
        case AudioOperation::UnloadEffect:
            return "unloadEffect";
    }
    return "?";
}

void RecordingAudioBackend::record(AudioRequest request) {
    // With 10000 entries held, the oldest 5000 go and the new one makes 5001. Dropping half at a
    // time keeps the costly shift of the vector rare.
    if (_requests.size() >= kMaxRequests) {
        _requests.erase(_requests.begin(), _requests.begin() + static_cast<long>(kMaxRequests / 2));
    }
    _requests.push_back(std::move(request));
}

// Reads the list as it stands, so effects lost to trimming or clearRequests are not reported.
std::vector<std::string> RecordingAudioBackend::getEffectsPlayed() const {
    std::vector<std::string> paths;
    for (const auto& r : _requests) {
        if (r.operation == AudioOperation::PlayEffect) paths.push_back(r.path);
    }
    return paths;
}

void RecordingAudioBackend::playMusic(const std::string& path, const std::string& fullPath, bool loop) {
    record({AudioOperation::PlayMusic, path, loop, false, 0});
    _musicPath = path;
    // With no file the path is still remembered, but nothing counts as playing.
    _musicPlaying = !fullPath.empty();
    _musicPaused = false;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record({AudioOperation::StopMusic, "", false, releaseData, 0});
    _musicPlaying = false;
    _musicPaused = false;
    if (releaseData) _musicPath.clear();
}

void RecordingAudioBackend::pauseMusic() {
    record({AudioOperation::PauseMusic, "", false, false, 0});
    // Without a playing piece the flag stays off.
    if (_musicPlaying) _musicPaused = true;
}

void RecordingAudioBackend::resumeMusic() {
    record({AudioOperation::ResumeMusic, "", false, false, 0});
    // Only the pause is lifted, so a stopped piece stays stopped.
    _musicPaused = false;
}

void RecordingAudioBackend::preloadEffect(const std::string& path, const std::string&) {
    record({AudioOperation::PreloadEffect, path, false, false, 0});
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& path, const std::string&, bool loop, float pitch,
                                       float pan, float gain) {
    record({AudioOperation::PlayEffect, path, loop, false, id, pitch, pan, gain});
}

void RecordingAudioBackend::stopEffect(unsigned id) { record({AudioOperation::StopEffect, "", false, false, id}); }

void RecordingAudioBackend::stopAllEffects() { record({AudioOperation::StopAllEffects, "", false, false, 0}); }

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record({AudioOperation::UnloadEffect, path, false, false, 0});
}

}  // namespace engine
