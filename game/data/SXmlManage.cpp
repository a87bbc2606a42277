// The record-table cache.
#include "game/data/SXmlManage.h"

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "game/data/SXml.h"

namespace {
// Returns the pointer by reference, so that getInstance and destroyInstance can both set the one
// static variable through it. After destroyInstance has put it back to null, the next getInstance
// starts a new, empty cache.
SXmlManage*& instance() {
    static SXmlManage* manage = nullptr;
    return manage;
}
}  // namespace

SXmlManage* SXmlManage::getInstance() {
    if (!instance()) instance() = new SXmlManage();
    return instance();
}

// The map's references go with the manager, so a table, record or text pointer got from it must
// not be used afterwards unless its table was retained elsewhere.
void SXmlManage::destroyInstance() {
    delete instance();
    instance() = nullptr;
}

SXmlManage::~SXmlManage() = default;

// The cache is keyed by the untranslated path. The language is read only when a table is first
// loaded, so a later change of language leaves cached tables as they are.
SXml* SXmlManage::createXml(const std::string& path) {
    auto it = _tables.find(path);
    if (it != _tables.end()) return it->second.get();
    SXml* table = SXml::xmlWithFile(path);
    if (!table) return nullptr;
    translate(*table, path);
    // The RefPtr holds a reference of its own, because the table from xmlWithFile is only
    // autoreleased.
    _tables.emplace(path, engine::RefPtr<SXml>(table));
    return table;
}

// A path without a slash gets just the language folder: "word.xml" in "fr" becomes "fr/word.xml".
std::string SXmlManage::translationOf(const std::string& path, const std::string& language) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return folder + language + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

void SXmlManage::translate(SXml& table, const std::string& path) {
    const std::string& language = engine::Application::getLanguage();
    if (language == "en") return;
    const std::string other = translationOf(path, language);
    if (!engine::FileUtils::getInstance().isFileExist(other)) {
        // Only the word table's absence is logged, so a language with no tables at all gives one
        // line and not one for each table.
        if (path == kWords) {
            engine::logOnce("language:" + language,
                            "the game has no texts in \"" + language + "\" (no " + other + "); it speaks English");
        }
        return;
    }
    engine::RefPtr<SXml> translation(SXml::xmlWithFile(other));
    // A translation that exists but cannot be read leaves the table with its own texts.
    if (!translation) return;
    const SXml::Overlaid overlaid = table.overlay(*translation);
    // Quotes at most three keys: a, b, c, d gives "a", "b", "c", ...
    auto some = [](const std::vector<std::string>& keys) {
        std::string text;
        for (size_t i = 0; i < keys.size() && i < 3; ++i) text += (i ? ", \"" : "\"") + keys[i] + "\"";
        return text + (keys.size() > 3 ? ", ..." : "");
    };
    if (!overlaid.untranslated.empty()) {
        engine::log("%s lacks %zu of the records of %s (%s): those show in English", other.c_str(),
                    overlaid.untranslated.size(), path.c_str(), some(overlaid.untranslated).c_str());
    }
    if (!overlaid.strays.empty()) {
        engine::log("%s has %zu records or fields that %s lacks (%s): they are left out", other.c_str(),
                    overlaid.strays.size(), path.c_str(), some(overlaid.strays).c_str());
    }
}

std::optional<std::string> SXmlManage::findWord(const std::string& textId) {
    SXml* table = getInstance()->createXml(kWords);
    const std::string* text = table ? table->getCCStringFoyKey(textId, "word") : nullptr;
    if (!text) return std::nullopt;
    return *text;
}

const std::string* SXmlManage::getXmlCCStringForName(const std::string& path, const std::string& key,
                                                     const std::string& field) {
    // Static, because its address is returned and must stay valid after the call.
    static const std::string kUnreadable = "0";
    SXml* table = createXml(path);
    if (!table) return &kUnreadable;
    return table->getCCStringFoyKey(key, field);
}

// When the word table itself cannot be read, this gives "0" and not the empty text, and logs no
// missing id; findWord gives nothing in both cases.
std::string SXmlManage::wordText(const std::string& textId) {
    const std::string* text = getInstance()->getXmlCCStringForName(kWords, textId, "word");
    if (!text) {
        engine::logOnce("word:" + textId, "xml/word.xml has no text \"" + textId + "\"");
        return std::string();
    }
    return *text;
}
