// The SDL_mixer audio backend.
#include "engine/backend/sdl/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"

namespace engine::sdl {

namespace {
// Plays music and effects through SDL_mixer. The implementation struct owns one loaded piece of
// music, a cache of effect chunks, and two arrays indexed by mixer channel that hold an effect id
// and its gain. Playing an effect takes a chunk from the cache, picks an idle channel, sets its
// volume and panning, starts it and then fills in the arrays; stopping by id and changing the
// effects volume scan those arrays later. An object is made only by open, once the audio subsystem
// and device are running, and its destructor shuts them down again.
constexpr int kFrequency = 44100;
constexpr int kChunkSize = 1024;
constexpr int kFirstChannels = 16;
// More effects than this at once are dropped (with a log line) rather than growing without end.
constexpr int kMostChannels = 256;

// MIX_MAX_VOLUME is 128, so 0.5 gives 64.
int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }
}  // namespace

struct MixerAudioBackend::Impl {
    // Owned here; null when nothing is loaded.
    Mix_Music* music = nullptr;
    std::string musicFile;                     // the file `music` was loaded from
    std::map<std::string, Mix_Chunk*> chunks;  // by the path the game names them with
    // An id stays after its sound has ended, so a match counts only together with Mix_Playing. The
    // length of this array is also taken as the number of mixer channels.
    std::vector<unsigned> channelIds;          // the effect id each channel last played
    std::vector<float> channelGains;           // and its gain
    float effectsVolume = 1;

    // Also clears the file name, so the next playMusic loads afresh. With nothing loaded it only
    // halts.
    void freeMusic() {
        Mix_HaltMusic();
        if (music) Mix_FreeMusic(music);
        music = nullptr;
        musicFile.clear();
    }

    // The cache is searched before `fullPath` is looked at, so a loaded effect is found even when
    // no file is given. A failed load is not cached and is tried again on the next request. The
    // chunk returned stays owned by the map.
    Mix_Chunk* chunkFor(const std::string& path, const std::string& fullPath) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        if (fullPath.empty()) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
        if (!chunk) {
            logOnce("sound-load:" + path,
                    "MixerAudioBackend: cannot load the sound \"" + path + "\": " + std::string(Mix_GetError()));
            return nullptr;
        }
        chunks[path] = chunk;
        return chunk;
    }

    // Returns the lowest channel that is not playing. When all are busy the count doubles and the
    // first new channel is returned: with 16 busy it grows to 32 and returns 16. Doubling from 16
    // lands exactly on 256, after which the answer is -1.
    int freeChannel() {
        for (int c = 0; c < static_cast<int>(channelIds.size()); ++c) {
            if (!Mix_Playing(c)) return c;
        }
        if (static_cast<int>(channelIds.size()) >= kMostChannels) return -1;
        const int first = static_cast<int>(channelIds.size());
        channelIds.resize(channelIds.size() * 2, 0);
        // Both arrays and the mixer must grow to the same count, since a channel number indexes
        // all three.
        channelGains.resize(channelIds.size(), 1);
        Mix_AllocateChannels(static_cast<int>(channelIds.size()));
        return first;
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (whyNot) *whyNot = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSize) != 0) {
        if (whyNot) *whyNot = Mix_GetError();
        // Undoes the steps already taken, so a failed open leaves the audio subsystem as it was
        // before the call.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->channelIds.assign(kFirstChannels, 0);
    impl->channelGains.assign(kFirstChannels, 1);
    Mix_AllocateChannels(kFirstChannels);
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(impl)));
}

