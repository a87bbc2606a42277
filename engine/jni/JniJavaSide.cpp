// The JNI backend of the Java bridge.
#include "engine/jni/JniJavaSide.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/jni/JniString.h"

namespace engine {

namespace {

// Detaches, when its thread ends, a thread this backend attached: the VM must not outlive a
// thread's attachment, and Android aborts on a thread that exits attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attachedThread;

// Deletes a local reference when it goes out of scope: the game may make many calls inside one
// native method (a whole frame), and locals would pile up until it returns.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : _env(env), _ref(ref) {}
    ~LocalRef() {
        if (_ref) _env->DeleteLocalRef(_ref);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return _ref; }

private:
    JNIEnv* _env;
    jobject _ref;
};

std::string describe(const std::string& classPath, const std::string& name, const std::string& signature) {
    return classPath + "." + name + signature;
}

// The pending exception, cleared, as a local reference for the caller to look at; null when none.
jthrowable takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return nullptr;
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    return thrown;
}

// What Throwable.toString() says: the exception's class and message.
std::string describeThrowable(JNIEnv* env, jthrowable thrown) {
    const std::string fallback = "an exception that cannot describe itself";
    LocalRef throwableClass(env, env->GetObjectClass(thrown));
    jmethodID toString =
        env->GetMethodID(static_cast<jclass>(throwableClass.get()), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return fallback;
    }
    LocalRef text(env, env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return fallback;
    }
    return text.get() ? javaToText(env, static_cast<jstring>(text.get())) : fallback;
}

bool isInstanceOf(JNIEnv* env, jthrowable thrown, const char* classPath) {
    LocalRef type(env, env->FindClass(classPath));
    if (!type.get()) {
        env->ExceptionClear();
        return false;
    }
    return env->IsInstanceOf(thrown, static_cast<jclass>(type.get()));
}

// Clears what a lookup threw. A class or method that is not there is the ordinary "missing" case
// (the bridge reports it); anything else, such as a static initialiser that threw, gets a line.
void clearLookupFailure(JNIEnv* env, const std::string& what) {
    jthrowable thrown = takeException(env);
    if (!thrown) return;
    LocalRef hold(env, thrown);
    if (isInstanceOf(env, thrown, "java/lang/ClassNotFoundException") ||
        isInstanceOf(env, thrown, "java/lang/NoClassDefFoundError") ||
        isInstanceOf(env, thrown, "java/lang/NoSuchMethodError")) {
        return;
    }
    log("JavaBridge: looking up %s threw %s", what.c_str(), describeThrowable(env, thrown).c_str());
}

JavaResult emptyResult(JavaType type) {
    switch (type) {
        case JavaType::Int:
            return JavaResult::ofInt(0);
        case JavaType::String:
            return JavaResult::nullString();
        case JavaType::Void:
        case JavaType::Double:
            break;
    }
    return JavaResult::none();
}

}  // namespace

JNIEnv* JniJavaSide::environment(JavaVM* vm) {
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) {
        log("JavaBridge: the VM gives this thread no environment (error %d)", static_cast<int>(state));
        return nullptr;
    }
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK) {
        log("JavaBridge: the VM does not attach this thread (error %d)", static_cast<int>(attached));
        return nullptr;
    }
    attachedThread.vm = vm;
    return env;
}

JniJavaSide::JniJavaSide(JavaVM* vm, jobject classLoader) : _vm(vm) {
    JNIEnv* env = environment(vm);
    if (!env || !classLoader) return;
    LocalRef loaderClass(env, env->GetObjectClass(classLoader));
    _loadClass =
        env->GetMethodID(static_cast<jclass>(loaderClass.get()), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!_loadClass) {
        clearLookupFailure(env, "ClassLoader.loadClass");
        log("JavaBridge: the class loader has no loadClass; classes are looked up with the VM's own loader");
        return;
    }
    _classLoader = env->NewGlobalRef(classLoader);
}

