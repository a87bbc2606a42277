// The Java bridge wrappers, analytics and the native sound switch, with and without a Java side.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaStandIns.h"
#include "engine/storage/KeyValueStore.h"
#include "game/bridge/MusicManage.h"
#include "game/bridge/NativeEntries.h"
#include "game/bridge/NotificationManager.h"
#include "game/bridge/SPlatformMethod.h"
#include "game/bridge/UMClickAgent.h"
#include "game/data/TextFormat.h"
#include "tests/support/TestDriver.h"

using engine::JavaArg;
using engine::JavaResult;
using testing_support::TestDriver;

namespace {

const char* const kClickAgent = "org/gamebase/lib/ClickAgent";

TEST(BridgeTest, WithoutAJavaSideEveryGetterGivesItsDefault) {
    TestDriver driver;
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(SPlatformMethod::getChannelName(), "");
    EXPECT_EQ(SPlatformMethod::getVersionCode(), "1");
    EXPECT_EQ(SPlatformMethod::getVersionName(), "");
    EXPECT_EQ(SPlatformMethod::getApplicationName(), "");
    EXPECT_EQ(UMClickAgent::getConfigParams("ischoujiang"), "1");
    // These calls return nothing to compare; the test is that they come back normally without a
    // Java side.
    SPlatformMethod::sdkExit();
    SPlatformMethod::sendReq("/tmp/image.jpg");
    NotificationManager::getInstance()->notification("full", 300, 7);
    UMClickAgent::onEvent("gamebuy");
    // The overload with just a name logs no error of this text, while the two with a label log one
    // line each, so the count goes from 0 here to 2 below.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "error to UMClickAgent::onEvent"), 0);
    UMClickAgent::onEvent("gamebuy", "label");
    UMClickAgent::onEvent("gamebuy", "label", 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "error to UMClickAgent::onEvent"), 2);
}

TEST(BridgeTest, StandInsSeeTheExactClassMethodSignatureAndArguments) {
    TestDriver driver;
    engine::JavaStandIns& java = engine::JavaBridge::getInstance().useStandIns();
    // The Java method returns an int, and the wrapper hands it on as the text "12", which also
    // differs from the default "1".
    java.define("org/gamebase/lib/PlatformHelper", "getVersionCode", "()I", JavaResult::ofInt(12));
    // A null Java string must come out as an empty one.
    java.define("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;", JavaResult::nullString());
    java.define("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;II)V");
    java.define(kClickAgent, "UMuse", "(Ljava/lang/String;ID)V");
    java.define(kClickAgent, "getConfigParams", "(Ljava/lang/String;)Ljava/lang/String;",
                [](const std::vector<JavaArg>& args) {
                    return JavaResult::ofString(std::get<std::string>(args[0]) == "chaodds" ? "45" : "");
                });
    EXPECT_EQ(SPlatformMethod::getVersionCode(), "12");
    EXPECT_EQ(SPlatformMethod::getChannelName(), "");
    EXPECT_EQ(UMClickAgent::getConfigParams("chaodds"), "45");
    EXPECT_EQ(UMClickAgent::getConfigParams("ischoujiang"), "");
    NotificationManager::getInstance()->notification("Energy is full", 1500, 1001);
    // Has the same text and last number as the call before it; both must still reach Java, in
    // order and unmerged.
    NotificationManager::getInstance()->notification("Energy is full", 1200, 1001);
    // The 40 is given as an int, but the signature ends in D, so it must be recorded as the double
    // 40.0. An int argument would not compare equal, because a JavaArg also compares the type it
    // holds.
    UMClickAgent::UMuse("3", 1, 40);
    const auto pushes = java.callsTo("org/tools/NotificationMessage", "pushMessage");
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].args, (std::vector<JavaArg>{std::string("Energy is full"), 1500, 1001}));
    EXPECT_EQ(pushes[1].args, (std::vector<JavaArg>{std::string("Energy is full"), 1200, 1001}));
    const auto uses = java.callsTo(kClickAgent, "UMuse");
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].args, (std::vector<JavaArg>{std::string("3"), 1, 40.0}));
}

// Five calls must produce three events. UMOnEvent remembers the event name joined with its label,
// so the repeated jinru is dropped and dianjikaishi is sent. OnFirstEvent remembers its third
// argument alone, so the second levelstar is dropped although its text differs.
TEST(BridgeTest, OnceOnlyEventsAreSentOncePerInstallation) {
    TestDriver driver;
    engine::JavaStandIns& java = engine::JavaBridge::getInstance().useStandIns();
    java.define(kClickAgent, "clickAgentOnEvent", "(Ljava/lang/String;Ljava/lang/String;)V");
    UMClickAgent::UMOnEvent("gamestep3", "jinru");
    UMClickAgent::UMOnEvent("gamestep3", "jinru");
    UMClickAgent::UMOnEvent("gamestep3", "dianjikaishi");
    UMClickAgent::OnFirstEvent("levelstar", "Level 3: 2 stars", "guankaxingji");
    UMClickAgent::OnFirstEvent("levelstar", "Level 4: 3 stars", "guankaxingji");
    const auto events = java.callsTo(kClickAgent, "clickAgentOnEvent");
    ASSERT_EQ(events.size(), 3u);
    // The short label is a key: Java receives the readable text that belongs to it, not "jinru"
    // itself.
    EXPECT_EQ(events[0].args,
              (std::vector<JavaArg>{std::string("gamestep3"), std::string("Opened the game (players)")}));
    EXPECT_EQ(events[1].args, (std::vector<JavaArg>{std::string("gamestep3"), std::string("Tapped start (players)")}));
    EXPECT_EQ(events[2].args,
              (std::vector<JavaArg>{std::string("levelstar"), std::string("Level 3: 2 stars (players)")}));
    engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    // The stored keys are the event name and label run together without a separator; changing that
    // form would make installed games send their events again.
    EXPECT_TRUE(store.getBoolForKey("gamestep3jinru"));
    EXPECT_TRUE(store.getBoolForKey("gamestep3dianjikaishi"));
    EXPECT_TRUE(store.getBoolForKey("guankaxingji"));
}

