// Reading JNI method signatures.
#include "engine/jni/JavaSignature.h"

namespace engine {

namespace {
// Reads a JNI method descriptor in a single pass from left to right. One position is shared by the
// whole pass: parse sets it just past the opening parenthesis, and readType moves it over each
// parameter and then over the result. A piece that cannot be read, or text left over at the end,
// refuses the whole signature.
constexpr const char* kStringDescriptor = "Ljava/lang/String;";

// The type at `pos`, moving `pos` past it.
std::optional<JavaType> readType(const std::string& s, size_t& pos, bool isResult) {
    if (pos >= s.size()) return std::nullopt;
    switch (s[pos]) {
        case 'I':
            ++pos;
            return JavaType::Int;
        case 'D':
            ++pos;
            return JavaType::Double;
        case 'V':
            // Void is accepted only in the result place, so "(V)V" fails here.
            if (!isResult) return std::nullopt;
            ++pos;
            return JavaType::Void;
        case 'L':
            if (s.compare(pos, std::char_traits<char>::length(kStringDescriptor), kStringDescriptor) != 0) {
                return std::nullopt;
            }
            pos += std::char_traits<char>::length(kStringDescriptor);
            return JavaType::String;
        default:
            return std::nullopt;
    }
}
}  // namespace

std::optional<JavaSignature> JavaSignature::parse(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') return std::nullopt;
    JavaSignature result;
    size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        auto type = readType(signature, pos, false);
        if (!type) return std::nullopt;
        result.parameters.push_back(*type);
    }
    // The text ran out before a closing parenthesis, as in "(I".
    if (pos >= signature.size()) return std::nullopt;
    ++pos;
    auto type = readType(signature, pos, true);
    // The result must end the text: in "()VI" the V is read, the position stops at 3 of 4 and the
    // signature is refused.
    if (!type || pos != signature.size()) return std::nullopt;
    result.result = *type;
    return result;
}

const char* javaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Int:
            return "int";
        case JavaType::Double:
            return "double";
        case JavaType::String:
            return "String";
    }
    return "?";
}

}  // namespace engine
