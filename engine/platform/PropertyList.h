// Property-list XML files (sprite sheets, particle settings): a tree of dictionaries, arrays,
// texts, numbers and booleans.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class PropertyList {
public:
    enum class Type { None, String, Number, Boolean, Array, Dictionary };

    // The file's top value from the asset folders; nothing (with a log line naming the file and
    // line) when it is missing or broken.
    static std::optional<PropertyList> load(const std::string& contentName);
    // `name` is only for log lines.
    static std::optional<PropertyList> parse(const std::string& xml, const std::string& name);

    Type getType() const { return _type; }
    bool isDictionary() const { return _type == Type::Dictionary; }
    bool isArray() const { return _type == Type::Array; }

    // Dictionary entries in file order; a missing key gives null.
    const PropertyList* find(const std::string& key) const;
    const std::vector<std::pair<std::string, PropertyList>>& entries() const { return _entries; }
    const std::vector<PropertyList>& items() const { return _items; }

    // Values read leniently: numbers from texts and booleans, texts from numbers.
    std::string asString(const std::string& fallback = "") const;
    double asNumber(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
    // Shortcuts for a dictionary's entries.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    double getNumber(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;

private:
    friend class PropertyListReader;
    Type _type = Type::None;
    std::string _text;
    double _number = 0;
    bool _boolean = false;
    std::vector<PropertyList> _items;
    std::vector<std::pair<std::string, PropertyList>> _entries;
};

}  // namespace engine
