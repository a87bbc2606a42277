// The audio service over the recorder and over SDL_mixer: music replaced, stopped, paused and
// resumed; effects at once; volumes clamped; missing files harmless; no device means silence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/backend/sdl/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

// A short mono 8-bit tone, enough for the mixer to load as music or as an effect.
void writeWav(const std::string& path) {
    // 800 samples at 8000 a second make a tone of 0.1 s.
    const uint32_t rate = 8000, samples = 800;
    std::vector<uint8_t> data(samples);
    // Unsigned 8-bit samples have their silence at 128. A swing of 60 stays between 68 and 188, so
    // the cast cannot wrap.
    for (uint32_t i = 0; i < samples; ++i) data[i] = static_cast<uint8_t>(128 + 60 * std::sin(i * 0.3));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    // Opening a file for writing does not create its folders, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The size counts what follows this field: 4 bytes for the form name, 24 for the format chunk,
    // 8 for the data chunk's header, then the samples.
    u32(out, 36 + samples);
    out << "WAVEfmt ";
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    // Bytes a second, equal to the sample rate because one channel of 8 bits takes one byte for
    // each sample.
    u32(out, rate);
    u16(out, 1);
    u16(out, 8);
    out << "data";
    u32(out, samples);
    out.write(reinterpret_cast<const char*>(data.data()), samples);
}

// Each test chooses its own backend, the recorder or the mixer, and drives it through the one
// shared service. Sound files are written into the driver's data folder, so found and missing
// files are both real cases.
struct AudioServiceTest : ::testing::Test {
    TestDriver driver;
    std::vector<std::string> logLines;
    // The service is a single shared object, so what one test sets would carry over to the next.
    // SetUp and TearDown put back the volumes and the backend.
    AudioService& audio = AudioService::getInstance();

    void SetUp() override {
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        writeWav(driver.dataDir() + "/sounds/music/BGM.wav");
        writeWav(driver.dataDir() + "/sounds/music/zhandou.wav");
        writeWav(driver.dataDir() + "/sounds/sounds2/anjian.wav");
        writeWav(driver.dataDir() + "/sounds/sounds2/yidong.wav");
        // With this folder searched, the tests can name sounds by short paths such as
        // music/BGM.wav.
        FileUtils::getInstance().addSearchPath(driver.dataDir() + "/sounds");
        audio.setMusicVolume(1);
        audio.setEffectsVolume(1);
    }
    // Drops the backend, so references obtained from useRecordingBackend must not outlive the
    // test.
    void TearDown() override { audio.setBackend(nullptr); }
};

