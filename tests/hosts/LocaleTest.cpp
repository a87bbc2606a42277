// The language the program speaks: the system's locale for messages, or --lang, English otherwise.
#include <gtest/gtest.h>

#include <string>

#include "hosts/desktop/HostOptions.h"
#include "tests/hosts/ProgramRun.h"

namespace {

// Checks how a locale name becomes a language, then plays the real program to see which texts
// appear on screen. The first part calls the host's functions directly, while the second runs one
// script under several environments and compares the scene dumps.
TEST(LocaleTest, ALocaleGivesItsLanguage) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {{"fr_FR.UTF-8", "fr"}, {"fr", "fr"},    {"de_DE@euro", "de"}, {"en_GB.UTF-8", "en"}, {"C", "en"},
                 {"C.UTF-8", "en"},     {"POSIX", "en"}, {"", "en"},           {"FR_fr", "fr"},       {"1x", ""}};
    // Country, encoding and modifier are dropped and capitals lowered, so "FR_fr" gives "fr". An
    // empty name and the system's neutral locales mean English, while "1x" names no language and
    // gives an empty text.
    for (const auto& c : cases) EXPECT_EQ(host::languageOfLocale(c.locale), c.language) << c.locale;
    host::HostOptions options;
    std::string error;
    EXPECT_TRUE(host::parseHostOptions({"--lang", "fr"}, options, error)) << error;
    EXPECT_EQ(options.language, "fr");
    // The option takes a bare language, not a locale name.
    EXPECT_FALSE(host::parseHostOptions({"--lang", "fr_FR"}, options, error));
    EXPECT_NE(error.find("--lang"), std::string::npos);
}

TEST(LocaleTest, TheGamePlaysInFrenchWithTheLocaleAndInEnglishWhenAsked) {
    testing_support::ProgramRun program;
    // The back key during play opens the pause screen, whose labels are compared below, and the
    // second of waiting lets it settle before the dump.
    const std::string script =
        "wait-for kaishi1\ntap kaishi1\nwait-for Button_zanting\nkey back\nseconds 1\ndump paused.json\n";
    program.write("play.txt", script);
    const std::string run = "--fast --seed 7 --data-dir data --script ../play.txt";
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are emptied to keep the caller's
    // environment from deciding the language.
    const std::string locale = "LC_ALL= LC_MESSAGES= LANG=fr_FR.UTF-8";
    ASSERT_EQ(program.run("fr", run, locale), 0) << program.read("fr/out.txt");
    // The locale is still French here, so English can only come from the option.
    ASSERT_EQ(program.run("en", run + " --lang en", locale), 0) << program.read("en/out.txt");
    ASSERT_EQ(program.run("de", run, "LC_ALL=de_DE.UTF-8"), 0) << program.read("de/out.txt");
    const std::string french = program.read("fr/paused.json");
    for (const char* text : {"\"Accueil\"", "\"Recommencer\"", "\"Musique\"", "\"Record\""}) {
        EXPECT_NE(french.find(text), std::string::npos) << text;
    }
    // Finding the French words is not enough: an untranslated label left beside them would show up
    // here.
    EXPECT_EQ(french.find("\"Restart\""), std::string::npos);
    const std::string english = program.read("en/paused.json");
    EXPECT_NE(english.find("\"Restart\""), std::string::npos);
    // No texts in German: English, and a line saying so.
    EXPECT_EQ(program.read("de/paused.json"), english);
    EXPECT_NE(program.read("de/out.txt").find("no texts in \"de\""), std::string::npos);
}

}  // namespace
