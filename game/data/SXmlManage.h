// The cache of record tables by path, and the text lookup every screen uses.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/base/Ref.h"

class SXml;

class SXmlManage {
public:
    static SXmlManage* getInstance();
    // Drops the singleton and its tables (the profile's end takes the cache with it).
    static void destroyInstance();

    // The cached table; read on the first request. A table that cannot be read is not cached,
    // so a later request tries again.
    SXml* createXml(const std::string& path);
    // The field of a record of a table; "0" when the table cannot be read; null when the record
    // or field is missing.
    const std::string* getXmlCCStringForName(const std::string& path, const std::string& key, const std::string& field);
    // A text of "xml/word.xml" for showing: a missing id gives the empty text (logged once).
    static std::string wordText(const std::string& textId);
    // The same, or nothing for a missing id (a layout then shows its own text).
    static std::optional<std::string> findWord(const std::string& textId);

    static constexpr const char* kWords = "xml/word.xml";
    // Where a table's texts in another language are: "xml/fr/word.xml" for "xml/word.xml".
    static std::string translationOf(const std::string& path, const std::string& language);

    ~SXmlManage();

private:
    SXmlManage() = default;
    // Puts the player's language over a table just read, when the game has that table in it.
    static void translate(SXml& table, const std::string& path);
    std::map<std::string, engine::RefPtr<SXml>> _tables;
};
