// Music and effects behind the sound switch.
#include "game/bridge/MusicManage.h"

#include "engine/audio/AudioService.h"
#include "engine/storage/KeyValueStore.h"

// Keeps the sound switch and the name of the current piece, and lets music and effects through to
// the audio service accordingly. initMusic loads the stored switch, so a stored "off" counts only
// after it has run.
bool MusicManage::s_isMusic = true;
std::string MusicManage::s_musicFile;

void MusicManage::initMusic() {
    s_isMusic = engine::KeyValueStore::getInstance().getBoolForKey("music", true);
    // Passed as they stand; the audio service holds volumes to its full scale of 1.0.
    engine::AudioService& audio = engine::AudioService::getInstance();
    audio.setMusicVolume(50.0f);
    audio.setEffectsVolume(70.0f);
}

void MusicManage::setMusic(bool on) {
    s_isMusic = on;
    engine::KeyValueStore::getInstance().setBoolForKey("music", on);
}

void MusicManage::playMusic(const std::string& file, bool loop) {
    // Remembered even while the switch is off, so that resumeMusic can start a piece requested in
    // silence.
    s_musicFile = file;
    if (s_isMusic && !file.empty()) engine::AudioService::getInstance().playMusic(file, loop);
}

void MusicManage::stopMusic(bool release) {
    s_musicFile.clear();
    engine::AudioService::getInstance().stopMusic(release);
}

void MusicManage::pauseMusic() {
    engine::AudioService& audio = engine::AudioService::getInstance();
    // Goes to the audio service directly: stopMusic of this class would clear s_musicFile and
    // leave resumeMusic nothing to play.
    audio.stopMusic(true);
    audio.stopAllEffects();
    setMusic(false);
}

void MusicManage::resumeMusic() {
    // Must come first, since playMusic checks the switch.
    setMusic(true);
    playMusic(s_musicFile, true);
}

std::string MusicManage::effectPath(const std::string& name) {
    return name.find('.') == std::string::npos ? "sounds2/" + name + ".ogg" : name;
}

void MusicManage::loadEffect(const std::string& name) {
    engine::AudioService::getInstance().preloadEffect(effectPath(name));
}

void MusicManage::playEffect(const std::string& name, bool loop) {
    if (!s_isMusic) return;
    engine::AudioService::getInstance().playEffect(effectPath(name), loop, 1.0f, 0.0f, 1.0f);
}
