// A JNI method signature ("(Ljava/lang/String;II)V") read into the kinds the bridge can pass.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The Java types a call can carry: int, double and String arguments; void, int or String results.
enum class JavaType { Void, Int, Double, String };

struct JavaSignature {
    std::vector<JavaType> parameters;
    JavaType result = JavaType::Void;

    // Nothing for a malformed signature or one with a type the bridge does not carry (long,
    // boolean, arrays, objects other than String, ...).
    static std::optional<JavaSignature> parse(const std::string& signature);
};

const char* javaTypeName(JavaType type);

}  // namespace engine
