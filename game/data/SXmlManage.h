// The cache of record tables by path, and the text lookup every screen uses.
#pragma once

#include <map>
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

    ~SXmlManage();

private:
    SXmlManage() = default;
    std::map<std::string, engine::RefPtr<SXml>> _tables;
};
