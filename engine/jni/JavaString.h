// Text between the engine (UTF-8) and Java Strings (UTF-16). JNI's own UTF-8 functions use
// "modified UTF-8", which writes characters outside the BMP and U+0000 differently, so the
// backend goes through UTF-16 instead.
#pragma once

#include <string>

namespace engine {

// A malformed or truncated byte sequence, an overlong form, an encoded surrogate or a value past
// U+10FFFF becomes one U+FFFD per offending byte; U+0000 is kept.
std::u16string utf8ToUtf16(const std::string& text);
// A surrogate without its partner becomes U+FFFD.
std::string utf16ToUtf8(const std::u16string& text);

}  // namespace engine