TEST_F(AudioServiceTest, MusicIsOnePieceAtATimeAndEffectsPlayTogether) {
    // The service owns the recorder. The reference is good until another backend takes its place.
    RecordingAudioBackend& rec = audio.useRecordingBackend();
    audio.playMusic("music/BGM.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.playMusic("music/zhandou.wav", true);  // replaces the title piece
    EXPECT_EQ(rec.getMusicPath(), "music/zhandou.wav");
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(rec.getMusicPath(), "");

    audio.preloadEffect("sounds2/yidong.wav");
    const unsigned a = audio.playEffect("sounds2/anjian.wav");
    const unsigned b = audio.playEffect("sounds2/yidong.wav", true);
    // Each playing effect has its own number, which is what lets one be stopped while the other
    // goes on.
    EXPECT_NE(a, b);
    audio.stopEffect(a);
    audio.stopAllEffects();
    audio.unloadEffect("sounds2/yidong.wav");

    // The full record in order. Replacing the music adds no stop of its own, and operations that
    // name no file carry an empty path.
    const std::vector<std::pair<AudioOperation, std::string>> expected = {
        {AudioOperation::PlayMusic, "music/BGM.wav"},
        {AudioOperation::PlayMusic, "music/zhandou.wav"},
        {AudioOperation::PauseMusic, ""},
        {AudioOperation::ResumeMusic, ""},
        {AudioOperation::StopMusic, ""},
        {AudioOperation::PreloadEffect, "sounds2/yidong.wav"},
        {AudioOperation::PlayEffect, "sounds2/anjian.wav"},
        {AudioOperation::PlayEffect, "sounds2/yidong.wav"},
        {AudioOperation::StopEffect, ""},
        {AudioOperation::StopAllEffects, ""},
        {AudioOperation::UnloadEffect, "sounds2/yidong.wav"},
    };
    const auto& requests = rec.getRequests();
    // Sizes must match before the loop, which reads both lists by the same index.
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].operation, expected[i].first) << i << ": " << audioOperationName(requests[i].operation);
        EXPECT_EQ(requests[i].path, expected[i].second) << i;
    }
    // The indices follow the list above: 0 is the first music, 4 the stop with release, 6 and 7
    // the two effects, 8 the stop of the first effect.
    EXPECT_TRUE(requests[0].loop);
    EXPECT_TRUE(requests[4].release);
    EXPECT_FALSE(requests[6].loop);
    EXPECT_TRUE(requests[7].loop);
    EXPECT_EQ(requests[8].id, a);
    // Only effects really played are listed. The earlier preload is not among them.
    EXPECT_EQ(rec.getEffectsPlayed(), (std::vector<std::string>{"sounds2/anjian.wav", "sounds2/yidong.wav"}));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AudioServiceTest, TheRecordOfALongRunStaysWithinBoundsAndKeepsTheLatest) {
    RecordingAudioBackend& record = audio.useRecordingBackend();
    // Well over the limit, so the record has to drop old entries more than once.
    const size_t plays = RecordingAudioBackend::kMaxRequests * 3 + 7;
    unsigned last = 0;
    for (size_t i = 0; i < plays; ++i) last = audio.playEffect(i % 2 ? "sounds2/anjian.wav" : "sounds2/yidong.wav");
    // The two bounds leave open how many entries are dropped at a time, as long as at least half
    // the limit remains.
    EXPECT_LE(record.getRequests().size(), RecordingAudioBackend::kMaxRequests);
    EXPECT_GE(record.getRequests().size(), RecordingAudioBackend::kMaxRequests / 2);
    // The last index is kMaxRequests * 3 + 6. It is even for an even limit, and even indices play
    // yidong.
    EXPECT_EQ(record.getEffectsPlayed().back(), "sounds2/yidong.wav");
    EXPECT_EQ(record.getRequests().back().id, last);
}

TEST_F(AudioServiceTest, VolumesGainAndPanAreClamped) {
    RecordingAudioBackend& rec = audio.useRecordingBackend();
    // Values outside 0 to 1 go to the nearer end. A value that is not a number becomes 0, since it
    // has no nearer end.
    const struct {
        float given, kept;
    } cases[] = {{50.0f, 1.0f}, {70.0f, 1.0f}, {0.5f, 0.5f}, {-3.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        audio.setMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.getMusicVolume(), c.kept) << c.given;
        EXPECT_EQ(rec.getMusicVolume(), c.kept) << c.given;
        EXPECT_EQ(rec.getEffectsVolume(), c.kept) << c.given;
    }
    // The last two arguments are pan and gain. Pan is kept within -1 to 1 and gain within 0 to 1,
    // so 4 and 9 both become 1.
    audio.playEffect("sounds2/anjian.wav", false, 1.0f, 4.0f, 9.0f);
    // The lower ends differ: pan -4 becomes -1, while gain -1 becomes 0.
    audio.playEffect("sounds2/anjian.wav", false, 1.0f, -4.0f, -1.0f);
    ASSERT_EQ(rec.getRequests().size(), 2u);
    EXPECT_EQ(rec.getRequests()[0].pan, 1.0f);
    EXPECT_EQ(rec.getRequests()[0].gain, 1.0f);
    EXPECT_EQ(rec.getRequests()[1].pan, -1.0f);
    EXPECT_EQ(rec.getRequests()[1].gain, 0.0f);

    // A new backend starts with the service's volumes.
    audio.setMusicVolume(0.25f);
    // This call replaces the backend, so rec must not be used after it.
    EXPECT_EQ(audio.useRecordingBackend().getMusicVolume(), 0.25f);
}

