// The Java bridge: signatures, no Java side at all, stand-ins that answer and record, argument
// checks, and the hand-off of work from another thread to the main thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JavaSignature.h"
#include "engine/jni/JavaStandIns.h"
#include "tests/support/TestDriver.h"

using namespace engine;
using testing_support::TestDriver;

namespace {

struct JavaBridgeTest : ::testing::Test {
    TestDriver driver;
    std::vector<std::string> logLines;
    // One instance serves the whole process, so a Java side set by one test would still be there
    // in the next unless it is reset.
    JavaBridge& bridge = JavaBridge::getInstance();

    void SetUp() override {
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        // Starts from no Java side at all; a test that wants answers calls useStandIns itself.
        bridge.setJavaSide(nullptr);
    }
    void TearDown() override { bridge.setJavaSide(nullptr); }
};

TEST(JavaSignatureTest, ReadsTheKindsTheBridgeCarriesAndRefusesTheRest) {
    using T = JavaType;
    // A class name between L and the semicolon counts as one parameter, so
    // "(Ljava/lang/String;II)V" gives String, Int, Int and the result Void.
    const struct {
        const char* text;
        std::vector<T> parameters;
        T result;
    } good[] = {
        {"()Ljava/lang/String;", {}, T::String},
        {"()I", {}, T::Int},
        {"()V", {}, T::Void},
        {"(Ljava/lang/String;II)V", {T::String, T::Int, T::Int}, T::Void},
        {"(Ljava/lang/String;ID)V", {T::String, T::Int, T::Double}, T::Void},
        {"(DI)V", {T::Double, T::Int}, T::Void},
        {"(Ljava/lang/String;IDI)V", {T::String, T::Int, T::Double, T::Int}, T::Void},
        {"(Ljava/lang/String;Ljava/lang/String;I)V", {T::String, T::String, T::Int}, T::Void},
        {"(Ljava/lang/String;)Ljava/lang/String;", {T::String}, T::String},
    };
    for (const auto& c : good) {
        auto parsed = JavaSignature::parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->parameters, c.parameters) << c.text;
        EXPECT_EQ(parsed->result, c.result) << c.text;
    }
    // Among these are a missing result, an unclosed list, void as a parameter, two results, kinds
    // outside the bridge's set such as J, Z and arrays, a class name without its semicolon, and
    // text after a complete signature.
    for (const char* bad : {"", "V", "()", "(I", "(V)V", "()II", "(J)V", "(Z)V", "([I)V", "(Ljava/lang/Object;)V",
                            "()Ljava/lang/String", "(Ljava/lang/String)V", "(I)V trailing"}) {
        EXPECT_FALSE(JavaSignature::parse(bad)) << bad;
    }
}

TEST_F(JavaBridgeTest, WithoutAJavaSideEveryMethodIsMissingAndSaysSoOnce) {
    EXPECT_FALSE(bridge.findStaticMethod("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;"));
    EXPECT_FALSE(bridge.findStaticMethod("org/gamebase/lib/PlatformHelper", "getVersionCode", "()I"));
    EXPECT_FALSE(bridge.findStaticMethod("org/tools/NotificationMessage", "removeNotification", "()V"));
    // Three lookups of three different methods leave one line, so the report is per missing Java
    // side and not per method.
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(JavaBridgeTest, StandInsAnswerWithTheirValuesAndRecordExactlyWhatWasSent) {
    JavaStandIns& java = bridge.useStandIns();
    java.define("org/gamebase/lib/PlatformHelper", "getVersionCode", "()I", JavaResult::ofInt(12));
    java.define("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;", JavaResult::ofString("meadow"));
    java.define("org/gamebase/lib/PlatformHelper", "getVersionName", "()Ljava/lang/String;", JavaResult::nullString());
    java.define("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;II)V");
    java.define("org/gamebase/lib/ClickAgent", "getConfigParams", "(Ljava/lang/String;)Ljava/lang/String;",
                [](const std::vector<JavaArg>& args) {
                    return JavaResult::ofString(std::get<std::string>(args[0]) == "chaodds" ? "0.25" : "");
                });

    auto version = bridge.findStaticMethod("org/gamebase/lib/PlatformHelper", "getVersionCode", "()I");
    ASSERT_TRUE(version);
    EXPECT_EQ(bridge.callStaticInt(*version), 12);
    auto channel = bridge.findStaticMethod("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;");
    ASSERT_TRUE(channel);
    EXPECT_EQ(bridge.callStaticString(*channel), "meadow");
    auto name = bridge.findStaticMethod("org/gamebase/lib/PlatformHelper", "getVersionName", "()Ljava/lang/String;");
    ASSERT_TRUE(name);
    EXPECT_EQ(bridge.callStaticString(*name), "");  // a null String reads as the empty text
    auto config = bridge.findStaticMethod("org/gamebase/lib/ClickAgent", "getConfigParams",
                                          "(Ljava/lang/String;)Ljava/lang/String;");
    ASSERT_TRUE(config);
    EXPECT_EQ(bridge.callStaticString(*config, {"chaodds"}), "0.25");
    EXPECT_EQ(bridge.callStaticString(*config, {"popup"}), "");

    auto push = bridge.findStaticMethod("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;II)V");
    ASSERT_TRUE(push);
    // The arguments travel as variants, and the records must hold the same kinds and order: a
    // string, then two ints.
    bridge.callStaticVoid(*push, {"energy is full", 3600, 7});
    bridge.callStaticVoid(*push, {"energy is full", 1800, 7});
    const auto pushes = java.callsTo("org/tools/NotificationMessage", "pushMessage");
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].args, (std::vector<JavaArg>{std::string("energy is full"), 3600, 7}));
    EXPECT_EQ(pushes[1].args, (std::vector<JavaArg>{std::string("energy is full"), 1800, 7}));
    // Lookups are not recorded, only calls: one each for version, channel and name, two for config
    // and two for push make seven.
    EXPECT_EQ(java.getCalls().size(), 7u);

    // Same class and name, another signature: a different method, and missing.
    EXPECT_FALSE(bridge.findStaticMethod("org/tools/NotificationMessage", "pushMessage", "(Ljava/lang/String;I)V"));
    EXPECT_FALSE(bridge.findStaticMethod("org/pay/SDKPay", "sdkExit", "()V"));
    // Removal shows up in the next lookup, so an earlier successful lookup of the same method must
    // not answer for it.
    java.remove("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;");
    EXPECT_FALSE(bridge.findStaticMethod("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;"));
}

