// Text between the engine's UTF-8 and a Java String's UTF-16: every character both ways, and what
// becomes of bytes and units that are not text.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/JavaString.h"

using engine::utf16ToUtf8;
using engine::utf8ToUtf16;

namespace {

TEST(JavaStringTest, EveryCharacterCrossesBothWaysUnchanged) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"Score 728", u"Score 728"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // U+0000 is a character, not an end
        {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},             // two and three bytes
        {"\xE8\x83\xBD\xE9\x87\x8F", u"\u80FD\u91CF"},         // CJK
        {"\xF0\x9F\x8C\xBC", u"\U0001F33C"},                   // outside the BMP: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},                   // the last code point
        {"\xEF\xBF\xBF\xEE\x80\x80", u"\uFFFF\uE000"},         // the edges around the surrogates
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x8C\xBC").size(), 2u);
}

TEST(JavaStringTest, BytesThatAreNotUtf8BecomeOneReplacementEach) {
    const char16_t r = u'\uFFFD';
    const struct {
        const char* why;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"a stray continuation byte", "a\x80z", {u'a', r, u'z'}},
        {"a byte no text has", "\xFF", {r}},
        {"a sequence cut short by the end", "ok\xE8\x83", {u'o', u'k', r, r}},
        {"a sequence cut short by a letter",
         "\xE8"
         "a",
         {r, u'a'}},
        {"an overlong slash", "\xC0\xAF", {r, r}},
        {"an overlong three-byte form", "\xE0\x80\xAF", {r, r, r}},
        {"a surrogate written as UTF-8 (CESU, modified UTF-8)", "\xED\xA0\xBC", {r, r, r}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {r, r, r, r}},
        {"Java's modified UTF-8 for U+0000", "\xC0\x80", {r, r}},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.why;
}

TEST(JavaStringTest, ASurrogateWithoutItsPartnerBecomesAReplacement) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* why;
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {"a high surrogate at the end", {u'a', char16_t(0xD83C)}, "a" + r},
        {"a high surrogate before a letter", {char16_t(0xD83C), u'a'}, r + "a"},
        {"a low surrogate alone", {char16_t(0xDF3C)}, r},
        {"two high surrogates, then the low one",
         {char16_t(0xD83C), char16_t(0xD83C), char16_t(0xDF3C)},
         r + "\xF0\x9F\x8C\xBC"},
        {"low before high", {char16_t(0xDF3C), char16_t(0xD83C)}, r + r},
    };
    for (const auto& c : cases) EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.why;
}

}  // namespace
