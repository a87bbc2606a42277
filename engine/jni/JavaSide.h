// The Java side behind the bridge: whatever answers static method calls (a JVM through JNI on a
// device, stand-ins on the desktop and in tests).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/jni/JavaSignature.h"

namespace engine {

// One argument of a call, in signature order: int, double or String.
using JavaArg = std::variant<int, double, std::string>;

// What a Java method gave back: nothing, an int, or a String that may be null.
struct JavaResult {
    JavaType type = JavaType::Void;
    int intValue = 0;
    std::optional<std::string> text;

    static JavaResult none() { return {}; }
    static JavaResult ofInt(int value) { return {JavaType::Int, value, std::nullopt}; }
    static JavaResult ofString(std::string value) { return {JavaType::String, 0, std::move(value)}; }
    static JavaResult nullString() { return {JavaType::String, 0, std::nullopt}; }
};

// A static method the Java side has, as found by the bridge.
struct JavaMethod {
    std::string classPath;  // "org/pay/SDKPay"
    std::string name;
    std::string signature;  // "(Ljava/lang/String;II)V"
    JavaSignature parsed;
};

class JavaSide {
public:
    virtual ~JavaSide() = default;
    // Whether the class exists and has a static method of that name and signature.
    virtual bool hasStaticMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature) = 0;
    // Calls a method found before; the bridge has checked the arguments against the signature.
    // A backend over a JVM makes the argument strings, calls, and deletes its local references.
    virtual JavaResult callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) = 0;
};

}  // namespace engine