TEST_F(JavaBridgeTest, ACallThatDoesNotFitTheSignatureIsNotMade) {
    JavaStandIns& java = bridge.useStandIns();
    java.define("org/pay/SDKPay", "pay", "(Ljava/lang/String;ID)V");
    java.define("org/gamebase/lib/PlatformHelper", "getVersionCode", "()I",
                [](const std::vector<JavaArg>&) { return JavaResult::ofString("12"); });
    auto pay = bridge.findStaticMethod("org/pay/SDKPay", "pay", "(Ljava/lang/String;ID)V");
    ASSERT_TRUE(pay);

    bridge.callStaticVoid(*pay, {"gold", 3, 6});                 // an int where the price is a double
    bridge.callStaticVoid(*pay, {"gold", 3});                    // one argument short
    // The arguments fit this time; the call is refused because the method's result is void, and
    // the caller gets the int default.
    EXPECT_EQ(bridge.callStaticInt(*pay, {"gold", 3, 6.0}), 0);  // void is not int
    EXPECT_TRUE(java.getCalls().empty());
    EXPECT_EQ(logLines.size(), 3u);

    // The same handle still works after the refusals, and only this call is recorded.
    bridge.callStaticVoid(*pay, {"gold", 3, 6.0});
    ASSERT_EQ(java.getCalls().size(), 1u);
    EXPECT_EQ(std::get<double>(java.getCalls()[0].args[2]), 6.0);

    // A stand-in answering with the wrong type gives the default.
    auto version = bridge.findStaticMethod("org/gamebase/lib/PlatformHelper", "getVersionCode", "()I");
    ASSERT_TRUE(version);
    EXPECT_EQ(bridge.callStaticInt(*version), 0);
    // A fixed result of the wrong type is refused when defined.
    java.define("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;", JavaResult::ofInt(3));
    EXPECT_FALSE(bridge.findStaticMethod("org/pay/SDKPay", "getChannelName", "()Ljava/lang/String;"));
}

TEST_F(JavaBridgeTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread java([&] { JavaBridge::postToMainThread([&] { ranOn.push_back(std::this_thread::get_id()); }); });
    // Joining first means the post has finished before ranOn is looked at, so an empty list shows
    // waiting work and not a slow thread. It also keeps the two threads from touching ranOn at
    // once.
    java.join();
    EXPECT_TRUE(ranOn.empty());
    JavaBridge::postToMainThread([&] { ranOn.push_back(std::this_thread::get_id()); });
    EXPECT_TRUE(ranOn.empty());  // never inside the call that posts it
    // One frame runs both waiting pieces, the one from the other thread and the one posted here,
    // and both record the main thread's id.
    driver.runFrames(1);
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{mainThread, mainThread}));
}

}  // namespace
