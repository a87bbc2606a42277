// The JNI backend of the Java bridge against a real JVM made in this process: text both ways,
// null Strings, missing and broken classes, exceptions, and threads that were never attached.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/jni/JavaBridge.h"
#include "engine/jni/JniJavaSide.h"

using namespace engine;

namespace {

const char* const kProbe = "mergemeadow/jvmtest/JniProbe";

// One VM for the whole process (a process can make only one), with JNI's checks on.
JavaVM* testVm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + MM_JVM_TEST_JAR;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_6;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

JNIEnv* mainEnv() { return JniJavaSide::environment(testVm()); }

// The system class loader, which an activity's own loader stands for.
jobject systemClassLoader(JNIEnv* env) {
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID get = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(loaderClass, get);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        loader = nullptr;
    }
    env->DeleteLocalRef(loaderClass);
    return loader;
}

JavaMethod method(const std::string& cls, const std::string& name, const std::string& signature) {
    return JavaMethod{cls, name, signature, *JavaSignature::parse(signature)};
}

struct JniJavaSideTest : ::testing::TestWithParam<bool> {
    std::vector<std::string> logLines;
    std::unique_ptr<JniJavaSide> side;

    void SetUp() override {
        ASSERT_NE(testVm(), nullptr) << "no JVM";
        resetLogOnce();
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
        // With the class loader, or with the VM's own lookup.
        JNIEnv* env = mainEnv();
        jobject loader = GetParam() ? systemClassLoader(env) : nullptr;
        side = std::make_unique<JniJavaSide>(testVm(), loader);
        if (loader) env->DeleteLocalRef(loader);
    }
    void TearDown() override {
        side.reset();
        setLogSink(nullptr);
        EXPECT_FALSE(mainEnv()->ExceptionCheck()) << "an exception was left pending";
    }