std::unique_ptr<AudioBackend> MixerAudioBackend::openOrSilent() {
    std::string whyNot;
    if (auto mixer = open(&whyNot)) return mixer;
    log("AudioService: no sound device (%s); sound is silent", whyNot.c_str());
    return std::make_unique<RecordingAudioBackend>();
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

MixerAudioBackend::~MixerAudioBackend() {
    // The order matters: playback halts first, then the music and chunks are freed while the mixer
    // is still open, and only then are the device and the subsystem closed.
    Mix_HaltChannel(-1);
    _impl->freeMusic();
    for (auto& [path, chunk] : _impl->chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::playMusic(const std::string& path, const std::string& fullPath, bool loop) {
    if (fullPath.empty()) {
        _impl->freeMusic();
        return;
    }
    // The piece already loaded is reused and starts again from the beginning, without another read
    // of the file.
    if (!_impl->music || _impl->musicFile != fullPath) {
        _impl->freeMusic();
        _impl->music = Mix_LoadMUS(fullPath.c_str());
        if (!_impl->music) {
            logOnce("sound-load:" + path,
                    "MixerAudioBackend: cannot load the music \"" + path + "\": " + std::string(Mix_GetError()));
            return;
        }
        _impl->musicFile = fullPath;
    }
    // A count of -1 repeats without end; 0 plays the piece once.
    if (Mix_PlayMusic(_impl->music, loop ? -1 : 0) != 0) {
        logOnce("sound-play:" + path,
                "MixerAudioBackend: cannot play the music \"" + path + "\": " + std::string(Mix_GetError()));
    }
}

void MixerAudioBackend::stopMusic(bool releaseData) {
    if (releaseData) {
        _impl->freeMusic();
    } else {
        // The piece stays loaded, so playing the same file again skips the load.
        Mix_HaltMusic();
    }
}

void MixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void MixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

// Mix_PlayingMusic also reports a paused piece as playing, so the pause is checked separately.
bool MixerAudioBackend::isMusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

void MixerAudioBackend::preloadEffect(const std::string& path, const std::string& fullPath) {
    _impl->chunkFor(path, fullPath);
}

void MixerAudioBackend::playEffect(unsigned id, const std::string& path, const std::string& fullPath, bool loop, float,
                                   float pan, float gain) {
    Mix_Chunk* chunk = _impl->chunkFor(path, fullPath);
    if (!chunk) return;
    const int channel = _impl->freeChannel();
    if (channel < 0) {
        logOnce("sound-channels", "MixerAudioBackend: too many effects at once; some are not played");
        return;
    }
    // Set before the start, so the sound does not begin with what the channel's last effect used.
    // With an effects volume of 0.5 and a gain of 0.5 the mixer gets 32.
    Mix_Volume(channel, mixerVolume(_impl->effectsVolume * gain));
    // Only the side away from the pan is turned down: a pan of 0.5 gives left 128 and right 255,
    // and -1 gives left 255 and right 0.
    const auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    const auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logOnce("sound-play:" + path,
                "MixerAudioBackend: cannot play the sound \"" + path + "\": " + std::string(Mix_GetError()));
        return;
    }
    // Recorded only once the sound has started, so a failed start does not put its id on the
    // channel.
    _impl->channelIds[static_cast<size_t>(channel)] = id;
    _impl->channelGains[static_cast<size_t>(channel)] = gain;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    for (size_t c = 0; c < _impl->channelIds.size(); ++c) {
        if (_impl->channelIds[c] == id && Mix_Playing(static_cast<int>(c))) Mix_HaltChannel(static_cast<int>(c));
    }
}

void MixerAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void MixerAudioBackend::unloadEffect(const std::string& path) {
    auto it = _impl->chunks.find(path);
    if (it == _impl->chunks.end()) return;
    // Every channel holding this chunk is halted before its memory is freed; one chunk may be
    // playing on several channels at once.
    for (size_t c = 0; c < _impl->channelIds.size(); ++c) {
        if (Mix_GetChunk(static_cast<int>(c)) == it->second) Mix_HaltChannel(static_cast<int>(c));
    }
    Mix_FreeChunk(it->second);
    _impl->chunks.erase(it);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    _impl->effectsVolume = volume;
    // Reaches sounds already playing. Each channel's own gain is multiplied in again, so the
    // balance between effects is kept.
    for (size_t c = 0; c < _impl->channelGains.size(); ++c) {
        Mix_Volume(static_cast<int>(c), mixerVolume(volume * _impl->channelGains[c]));
    }
}

}  // namespace engine::sdl
