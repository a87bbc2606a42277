// The game in its second language: every text of the English tables has its French twin with the
// same placeholders, every layout text has an id the tables hold, no layout text runs out of its
// box in either language, and a table that lacks texts leaves them in English with one line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/data/SXml.h"
#include "game/data/SXmlManage.h"
#include "game/widgets/CustomManage.h"
#include "tests/support/TestDriver.h"

namespace {

using engine::ui::Widget;

// The box test builds each layout once per entry. "en" is also the language that TearDown puts
// back.
const char* const kLanguages[] = {"en", "fr"};

// The tables with texts a player reads, each with those of its fields that are texts. (The levels'
// goals are still being written: they show in English until they have their table.)
const struct {
    const char* path;
    // The split flag holds for a whole row, so xml/daoju.xml has two: name and firsthint may gain
    // or lose commas in translation, while hint and nohint must keep their number.
    std::vector<std::string> fields;
    bool split;  // the game splits the texts at commas
} kTables[] = {
    {"xml/word.xml", {"word"}, false},
    {"xml/gamehint.xml", {"hint"}, false},
    {"xml/daoju.xml", {"name", "firsthint"}, false},
    {"xml/daoju.xml", {"hint", "nohint"}, true},
};

// Collects the printf conversions in the order they appear, flags and widths included, so
// comparing two results also compares order. "%d of %5.1f%%" gives "%d", "%5.1f" and "%%".
std::vector<std::string> placeholders(const std::string& text) {
    static const std::regex kPlaceholder("%[-+ #0-9.]*[a-zA-Z%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kPlaceholder); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

// Language, text tables and log sink are all global to the process, so the fixture sets them per
// test and puts them back. Tests change language through speak(), and read what the game logged
// from logLines, which collects from SetUp on and is not cleared within a test.
struct LanguageTest : ::testing::Test {
    testing_support::TestDriver driver;
    std::vector<std::string> logLines;

    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    // The sink goes last but must go: its lambda holds this fixture, which is destroyed after the
    // test. Dropping SXmlManage keeps tables loaded in another language from reaching the next
    // test.
    void TearDown() override {
        engine::Application::setLanguage("en");
        SXmlManage::destroyInstance();
        engine::setLogSink(nullptr);
    }
    // Setting the language alone is not enough here: the SXmlManage instance is dropped as well,
    // so that the next use builds a new one under the new language.
    static void speak(const std::string& language) {
        engine::Application::setLanguage(language);
        SXmlManage::destroyInstance();
    }
    // Returns bare file names from the top level of the asset root, without descending into
    // folders. They are sorted because directory order is unspecified, so failures come in the
    // same order on each machine.
    static std::vector<std::string> layoutFiles() {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestDriver::sourceAssetRoot())) {
            const std::string name = entry.path().filename().string();
            const std::string ext = entry.path().extension().string();
            if (ext == ".ExportJson" || ext == ".json") files.push_back(name);
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(LanguageTest, EveryEnglishTextHasAFrenchTwinWithTheSamePlaceholders) {
    for (const auto& table : kTables) {
        const std::string french = SXmlManage::translationOf(table.path, "fr");
        engine::RefPtr<SXml> en(SXml::xmlWithFile(table.path));
        engine::RefPtr<SXml> fr(SXml::xmlWithFile(french));
        // Stops the whole test, because both tables are dereferenced from here on.
        ASSERT_TRUE(en && fr) << table.path;
        // Whole key sets are compared, so a record missing in French and one that only French has
        // both show up.
        std::set<std::string> enKeys, frKeys;
        for (const auto& [key, record] : en->getDict()) enKeys.insert(key);
        for (const auto& [key, record] : fr->getDict()) frKeys.insert(key);
        EXPECT_EQ(frKeys, enKeys) << french << " and " << table.path << " hold other records";
        for (const auto& [key, record] : en->getDict()) {
            for (const std::string& field : table.fields) {
                const std::string* english = SXml::field(record, field);
                const std::string* translated = fr->getCCStringFoyKey(key, field);
                // A field that the English record leaves out must be left out in French too; there
                // is nothing further to compare.
                if (!english) {
                    EXPECT_EQ(translated, nullptr) << french << " " << key << "." << field;
                    continue;
                }
                ASSERT_NE(translated, nullptr) << french << " lacks " << key << "." << field;
                // A French text may be empty only where the English one is.
                EXPECT_FALSE(translated->empty() && !english->empty()) << french << " " << key << "." << field;
                // Order counts because printf takes its arguments by position: a French text that
                // swaps "%d" and "%s" would read the wrong argument for each.
                EXPECT_EQ(placeholders(*translated), placeholders(*english)) << french << " " << key << "." << field;
                if (table.split) {
                    // Equal comma counts keep the number of pieces equal: "a,b,c" has two commas
                    // and splits into three.
                    EXPECT_EQ(std::count(translated->begin(), translated->end(), ','),
                              std::count(english->begin(), english->end(), ','))
                        << french << " " << key << "." << field << ": the game splits it at its commas";
                }
            }
        }
    }
}

TEST_F(LanguageTest, EveryLayoutTextHasAnIdThatTheTextTableHolds) {
    engine::RefPtr<SXml> words(SXml::xmlWithFile(SXmlManage::kWords));
    ASSERT_TRUE(words);
    for (const std::string& file : layoutFiles()) {
        const auto text = engine::FileUtils::getInstance().getStringFromFile(file);
        ASSERT_TRUE(text) << file;
        // Walks the raw JSON tree without building widgets. It is a std::function because a lambda
        // cannot call itself by name otherwise.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& w) {
            for (const auto& [shown, id] :
                 {std::pair<const char*, const char*>{"text", "textId"}, {"titleText", "titleTextId"}}) {
                if (!w.contains(shown) || !w[shown].is_string()) continue;
                const std::string value = w[shown];
                // Texts without a letter, such as "100" or "+5", need no id. The parameter is
                // unsigned char because isalpha is undefined for negative values, which bytes of
                // UTF-8 text can have as plain char.
                if (!std::any_of(value.begin(), value.end(), [](unsigned char c) { return std::isalpha(c); })) continue;
                // An ASSERT inside the lambda leaves only this call of walk: the children of this
                // widget go unchecked, but its siblings and the other files are still visited.
                ASSERT_TRUE(w.contains(id) && w[id].is_string()) << file << ": \"" << value << "\" has no " << id;
                const std::string* english = words->getCCStringFoyKey(std::string(w[id]), "word");
                ASSERT_NE(english, nullptr) << file << ": xml/word.xml has no " << std::string(w[id]);
                // Rewording an English text therefore means changing both the table and each
                // layout that shows it.
                EXPECT_EQ(*english, value) << file << ": the layout's own text is the English one";
            }
            if (w.contains("children")) {
                for (const auto& child : w["children"]) walk(child);
            }
        };
        // Text that is not valid JSON makes parse throw, which fails the test. A file with no
        // "root" yields null, and walk finds nothing in it.
        walk(nlohmann::json::parse(*text)["root"]);
    }
}

TEST_F(LanguageTest, NoLayoutTextRunsOutOfItsBoxInEitherLanguage) {
    CustomManage::getInstance()->init();
    for (const char* language : kLanguages) {
        // Must come before the layouts are loaded, so that the widgets measured below are built in
        // this language.
        speak(language);
        for (const std::string& file : layoutFiles()) {
            engine::RefPtr<Widget> root(engine::ui::LayoutReader::getInstance().widgetFromJsonFile(file));
            ASSERT_TRUE(root) << file;
            std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
                // The box: the nearest widget around the text that has a size.
                engine::Node* box = node->getParent();
                // A parent with either side at zero is passed over. If the search goes past the
                // root, box is null and the text is not measured.
                while (box && (box->getContentSize().width <= 0 || box->getContentSize().height <= 0)) {
                    box = box->getParent();
                }
                const std::string where = std::string(language) + " " + file + ": \"";
                auto* text = dynamic_cast<engine::ui::Text*>(node);
                const bool words = text && std::any_of(text->getString().begin(), text->getString().end(),
                                                       [](unsigned char c) { return std::isalpha(c); });
                if (words && box) {
                    const engine::Size size = text->getContentSize();
                    const engine::Size area = text->getTextAreaSize();
                    // Only a text with a fixed area can wrap beyond its height. With an area 40
                    // high, 41 still passes and 42 fails.
                    if (area.width > 0 && area.height > 0) {
                        EXPECT_LE(size.height, area.height + 1) << where << text->getString() << "\" wraps too long";
                    }
                    // Within its box, left and right.
                    const float left = box->convertToNodeSpace(text->convertToWorldSpace(engine::Vec2::ZERO)).x;
                    // Both ends go through world space, so the position and scale of nodes between
                    // the text and its box are counted. With the slack of 2 below, a box 100 wide
                    // accepts ends from -2 to 102.
                    const float right =
                        box->convertToNodeSpace(text->convertToWorldSpace(engine::Vec2(size.width, 0))).x;
                    EXPECT_GE(left, -2) << where << text->getString() << "\" runs out on the left";
                    EXPECT_LE(right, box->getContentSize().width + 2)
                        << where << text->getString() << "\" runs out on the right";
                }
                if (auto* button = dynamic_cast<engine::ui::Button*>(node); button && !button->getTitleText().empty()) {
                    // The title is measured on a separate label with the button's own font and
                    // size. It must leave 8 units free: a button 120 wide takes a title of up to
                    // 112.
                    engine::Label* title = engine::Label::createWithSystemFont(
                        button->getTitleText(), button->getTitleFontName(), button->getTitleFontSize());
                    EXPECT_LE(title->getContentSize().width, button->getContentSize().width - 8)
                        << where << button->getTitleText() << "\" is wider than its button";
                }
                for (engine::Node* child : node->getChildren()) walk(child);
            };
            walk(root.get());
        }
    }
}

TEST_F(LanguageTest, ATableOfTheLanguageGivesItsTextsAndWhatItLacksStaysEnglishWithOneLine) {
    const std::string root = driver.dataDir() + "/content";
    // The temporary stream is closed at the end of its statement, so the file is complete on disk
    // before a table is loaded from it.
    auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name) << text;
    };
    // Record "a" is in both tables, "b" only in the English one and "z" only in the French one, so
    // each case has its own id.
    write("xml/word.xml", "<RECORDS><RECORD id=\"a\" word=\"Hello %d\"/><RECORD id=\"b\" word=\"Bye\"/></RECORDS>");
    write("xml/fr/word.xml",
          "<RECORDS><RECORD id=\"a\" word=\"Bonjour %d\"/><RECORD id=\"z\" word=\"Zut\"/></RECORDS>");
    // The new root has to be in place before speak() drops the tables, so that they are read again
    // from here.
    driver.setAssetRoot(root);
    speak("fr");
    EXPECT_EQ(SXmlManage::wordText("a"), "Bonjour %d");
    EXPECT_EQ(SXmlManage::wordText("b"), "Bye");
    // The English table decides which ids exist; a record only the French table has is not served.
    EXPECT_EQ(SXmlManage::findWord("z"), std::nullopt);
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("xml/fr/word.xml lacks 1 of the records of xml/word.xml (\"b\")"), std::string::npos)
        << logLines[0];
    EXPECT_NE(logLines[1].find("\"z\""), std::string::npos) << logLines[1];
    // A language the game has no texts in speaks English, and says so once.
    speak("de");
    EXPECT_EQ(SXmlManage::wordText("a"), "Hello %d");
    EXPECT_EQ(SXmlManage::wordText("b"), "Bye");
    // The two lines from French are still in logLines, so three means that "de" added a single
    // line although two texts were looked up.
    EXPECT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines.back().find("no texts in \"de\""), std::string::npos) << logLines.back();
}

}  // namespace
