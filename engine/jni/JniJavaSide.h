// The Java side of a running JVM, reached through JNI: static methods are looked up in the real
// classes and called with the calling thread's environment (a thread that is not attached to the
// VM is attached, and detached when it ends). Every local reference is released; a Java exception
// is logged and cleared, never left pending; a missing class or method is reported as missing.
#pragma once

#include <jni.h>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/jni/JavaSide.h"

namespace engine {

class JniJavaSide : public JavaSide {
public:
    // `vm` is the VM the library was loaded by. `classLoader`, when given, finds the classes from
    // any thread: a thread attached by native code would otherwise look only at the VM's system
    // classes (on Android it does not see the application's). Call it on an attached thread.
    JniJavaSide(JavaVM* vm, jobject classLoader);
    // Its global references go on a thread attached to the VM; on another thread (the process
    // ending after the VM) they are left to the VM.
    ~JniJavaSide() override;
    JniJavaSide(const JniJavaSide&) = delete;
    JniJavaSide& operator=(const JniJavaSide&) = delete;

    bool hasStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    // A method that throws gives its type's empty value (nothing, 0 or a null String) after the
    // exception has been logged and cleared.
    JavaResult callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) override;

    // The calling thread's environment, attaching the thread when it is not attached; null (with
    // a log line) when the VM refuses.
    static JNIEnv* environment(JavaVM* vm);

private:
    struct Found {
        jclass javaClass = nullptr;  // a global reference
        jmethodID method = nullptr;  // null when missing
    };
    Found lookUp(JNIEnv* env, const std::string& classPath, const std::string& name, const std::string& signature);
    // A global reference to the class, or null when it cannot be found.
    jclass findClass(JNIEnv* env, const std::string& classPath);

    JavaVM* _vm;
    jobject _classLoader = nullptr;  // a global reference, or null
    jmethodID _loadClass = nullptr;
    std::mutex _mutex;
    // Missing classes and methods are kept too (as null), so each is looked for once.
    std::map<std::string, jclass> _classes;
    std::map<std::tuple<std::string, std::string, std::string>, jmethodID> _methods;
};

}  // namespace engine
