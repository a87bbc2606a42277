// Java Strings to and from the engine's UTF-8 text, through UTF-16 (see JavaString.h).
#pragma once

#include <jni.h>

#include <string>

namespace engine {

// The text of a String; a null String is the empty text.
std::string javaToText(JNIEnv* env, jstring text);
// A new local String, or null with an exception pending (out of memory).
jstring textToJava(JNIEnv* env, const std::string& text);

}  // namespace engine