    JavaResult call(const std::string& name, const std::string& signature, const std::vector<JavaArg>& args = {}) {
        EXPECT_TRUE(side->hasStaticMethod(kProbe, name, signature)) << name << signature;
        return side->callStatic(method(kProbe, name, signature), args);
    }
    bool logged(const std::string& part) const {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_P(JniJavaSideTest, TextCrossesBothWaysUnchangedOutsideTheBmpAndWithNul) {
    const struct {
        std::string text;
        int units;
        int firstCodePoint;
    } cases[] = {
        {"meadow", 6, 'm'},
        {"", 0, -1},
        {"\xE8\x83\xBD\xE9\x87\x8F", 2, 0x80FD},                       // two CJK characters
        {"\xF0\x9F\x8C\xBC bloom", 8, 0x1F33C},                        // a blossom: one surrogate pair
        {std::string("a\0b", 3), 3, 'a'},                              // U+0000 stays inside the text
        {"\xF0\x9F\x8C\xBC\xF0\x9F\x90\x9D\xE2\x82\xAC", 5, 0x1F33C},  // two pairs and a euro sign
    };
    for (const auto& c : cases) {
        const JavaResult echoed = call("echo", "(Ljava/lang/String;)Ljava/lang/String;", {c.text});
        ASSERT_EQ(echoed.type, JavaType::String);
        EXPECT_EQ(echoed.text, c.text);
        EXPECT_EQ(call("units", "(Ljava/lang/String;)I", {c.text}).intValue, c.units);
        EXPECT_EQ(call("firstCodePoint", "(Ljava/lang/String;)I", {c.text}).intValue, c.firstCodePoint);
    }
    // A malformed byte reaches Java as U+FFFD, not as a broken String.
    EXPECT_EQ(call("firstCodePoint", "(Ljava/lang/String;)I", {std::string("\xFF")}).intValue, 0xFFFD);
    EXPECT_EQ(call("join", "(Ljava/lang/String;IDLjava/lang/String;)Ljava/lang/String;", {"a", 7, 2.5, "z"}).text,
              "a|7|2.5|z");
    const JavaResult none = call("nothing", "()Ljava/lang/String;");
    EXPECT_EQ(none.type, JavaType::String);
    EXPECT_FALSE(none.text);
    EXPECT_TRUE(logLines.empty());
}

TEST_P(JniJavaSideTest, MissingClassesAndMethodsAreMissingQuietlyAndBrokenOnesSayWhy) {
    EXPECT_FALSE(side->hasStaticMethod("mergemeadow/jvmtest/Absent", "echo", "(Ljava/lang/String;)Ljava/lang/String;"));
    EXPECT_FALSE(side->hasStaticMethod(kProbe, "absent", "()V"));
    // The right name with another signature is another method.
    EXPECT_FALSE(side->hasStaticMethod(kProbe, "echo", "(I)Ljava/lang/String;"));
    // Asked again, the answer is the same and nothing is thrown again.
    EXPECT_FALSE(side->hasStaticMethod("mergemeadow/jvmtest/Absent", "echo", "(Ljava/lang/String;)Ljava/lang/String;"));
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
    EXPECT_TRUE(logLines.empty());

    // Each lookup has its own broken class: a class that failed once is not initialised again.
    const char* broken = GetParam() ? "mergemeadow/jvmtest/JniBrokenLoaded" : "mergemeadow/jvmtest/JniBroken";
    EXPECT_FALSE(side->hasStaticMethod(broken, "anything", "()V"));
    EXPECT_TRUE(logged("java.lang.ExceptionInInitializerError")) << ::testing::PrintToString(logLines);
    // The bridge over it reports each missing method once and gives nothing to call.
    JavaBridge& bridge = JavaBridge::getInstance();
    bridge.setJavaSide(std::move(side));
    EXPECT_FALSE(bridge.findStaticMethod("org/absent/Channel", "getChannelName", "()Ljava/lang/String;"));
    EXPECT_TRUE(logged("no Java method org/absent/Channel.getChannelName()Ljava/lang/String;"));
    EXPECT_TRUE(bridge.findStaticMethod(kProbe, "nothing", "()Ljava/lang/String;"));
    bridge.setJavaSide(nullptr);
}

TEST_P(JniJavaSideTest, AMethodThatThrowsIsLoggedClearedAndGivesItsTypesEmptyValue) {
    const JavaResult failed = call("fail", "(Ljava/lang/String;)V", {"no share service"});
    EXPECT_EQ(failed.type, JavaType::Void);
    EXPECT_TRUE(
        logged("JavaBridge: mergemeadow/jvmtest/JniProbe.fail(Ljava/lang/String;)V threw "
               "java.lang.IllegalArgumentException: no share service"))
        << ::testing::PrintToString(logLines);
    const JavaResult number = call("failInt", "()I");
    EXPECT_EQ(number.type, JavaType::Int);
    EXPECT_EQ(number.intValue, 0);
    const JavaResult text = call("failText", "()Ljava/lang/String;");
    EXPECT_EQ(text.type, JavaType::String);
    EXPECT_FALSE(text.text);
    EXPECT_EQ(logLines.size(), 3u);
    // Nothing is left pending: the next call works.
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
    EXPECT_EQ(call("echo", "(Ljava/lang/String;)Ljava/lang/String;", {"after"}).text, "after");
}

TEST_P(JniJavaSideTest, AThreadTheVmNeverSawIsAttachedForItsCallsAndDetachedWhenItEnds) {
    std::optional<std::string> name;
    int echoes = 0;
    std::thread worker([&] {
        name = call("callerName", "()Ljava/lang/String;").text;
        for (int i = 0; i < 2000; ++i) {
            echoes += call("echo", "(Ljava/lang/String;)Ljava/lang/String;", {"again"}).text == "again";
        }
        EXPECT_EQ(call("lastCallerAlive", "()I").intValue, 1);
    });
    worker.join();
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->empty());
    EXPECT_EQ(echoes, 2000);
    // The worker's Java thread ended with it.
    EXPECT_EQ(call("lastCallerAlive", "()I").intValue, 0);
    EXPECT_TRUE(logLines.empty()) << ::testing::PrintToString(logLines);
}

INSTANTIATE_TEST_SUITE_P(Lookup, JniJavaSideTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "ThroughTheClassLoader" : "ThroughTheVm";
});

}  // namespace
