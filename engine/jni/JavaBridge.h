// The Java bridge: finds static Java methods by class path, name and JNI signature and calls them
// with int, double and String arguments. Inside a JVM the Java side is JniJavaSide; without one
// (the desktop) every method is missing and callers use their defaults; a host or test may put
// stand-ins in its place.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/jni/JavaSide.h"

namespace engine {

class JavaStandIns;

class JavaBridge {
public:
    static JavaBridge& getInstance();

    // The Java side calls go to; null means none (every lookup fails).
    void setJavaSide(std::unique_ptr<JavaSide> side);
    JavaSide* getJavaSide() const { return _side.get(); }
    // Puts a fresh, empty set of stand-ins in place of the Java side and returns it.
    JavaStandIns& useStandIns();

    // The method, or nothing when the class or method is missing or the signature carries types
    // the bridge cannot pass. Main thread only.
    std::optional<JavaMethod> findStaticMethod(const std::string& classPath, const std::string& name,
                                               const std::string& signature);

    // Calls a found method. Arguments must match the signature in number and type, and the call
    // must match its result type; otherwise nothing is called (with a log line) and the default
    // comes back: 0, or the empty text. A null String reads as the empty text.
    void callStaticVoid(const JavaMethod& method, const std::vector<JavaArg>& args = {});
    int callStaticInt(const JavaMethod& method, const std::vector<JavaArg>& args = {});
    std::string callStaticString(const JavaMethod& method, const std::vector<JavaArg>& args = {});

    // Hands work from any thread (a native entry called by Java) to the main thread: it runs at
    // the start of the next frame, never inside the call that posts it.
    static void postToMainThread(std::function<void()> task);

private:
    JavaBridge() = default;
    std::optional<JavaResult> call(const JavaMethod& method, const std::vector<JavaArg>& args, JavaType expected);

    std::unique_ptr<JavaSide> _side;
};

}  // namespace engine
