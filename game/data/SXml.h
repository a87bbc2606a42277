// One record table: records keyed by their first attribute, fields as text, in file order.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

class SXml : public engine::Ref {
public:
    using Record = std::vector<std::pair<std::string, std::string>>;

    // A new table read from the asset file, or null when the file cannot be read or is not a
    // table. Autoreleased.
    static SXml* xmlWithFile(const std::string& path);
    // The same from text already in memory (`source` names it in log lines).
    static SXml* xmlWithText(const std::string& text, const std::string& source);

    const Record* dictionaryForKey(const std::string& key) const;
    const Record* dictionaryForKey(int id) const;
    // The field's value, or null when the record or the field is missing.
    const std::string* getCCStringFoyKey(const std::string& key, const std::string& field) const;
    const std::string* getCCStringFoyKey(int id, const std::string& field) const;
    int getIntFoyID(int id, const std::string& field, int defaultValue) const;
    const std::string& getStringFoyID(int id, const std::string& field, const std::string& defaultValue) const;
    // Every record in file order, with its key.
    const std::vector<std::pair<std::string, Record>>& getDict() const { return _records; }
    size_t size() const { return _records.size(); }

    // The field of a record, or null.
    static const std::string* field(const Record& record, const std::string& name);

    // The texts of another language over this table: each field of `translation` takes the place
    // of the same record's field here. The keys of this table that `translation` lacks keep their
    // texts, and so do fields it has no record for; what it has that this table lacks is left out.
    // Both kinds are returned, for a line of the log.
    struct Overlaid {
        std::vector<std::string> untranslated;  // keys with no record in the translation
        std::vector<std::string> strays;        // keys or key.field of the translation not here
    };
    Overlaid overlay(const SXml& translation);

private:
    SXml() = default;
    bool parse(const char* data, size_t size, const std::string& source);

    std::vector<std::pair<std::string, Record>> _records;
    std::unordered_map<std::string, size_t> _index;
};
