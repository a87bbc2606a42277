// Java Strings and UTF-8 text.
#include "engine/jni/JniString.h"

#include <limits>

#include "engine/jni/JavaString.h"

namespace engine {

// Carries text across JNI as UTF-16 units, leaving the conversion to and from UTF-8 to utf16ToUtf8
// and utf8ToUtf16.
std::string javaToText(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // The units are copied into the buffer, so there is nothing to release afterwards, unlike with
    // GetStringChars.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

jstring textToJava(JNIEnv* env, const std::string& text) {
    std::u16string units = utf8ToUtf16(text);
    // A Java String holds at most 2^31 - 1 units.
    if (units.size() > static_cast<size_t>(std::numeric_limits<jsize>::max())) {
        units.resize(static_cast<size_t>(std::numeric_limits<jsize>::max()));
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

}  // namespace engine
