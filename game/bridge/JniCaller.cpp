// Calls into the Java side through the engine's bridge.
#include "game/bridge/JniCaller.h"

#include "engine/jni/JavaBridge.h"

// Looks up a static Java method and calls it only when the lookup succeeds, so a missing one is
// reported as false or an empty optional. The signature takes part in the lookup while args are
// passed on unchecked, so the two must agree in count, order and type.
bool JniCaller::callVoid(const char* cls, const char* method, const char* signature, const Args& args) {
    engine::JavaBridge& bridge = engine::JavaBridge::getInstance();
    const auto found = bridge.findStaticMethod(cls, method, signature);
    if (!found) return false;
    bridge.callStaticVoid(*found, args);
    return true;
}

std::optional<int> JniCaller::callInt(const char* cls, const char* method, const char* signature, const Args& args) {
    engine::JavaBridge& bridge = engine::JavaBridge::getInstance();
    const auto found = bridge.findStaticMethod(cls, method, signature);
    if (!found) return std::nullopt;
    return bridge.callStaticInt(*found, args);
}

std::optional<std::string> JniCaller::callString(const char* cls, const char* method, const char* signature,
                                                 const Args& args) {
    engine::JavaBridge& bridge = engine::JavaBridge::getInstance();
    const auto found = bridge.findStaticMethod(cls, method, signature);
    // An empty optional is not an empty string: only the former makes a caller's value_or supply
    // its default.
    if (!found) return std::nullopt;
    return bridge.callStaticString(*found, args);
}
