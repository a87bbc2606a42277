// Reading property-list XML.
#include "engine/platform/PropertyList.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// Turns property-list XML into a tree of PropertyList values and answers typed lookups on that
// tree. Text found by content name goes through parse, which steps past an optional plist wrapper
// and hands one element to the reader, and the reader fills one value per element by calling
// itself for nested ones. A failure at any depth is logged at its element and travels up as false,
// so parse gives back a complete tree or nothing. Later lookups do not fail: they convert the
// stored value or return the caller's fallback.
class PropertyListReader {
public:
    explicit PropertyListReader(const std::string& name) : _name(name) {}

    // Expects a freshly made `out`, because entries and items are appended to it. The top value
    // has depth 0, so depth 64 is still read and 65 fails. After false, `out` may be half filled
    // and the callers drop it.
    bool read(const tinyxml2::XMLElement* element, PropertyList& out, int depth) {
        // Deep nesting is a broken or hostile file, not a sprite sheet.
        if (depth > kMaxDepth) return fail(element, "nesting too deep");
        const char* tag = element->Name();
        const char* text = element->GetText();
        if (std::strcmp(tag, "dict") == 0) {
            out._type = PropertyList::Type::Dictionary;
            for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                if (std::strcmp(child->Name(), "key") != 0) return fail(child, "a dictionary entry without a key");
                // Keys and values are siblings, so each round takes two elements. Moving `child`
                // to the value at the end lets the loop's own step land on the next key: key,
                // string, key, integer gives two entries.
                const auto* value = child->NextSiblingElement();
                if (!value) return fail(child, "a key without a value");
                PropertyList v;
                if (!read(value, v, depth + 1)) return false;
                // GetText is null for an empty key element, which is stored as the key "".
                // Repeated keys are all kept in the list.
                out._entries.emplace_back(child->GetText() ? child->GetText() : "", std::move(v));
                child = value;
            }
        } else if (std::strcmp(tag, "array") == 0) {
            out._type = PropertyList::Type::Array;
            for (const auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                PropertyList v;
                if (!read(child, v, depth + 1)) return false;
                out._items.push_back(std::move(v));
            }
        } else if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 || std::strcmp(tag, "data") == 0) {
            out._type = PropertyList::Type::String;
            // An empty element has null text and counts as an empty string, not as an error. Dates
            // and data stay exactly as written, with no parsing or decoding.
            out._text = text ? text : "";
        } else if (std::strcmp(tag, "integer") == 0 || std::strcmp(tag, "real") == 0) {
            out._type = PropertyList::Type::Number;
            char* end = nullptr;
            out._number = text ? std::strtod(text, &end) : 0;
            // strtod leaves `end` at the start when it can read no number, which tells "abc" apart
            // from a real 0.
            if (!text || end == text) return fail(element, "a number that is not one");
        } else if (std::strcmp(tag, "true") == 0 || std::strcmp(tag, "false") == 0) {
            out._type = PropertyList::Type::Boolean;
            out._boolean = tag[0] == 't';
        } else {
            return fail(element, std::string("unknown element <") + tag + ">");
        }
        return true;
    }

    // Gives back false so that callers can log and leave in a single return statement.
    bool fail(const tinyxml2::XMLElement* element, const std::string& what) {
        log("%s:%d: %s", _name.c_str(), element->GetLineNum(), what.c_str());
        return false;
    }

private:
    static constexpr int kMaxDepth = 64;
    std::string _name;
};

std::optional<PropertyList> PropertyList::load(const std::string& contentName) {
    auto text = FileUtils::getInstance().getStringFromFile(contentName);
    if (!text) {
        logOnce("plist:" + contentName, "missing property list \"" + contentName + "\"");
        return std::nullopt;
    }
    return parse(*text, contentName);
}

std::optional<PropertyList> PropertyList::parse(const std::string& xml, const std::string& name) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("%s:%d: not XML: %s", name.c_str(), doc.ErrorLineNum(), doc.ErrorStr());
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // A file whose root is already the dict or array reads the same as a wrapped one. Only the
    // first element inside the wrapper is used, and an empty wrapper leaves null for the check
    // below.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        log("%s: an empty property list", name.c_str());
        return std::nullopt;
    }
    PropertyList result;
    PropertyListReader reader(name);
    if (!reader.read(root, result, 0)) return std::nullopt;
    return result;
}

// Scans in file order, so the first of several equal keys wins. Values that are not dictionaries
// have no entries and give null. The pointer leads into this value and must not outlive it.
const PropertyList* PropertyList::find(const std::string& key) const {
    for (const auto& entry : _entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

std::string PropertyList::asString(const std::string& fallback) const {
    switch (_type) {
        case Type::String:
            return _text;
        case Type::Number: {
            char buffer[32];
            // 17 significant digits let a double survive the trip to text and back. 3 becomes "3",
            // while 0.1 becomes "0.10000000000000001"; the longest results still fit the buffer.
            std::snprintf(buffer, sizeof buffer, "%.17g", _number);
            return buffer;
        }
        case Type::Boolean:
            return _boolean ? "true" : "false";
        default:
            return fallback;
    }
}

double PropertyList::asNumber(double fallback) const {
    switch (_type) {
        case Type::Number:
            return _number;
        case Type::Boolean:
            return _boolean ? 1 : 0;
        case Type::String: {
            char* end = nullptr;
            double v = std::strtod(_text.c_str(), &end);
            // Reads the leading number and ignores what follows: "12px" gives 12, "px" gives the
            // fallback.
            return end == _text.c_str() ? fallback : v;
        }
        default:
            return fallback;
    }
}

bool PropertyList::asBool(bool fallback) const {
    switch (_type) {
        case Type::Boolean:
            return _boolean;
        case Type::Number:
            return _number != 0;
        case Type::String:
            // Only these four exact spellings convert; "yes" or "True" gives the fallback.
            if (_text == "true" || _text == "1") return true;
            if (_text == "false" || _text == "0") return false;
            return fallback;
        default:
            return fallback;
    }
}

// The fallback serves both a missing key and a value that cannot be converted, so callers cannot
// tell the two apart.
std::string PropertyList::getString(const std::string& key, const std::string& fallback) const {
    const PropertyList* v = find(key);
    return v ? v->asString(fallback) : fallback;
}

double PropertyList::getNumber(const std::string& key, double fallback) const {
    const PropertyList* v = find(key);
    return v ? v->asNumber(fallback) : fallback;
}

bool PropertyList::getBool(const std::string& key, bool fallback) const {
    const PropertyList* v = find(key);
    return v ? v->asBool(fallback) : fallback;
}

}  // namespace engine
