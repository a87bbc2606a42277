// Reading record tables: RECORDS/RECORD elements whose first attribute is the key.
#include "game/data/SXml.h"

#include <algorithm>

#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/data/GameTools.h"

// Parses XML text into records held in file order, with an index from each record's key to its
// position. The two factories build a table, let parse fill it and delete it when parse fails, so
// a caller gets either a complete autoreleased table or null, and must retain a table it keeps.
// Lookups go through the index to the record and then scan its fields in order. Overlaying a
// translation rewrites field texts in place and adds, removes or moves no record, so the index
// stays valid.
SXml* SXml::xmlWithFile(const std::string& path) {
    auto data = engine::FileUtils::getInstance().getDataFromFile(path);
    if (!data) return nullptr;
    auto* table = new SXml();
    if (!table->parse(reinterpret_cast<const char*>(data->data()), data->size(), path)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

SXml* SXml::xmlWithText(const std::string& text, const std::string& source) {
    auto* table = new SXml();
    if (!table->parse(text.data(), text.size(), source)) {
        delete table;
        return nullptr;
    }
    table->autorelease();
    return table;
}

bool SXml::parse(const char* data, size_t size, const std::string& source) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS) {
        engine::log("SXml: %s is not readable XML (line %d: %s)", source.c_str(), doc.ErrorLineNum(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::string(root->Name()) != "RECORDS") {
        engine::log("SXml: %s has no RECORDS root", source.c_str());
        return false;
    }
    for (const auto* rec = root->FirstChildElement("RECORD"); rec; rec = rec->NextSiblingElement("RECORD")) {
        const tinyxml2::XMLAttribute* first = rec->FirstAttribute();
        if (!first) continue;  // a record without attributes has no key
        Record record;
        // The key attribute is stored as a field too, so it can be read by name like the others.
        for (const auto* a = first; a; a = a->Next()) record.emplace_back(a->Name(), a->Value());
        std::string key = first->Value();
        // A later record with the same key replaces the earlier one and takes the later place.
        auto it = _index.find(key);
        // Erasing shifts the later records down by one, so their positions in the index must
        // follow. With A, B, C at 0, 1, 2, a second A erases place 0, B becomes 0 and C becomes 1,
        // and the new A is indexed at 2.
        if (it != _index.end()) {
            const size_t old = it->second;
            _records.erase(_records.begin() + static_cast<std::ptrdiff_t>(old));
            for (auto& entry : _index) {
                if (entry.second > old) --entry.second;
            }
        }
        // The size before the append is the place the record is about to take, so this must come
        // before emplace_back, which also moves the key away.
        _index[key] = _records.size();
        _records.emplace_back(std::move(key), std::move(record));
    }
    return true;
}

// The pointer leads into the table itself and is good only while the table lives.
const SXml::Record* SXml::dictionaryForKey(const std::string& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_records[it->second].second;
}

// Ids are matched as decimal text: 7 finds the key "7" but not "07".
const SXml::Record* SXml::dictionaryForKey(int id) const { return dictionaryForKey(std::to_string(id)); }

const std::string* SXml::field(const Record& record, const std::string& name) {
    for (const auto& f : record) {
        if (f.first == name) return &f.second;
    }
    return nullptr;
}

const std::string* SXml::getCCStringFoyKey(const std::string& key, const std::string& name) const {
    const Record* record = dictionaryForKey(key);
    return record ? field(*record, name) : nullptr;
}

const std::string* SXml::getCCStringFoyKey(int id, const std::string& name) const {
    return getCCStringFoyKey(std::to_string(id), name);
}

// The default stands in for a missing record or field only; a field that is present goes through
// leadingInt, whatever its text.
int SXml::getIntFoyID(int id, const std::string& name, int defaultValue) const {
    const std::string* value = getCCStringFoyKey(id, name);
    return value ? GameTools::leadingInt(*value) : defaultValue;
}

// For a missing field the result refers to the caller's own defaultValue, so a temporary passed
// there must not be used after the full expression.
const std::string& SXml::getStringFoyID(int id, const std::string& name, const std::string& defaultValue) const {
    const std::string* value = getCCStringFoyKey(id, name);
    return value ? *value : defaultValue;
}

// If this table has records 1 and 2 and the translation has 1 and 9, record 1 takes the new texts,
// "9" is a stray and "2" is untranslated.
SXml::Overlaid SXml::overlay(const SXml& translation) {
    Overlaid result;
    for (const auto& [key, texts] : translation._records) {
        auto it = _index.find(key);
        if (it == _index.end()) {
            result.strays.push_back(key);
            continue;
        }
        Record& record = _records[it->second].second;
        for (const auto& [name, text] : texts) {
            auto field = std::find_if(record.begin(), record.end(),
                                      [&](const std::pair<std::string, std::string>& f) { return f.first == name; });
            if (field == record.end()) {
                result.strays.push_back(key + "." + name);
            } else {
                field->second = text;
            }
        }
    }
    for (const auto& [key, record] : _records) {
        if (!translation.dictionaryForKey(key)) result.untranslated.push_back(key);
    }
    return result;
}