TEST_F(AudioServiceTest, AMissingSoundFileLogsOnceAndIsHarmless) {
    RecordingAudioBackend& rec = audio.useRecordingBackend();
    audio.playEffect("sounds2/nosuch.ogg");
    audio.playEffect("sounds2/nosuch.ogg");
    // Preloading shares the memory of reported paths with playing, so it adds no third line for
    // this file.
    audio.preloadEffect("sounds2/nosuch.ogg");
    audio.playMusic("music/nosuch.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(rec.getEffectsPlayed().size(), 2u);  // what was asked is still on record
    // One line for each missing path, not for each request: four requests name two files.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("sounds2/nosuch.ogg"), std::string::npos);
    EXPECT_NE(logLines[1].find("music/nosuch.mp3"), std::string::npos);

    // An empty piece only stops what plays, quietly.
    audio.playMusic("music/BGM.wav", true);
    audio.playMusic("");
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(logLines.size(), 2u);
}

TEST_F(AudioServiceTest, TheMixerPlaysOnTheDummyDevice) {
    // Set before the mixer is opened, because SDL reads the variable when it starts its audio. The
    // dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string whyNot;
    auto mixer = sdl::MixerAudioBackend::open(&whyNot);
    ASSERT_TRUE(mixer) << whyNot;
    // The service takes ownership, so the local pointer is empty from here on.
    audio.setBackend(std::move(mixer));
    audio.setMusicVolume(0.5f);
    audio.playMusic("music/BGM.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.playMusic("music/zhandou.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    // Without release the piece stays loaded. The later stop with true covers the other branch.
    audio.stopMusic(false);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("music/zhandou.wav", true);  // kept loaded, plays again
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.preloadEffect("sounds2/yidong.wav");
    std::vector<unsigned> ids;
    // Looping effects do not end by themselves, so all forty ask for a place at the same time.
    for (int i = 0; i < 40; ++i)
        ids.push_back(audio.playEffect(i % 2 ? "sounds2/yidong.wav" : "sounds2/anjian.wav", true));
    audio.setEffectsVolume(0.7f);
    // Index 3 is odd, so this is one of the looping yidong effects.
    audio.stopEffect(ids[3]);
    // Other yidong effects were started as loops and not stopped, so unloading has to cope with a
    // sound that may still be in use.
    audio.unloadEffect("sounds2/yidong.wav");
    audio.stopAllEffects();
    audio.playEffect("sounds2/yidong.wav", false, 1.0f, -0.5f, 0.8f);  // loads again after unloading
    audio.playEffect("sounds2/nosuch.ogg");
    audio.playMusic("music/nosuch.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
    // Only the two missing files were reported. The many effects, the unloading and the loading
    // again added nothing.
    EXPECT_EQ(logLines.size(), 2u) << (logLines.empty() ? "" : logLines[0]);
}

TEST_F(AudioServiceTest, WithoutASoundDeviceSoundIsSilentWithOneLogLine) {
    // No driver goes by this name, so SDL cannot open a device, whatever hardware the machine has.
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    auto backend = sdl::MixerAudioBackend::openOrSilent();
    ASSERT_TRUE(backend);
    // The silent replacement is the recorder, so the service can go on taking requests as usual.
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(backend.get()), nullptr);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no sound device"), std::string::npos);
    audio.setBackend(std::move(backend));
    audio.playMusic("music/BGM.wav", true);
    audio.playEffect("sounds2/anjian.wav");
    // Both files exist and the missing device was already reported, so playing adds no line.
    EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace
