// The library's entries from Java: JNI_OnLoad, and the static natives of the activity's class
// org.gamebase.lib.GameNative (java/org/gamebase/lib/GameNative.java documents each one).
#include <jni.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/jni/JniJavaSide.h"
#include "engine/jni/JniString.h"
#include "hosts/jvm/JvmHost.h"

namespace {

JavaVM* loadedBy = nullptr;

// The largest frame a start accepts, as the desktop's --frame.
constexpr jint kLargestFrame = 8192;

// The class's own loader, which finds the activity's classes from any thread; null (the VM's
// own lookup) when there is none.
jobject classLoaderOf(JNIEnv* env, jclass javaClass) {
    jclass classClass = env->GetObjectClass(javaClass);
    jmethodID getClassLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    env->DeleteLocalRef(classClass);
    jobject loader = getClassLoader ? env->CallObjectMethod(javaClass, getClassLoader) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    return loader;
}

bool readSettings(JNIEnv* env, jstring assetDir, jstring writableDir, jint width, jint height, jlong seed,
                  jstring clock, host::LaunchSettings& settings, std::string& error) {
    if (!assetDir || !writableDir) {
        error = "the asset folder and the writable folder are both needed";
        return false;
    }
    settings.assetDir = engine::javaToText(env, assetDir);
    settings.dataDir = engine::javaToText(env, writableDir);
    if (settings.dataDir.empty()) {
        error = "the writable folder is empty";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kLargestFrame || height > kLargestFrame) {
        error = "the frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is not a frame";
        return false;
    }
    settings.frame = engine::Size(static_cast<float>(width), static_cast<float>(height));
    if (seed < -1 || seed > std::numeric_limits<uint32_t>::max()) {
        error = "the seed " + std::to_string(seed) + " is not -1 (from the clock) or 0 to 4294967295";
        return false;
    }
    if (seed >= 0) settings.seed = static_cast<uint32_t>(seed);
    const std::string clockText = engine::javaToText(env, clock);
    if (!clockText.empty()) {
        settings.clock = host::parseClockSetting(clockText);
        if (!settings.clock) {
            error = "the clock wants a date and time such as \"2026-12-31 23:59:50\", not \"" + clockText + "\"";
            return false;
        }
    }
    return true;
}

// Android's MotionEvent actions.
bool touchPhaseOf(jint action, engine::TouchPhase& phase) {
    switch (action) {
        case 0:
            phase = engine::TouchPhase::Began;
            return true;
        case 1:
            phase = engine::TouchPhase::Ended;
            return true;
        case 2:
            phase = engine::TouchPhase::Moved;
            return true;
        case 3:
            phase = engine::TouchPhase::Cancelled;
            return true;
        default:
            return false;
    }
}

// Android's KeyEvent codes for the keys the game listens for; the keyboard's Escape is the back key
// as on the desktop.
engine::KeyCode keyOf(jint code) {
    switch (code) {
        case 4:    // KEYCODE_BACK
        case 111:  // KEYCODE_ESCAPE
            return engine::KeyCode::Back;
        case 82:  // KEYCODE_MENU
            return engine::KeyCode::Menu;
        case 19:  // KEYCODE_DPAD_UP
            return engine::KeyCode::UpArrow;
        case 20:  // KEYCODE_DPAD_DOWN
            return engine::KeyCode::DownArrow;
        case 21:  // KEYCODE_DPAD_LEFT
            return engine::KeyCode::LeftArrow;
        case 22:  // KEYCODE_DPAD_RIGHT
            return engine::KeyCode::RightArrow;
        case 66:  // KEYCODE_ENTER
            return engine::KeyCode::Enter;
        case 62:  // KEYCODE_SPACE
            return engine::KeyCode::Space;
        default:
            return engine::KeyCode::None;
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    loadedBy = vm;
    // Made here, before any Java thread can call in: a native entry on another thread (the sound
    // switch) hands its work to the director's task queue and must find the director made.
    engine::Director::getInstance();
    return JNI_VERSION_1_6;
}

JNIEXPORT jboolean JNICALL Java_org_gamebase_lib_GameNative_nativeStart(JNIEnv* env, jclass javaClass, jstring assetDir,
                                                                        jstring writableDir, jint frameWidth,
                                                                        jint frameHeight, jlong seed, jstring clock) {
    host::LaunchSettings settings;
    std::string error;
    bool started = readSettings(env, assetDir, writableDir, frameWidth, frameHeight, seed, clock, settings, error);
    if (started) {
        jobject loader = classLoaderOf(env, javaClass);
        auto javaSide = std::make_unique<engine::JniJavaSide>(loadedBy, loader);
        if (loader) env->DeleteLocalRef(loader);
        started = host::JvmHost::getInstance().start(settings, std::move(javaSide), error);
    }
    if (!started) engine::log("GameNative: the game does not start: %s", error.c_str());
    return started ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_gamebase_lib_GameNative_nativeStep(JNIEnv*, jclass, jdouble seconds) {
    host::JvmHost::getInstance().step(seconds);
}

JNIEXPORT void JNICALL Java_org_gamebase_lib_GameNative_nativeTouch(JNIEnv*, jclass, jint action, jfloat x, jfloat y) {
    engine::TouchPhase phase;
    if (touchPhaseOf(action, phase)) host::JvmHost::getInstance().touch(phase, x, y);
}

JNIEXPORT void JNICALL Java_org_gamebase_lib_GameNative_nativeKey(JNIEnv*, jclass, jint keyCode, jboolean pressed) {
    const engine::KeyCode key = keyOf(keyCode);
    if (key != engine::KeyCode::None) host::JvmHost::getInstance().key(key, pressed != JNI_FALSE);
}

JNIEXPORT void JNICALL Java_org_gamebase_lib_GameNative_nativeEnterBackground(JNIEnv*, jclass) {
    host::JvmHost::getInstance().enterBackground();
}

JNIEXPORT void JNICALL Java_org_gamebase_lib_GameNative_nativeEnterForeground(JNIEnv*, jclass) {
    host::JvmHost::getInstance().enterForeground();
}

JNIEXPORT void JNICALL Java_org_gamebase_lib_GameNative_nativeShutdown(JNIEnv*, jclass) {
    host::JvmHost::getInstance().shutDown();
}

JNIEXPORT jstring JNICALL Java_org_gamebase_lib_GameNative_nativeDescribeNode(JNIEnv* env, jclass, jstring name) {
    if (!name) return nullptr;
    const auto description = host::JvmHost::getInstance().describeNode(engine::javaToText(env, name));
    // A String that cannot be made leaves its OutOfMemoryError to the caller.
    return description ? engine::textToJava(env, *description) : nullptr;
}

}  // extern "C"