JniJavaSide::~JniJavaSide() {
    JNIEnv* env = nullptr;
    if (!_vm || _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
    for (const auto& entry : _classes) {
        if (entry.second) env->DeleteGlobalRef(entry.second);
    }
    if (_classLoader) env->DeleteGlobalRef(_classLoader);
}

jclass JniJavaSide::findClass(JNIEnv* env, const std::string& classPath) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _classes.find(classPath);
        if (it != _classes.end()) return it->second;
    }
    // Looked up outside the lock: loading a class runs Java code (static initialisers), which may
    // call back into the game.
    jobject local = nullptr;
    if (_classLoader) {
        std::string dotted = classPath;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        LocalRef name(env, textToJava(env, dotted));
        if (name.get()) local = env->CallObjectMethod(_classLoader, _loadClass, name.get());
    } else {
        local = env->FindClass(classPath.c_str());
    }
    clearLookupFailure(env, classPath);
    jclass global = nullptr;
    if (local) {
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    std::lock_guard<std::mutex> lock(_mutex);
    auto [it, added] = _classes.emplace(classPath, global);
    // Another thread found it first: keep one reference.
    if (!added && global) env->DeleteGlobalRef(global);
    return it->second;
}

JniJavaSide::Found JniJavaSide::lookUp(JNIEnv* env, const std::string& classPath, const std::string& name,
                                       const std::string& signature) {
    Found found;
    found.javaClass = findClass(env, classPath);
    if (!found.javaClass) return found;
    auto key = std::make_tuple(classPath, name, signature);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _methods.find(key);
        if (it != _methods.end()) {
            found.method = it->second;
            return found;
        }
    }
    // Initialises the class the first time, which runs Java code: outside the lock.
    jmethodID method = env->GetStaticMethodID(found.javaClass, name.c_str(), signature.c_str());
    clearLookupFailure(env, describe(classPath, name, signature));
    std::lock_guard<std::mutex> lock(_mutex);
    found.method = _methods.emplace(std::move(key), method).first->second;
    return found;
}

bool JniJavaSide::hasStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    JNIEnv* env = environment(_vm);
    return env && lookUp(env, classPath, name, signature).method;
}

JavaResult JniJavaSide::callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) {
    const JavaType type = method.parsed.result;
    JavaResult result = emptyResult(type);
    JNIEnv* env = environment(_vm);
    if (!env) return result;
    const Found found = lookUp(env, method.classPath, method.name, method.signature);
    if (!found.method) return result;

    std::vector<jvalue> values(args.size());
    std::vector<jobject> strings;
    bool ready = true;
    for (size_t i = 0; i < args.size() && ready; ++i) {
        if (const int* n = std::get_if<int>(&args[i])) {
            values[i].i = *n;
        } else if (const double* d = std::get_if<double>(&args[i])) {
            values[i].d = *d;
        } else {
            jstring text = textToJava(env, std::get<std::string>(args[i]));
            ready = text != nullptr;
            if (text) strings.push_back(text);
            values[i].l = text;
        }
    }
    if (ready) {
        switch (type) {
            case JavaType::Void:
                env->CallStaticVoidMethodA(found.javaClass, found.method, values.data());
                break;
            case JavaType::Int: {
                const jint value = env->CallStaticIntMethodA(found.javaClass, found.method, values.data());
                if (!env->ExceptionCheck()) result = JavaResult::ofInt(value);
                break;
            }
            case JavaType::String: {
                LocalRef text(env, env->CallStaticObjectMethodA(found.javaClass, found.method, values.data()));
                if (!env->ExceptionCheck() && text.get()) {
                    result = JavaResult::ofString(javaToText(env, static_cast<jstring>(text.get())));
                }
                break;
            }
            case JavaType::Double:
                // The bridge reads no double results, so it never asks for one.
                break;
        }
    }
    if (jthrowable thrown = takeException(env)) {
        LocalRef hold(env, thrown);
        log("JavaBridge: %s threw %s", describe(method.classPath, method.name, method.signature).c_str(),
            describeThrowable(env, thrown).c_str());
        result = emptyResult(type);
    }
    for (jobject text : strings) env->DeleteLocalRef(text);
    return result;
}

}  // namespace engine
