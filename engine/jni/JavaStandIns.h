// Stand-ins for Java methods on the desktop and in tests: each answers with a set value (or a
// function of its arguments) and every call is recorded, so tests see exactly what the game sent.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/jni/JavaSide.h"

namespace engine {

struct JavaCall {
    std::string classPath;
    std::string name;
    std::string signature;
    std::vector<JavaArg> args;
};

class JavaStandIns : public JavaSide {
public:
    using Body = std::function<JavaResult(const std::vector<JavaArg>& args)>;

    // The method exists from now on and returns `result` (JavaResult::none() for void methods).
    // A result of another type than the signature's is refused with a log line.
    void define(const std::string& classPath, const std::string& name, const std::string& signature,
                JavaResult result = JavaResult::none());
    void define(const std::string& classPath, const std::string& name, const std::string& signature, Body body);
    void remove(const std::string& classPath, const std::string& name, const std::string& signature);

    // Every call, in order.
    const std::vector<JavaCall>& getCalls() const { return _calls; }
    std::vector<JavaCall> callsTo(const std::string& classPath, const std::string& name) const;
    void clearCalls() { _calls.clear(); }

    bool hasStaticMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    JavaResult callStatic(const JavaMethod& method, const std::vector<JavaArg>& args) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    std::map<Key, Body> _methods;
    std::vector<JavaCall> _calls;
};

}  // namespace engine
