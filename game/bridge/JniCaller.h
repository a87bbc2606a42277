// The game's one way into the Java side: a static method by class, name and signature; nothing
// comes back (and no Java code runs) when the Java side lacks it, so callers use their default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/jni/JavaSide.h"

class JniCaller {
public:
    using Args = std::vector<engine::JavaArg>;

    // False when the method is missing.
    static bool callVoid(const char* cls, const char* method, const char* signature, const Args& args = {});
    static std::optional<int> callInt(const char* cls, const char* method, const char* signature,
                                      const Args& args = {});
    // A null Java string reads as the empty text.
    static std::optional<std::string> callString(const char* cls, const char* method, const char* signature,
                                                 const Args& args = {});
};
