// The desktop's Java stand-ins.
#include "engine/jni/JavaStandIns.h"

#include "engine/base/Log.h"

namespace engine {

// Answers bridge calls from a table keyed by class path, name and signature together, so each
// overload is an entry of its own. Both define forms store a Body; the one taking a fixed value
// first checks it against the parsed signature, then wraps it in a function that ignores its
// arguments. A call to an undefined method is still recorded and answers with none.
void JavaStandIns::define(const std::string& classPath, const std::string& name, const std::string& signature,
                          JavaResult result) {
    auto parsed = JavaSignature::parse(signature);
    if (!parsed || parsed->result != result.type) {
        log("JavaStandIns: %s.%s%s cannot return %s", classPath.c_str(), name.c_str(), signature.c_str(),
            javaTypeName(result.type));
        return;
    }
    define(classPath, name, signature, [result](const std::vector<JavaArg>&) { return result; });
}

void JavaStandIns::define(const std::string& classPath, const std::string& name, const std::string& signature,
                          Body body) {
    _methods[Key{classPath, name, signature}] = std::move(body);
}

void JavaStandIns::remove(const std::string& classPath, const std::string& name, const std::string& signature) {
    _methods.erase(Key{classPath, name, signature});
}

std::vector<JavaCall> JavaStandIns::callsTo(const std::string& classPath, const std::string& name) const {
    std::vector<JavaCall> found;
    for (const auto& call : _calls) {
        // The signature is not compared, so calls to all overloads of the name come back together,
        // in call order.
        if (call.classPath == classPath && call.name == name) found.push_back(call);
    }
    return found;
}

bool JavaStandIns::hasStaticMethod(const std::string& classPath, const std::string& name,
                                   const std::string& signature) {
    return _methods.count(Key{classPath, name, signature}) != 0;
}

JavaResult JavaStandIns::callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) {
    // Recorded before the body runs, so calls made by the body itself are listed after this one.
    _calls.push_back(JavaCall{method.classPath, method.name, method.signature, args});
    auto it = _methods.find(Key{method.classPath, method.name, method.signature});
    // Copied: the body may redefine or remove its own method.
    Body body = it == _methods.end() ? Body() : it->second;
    return body ? body(args) : JavaResult::none();
}

}  // namespace engine
