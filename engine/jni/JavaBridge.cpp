// The Java bridge.
#include "engine/jni/JavaBridge.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/jni/JavaStandIns.h"

namespace engine {

namespace {
// Looks up static Java methods and calls them through whichever JavaSide is installed, turning
// each failure into a default value. findStaticMethod() parses the signature and keeps it in the
// JavaMethod; the typed callers pass that to call(), which compares result type and arguments with
// it before anything reaches the Java side. Only the typed callers turn an empty result into 0 or
// empty text.
std::string describe(const std::string& classPath, const std::string& name, const std::string& signature) {
    return classPath + "." + name + signature;
}

// The last return stands for std::string, the one alternative left in JavaArg; another type added
// to the variant would be reported as a String until it gets its own test here.
JavaType typeOf(const JavaArg& arg) {
    if (std::holds_alternative<int>(arg)) return JavaType::Int;
    if (std::holds_alternative<double>(arg)) return JavaType::Double;
    return JavaType::String;
}
}  // namespace

JavaBridge& JavaBridge::getInstance() {
    static JavaBridge bridge;
    return bridge;
}

void JavaBridge::setJavaSide(std::unique_ptr<JavaSide> side) { _side = std::move(side); }

JavaStandIns& JavaBridge::useStandIns() {
    auto standIns = std::make_unique<JavaStandIns>();
    // Taken before the move: the object itself stays where it is, so the reference holds until the
    // Java side is replaced.
    JavaStandIns& ref = *standIns;
    _side = std::move(standIns);
    return ref;
}

std::optional<JavaMethod> JavaBridge::findStaticMethod(const std::string& classPath, const std::string& name,
                                                       const std::string& signature) {
    // Parsed before the Java side is looked at, so a bad signature is reported even where there is
    // none.
    auto parsed = JavaSignature::parse(signature);
    if (!parsed) {
        logOnce("java-signature:" + describe(classPath, name, signature),
                "JavaBridge: cannot call " + describe(classPath, name, signature) +
                    ": the signature is malformed or has types the bridge does not pass");
        return std::nullopt;
    }
    if (!_side) {
        logOnce("java-none", "JavaBridge: no Java side; every Java method is missing");
        return std::nullopt;
    }
    if (!_side->hasStaticMethod(classPath, name, signature)) {
        logOnce("java-missing:" + describe(classPath, name, signature),
                "JavaBridge: no Java method " + describe(classPath, name, signature));
        return std::nullopt;
    }
    return JavaMethod{classPath, name, signature, *parsed};
}

std::optional<JavaResult> JavaBridge::call(const JavaMethod& method, const std::vector<JavaArg>& args,
                                           JavaType expected) {
    const std::string what = describe(method.classPath, method.name, method.signature);
    if (method.parsed.result != expected) {
        log("JavaBridge: %s returns %s, not %s; not called", what.c_str(), javaTypeName(method.parsed.result),
            javaTypeName(expected));
        return std::nullopt;
    }
    // The sizes are compared first, which keeps the index into the parameters in range. Types must
    // match exactly: for "(II)V" the arguments 1 and 2.0 are refused, as a double is not
    // converted.
    bool argsMatch = args.size() == method.parsed.parameters.size();
    for (size_t i = 0; argsMatch && i < args.size(); ++i) argsMatch = typeOf(args[i]) == method.parsed.parameters[i];
    if (!argsMatch) {
        std::string given;
        for (const auto& a : args) given += std::string(given.empty() ? "" : ", ") + javaTypeName(typeOf(a));
        log("JavaBridge: %s called with (%s); not called", what.c_str(), given.c_str());
        return std::nullopt;
    }
    // A JavaMethod holds only copies of its names and signature, so it can outlive the side it was
    // found on.
    if (!_side) return std::nullopt;
    JavaResult result = _side->callStatic(method, args);
    // The side's answer is checked too, so that callers read only the field that belongs to the
    // expected type.
    if (result.type != expected) {
        log("JavaBridge: %s gave %s, not %s", what.c_str(), javaTypeName(result.type), javaTypeName(expected));
        return std::nullopt;
    }
    return result;
}

void JavaBridge::callStaticVoid(const JavaMethod& method, const std::vector<JavaArg>& args) {
    call(method, args, JavaType::Void);
}

int JavaBridge::callStaticInt(const JavaMethod& method, const std::vector<JavaArg>& args) {
    auto result = call(method, args, JavaType::Int);
    // A failed call and a Java method that returns 0 look the same to the caller.
    return result ? result->intValue : 0;
}

std::string JavaBridge::callStaticString(const JavaMethod& method, const std::vector<JavaArg>& args) {
    auto result = call(method, args, JavaType::String);
    return result && result->text ? *result->text : std::string();
}

// Uses none of the bridge's own members, so a posting thread does not touch `_side`.
void JavaBridge::postToMainThread(std::function<void()> task) {
    Director::getInstance()->getTaskQueue().post(std::move(task));
}

}  // namespace engine