TEST(BridgeTest, OnceOnlyFlagIsSetEvenWhenTheMethodIsMissingAndLongKeysWork) {
    TestDriver driver;
    const std::string longKey(400, 'k');
    UMClickAgent::UMOnEvent("gamestep3", longKey);
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("gamestep3" + longKey));
}

TEST(BridgeTest, TheJavaSoundSwitchLandsOnTheMainThreadAtTheNextFrame) {
    TestDriver driver;
    MusicManage::initMusic();
    std::thread javaThread([] { Java_org_pay_SDKPay_nativeSetMusic(nullptr, nullptr, 0); });
    // Waiting for the thread first proves that the call has finished, so the unchanged switch on
    // the next line means the change is queued and not merely late.
    javaThread.join();
    EXPECT_TRUE(MusicManage::s_isMusic);
    driver.runFrames(1);
    EXPECT_FALSE(MusicManage::s_isMusic);
    // The default passed is true, so false can come only from a value that was really stored.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("music", true));
}

TEST(BridgeTest, EffectsFollowTheSwitchAndMusicIsRememberedWhileOff) {
    TestDriver driver;
    engine::RecordingAudioBackend& audio = engine::AudioService::getInstance().useRecordingBackend();
    MusicManage::initMusic();
    // Starting up reads the switch without writing it; on a fresh installation sound is on and the
    // key stays absent.
    EXPECT_FALSE(engine::KeyValueStore::getInstance().hasKey("music"));
    const std::string longName(300, 'e');  // longer than any fixed path buffer
    // A bare name gets the sounds2/ folder and the .ogg ending, while a name that is already a
    // path goes through as it stands.
    MusicManage::playEffect("yidong");
    MusicManage::playEffect("music/BGM.mp3");
    MusicManage::playEffect(longName);
    EXPECT_EQ(audio.getEffectsPlayed(),
              (std::vector<std::string>{"sounds2/yidong.ogg", "music/BGM.mp3", "sounds2/" + longName + ".ogg"}));
    // Switches the sound off. The requests are cleared afterwards so that what is counted below
    // was asked for while it was off.
    MusicManage::pauseMusic();
    audio.clearRequests();
    MusicManage::playMusic("music/BGM.mp3", true);
    MusicManage::playEffect("anjian");
    MusicManage::loadEffect("hecheng_3");
    EXPECT_TRUE(audio.getEffectsPlayed().empty());
    // Of the three calls made while off, just the preload reaches the backend. The effect is
    // dropped for good, and the music is remembered without a request.
    ASSERT_EQ(audio.getRequests().size(), 1u);
    EXPECT_EQ(audio.getRequests()[0].operation, engine::AudioOperation::PreloadEffect);
    EXPECT_EQ(audio.getRequests()[0].path, "sounds2/hecheng_3.ogg");
    // Switching back on starts the music asked for during the silence, with the loop flag it was
    // given then.
    MusicManage::resumeMusic();
    EXPECT_EQ(audio.getMusicPath(), "music/BGM.mp3");
    ASSERT_FALSE(audio.getRequests().empty());
    EXPECT_EQ(audio.getRequests().back().operation, engine::AudioOperation::PlayMusic);
    EXPECT_TRUE(audio.getRequests().back().loop);
    EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("music"));
}

TEST(BridgeTest, DataFormatsFillOnlyTheirOwnPlaceholders) {
    EXPECT_EQ(TextFormat::fill("Level %d", {7}), "Level 7");
    EXPECT_EQ(TextFormat::fill("Next in %s", {std::string("04:59")}), "Next in 04:59");
    // A doubled percent sign becomes a single one and uses up no value, so 3 and 5 fill the two
    // %d.
    EXPECT_EQ(TextFormat::fill("%d of %d%%", {3, 5}), "3 of 5%");
    EXPECT_EQ(TextFormat::fill("100% %n %x %s", {}), "100% %n %x %s");
    // When the values run out, the remaining placeholder stays in the text as written.
    EXPECT_EQ(TextFormat::fill("%d %d", {1}), "1 %d");
    EXPECT_EQ(TextFormat::fill("tail %", {1}), "tail %");
}

}  // namespace
