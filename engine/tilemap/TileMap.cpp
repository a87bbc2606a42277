// Tile map values and property lookups.
#include "engine/tilemap/TileMap.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace engine {

// A property whose name is already held is replaced where it stands, so names stay unique and keep
// the order of their first appearance. find() relies on this when it stops at the first match.
void MapProperties::set(MapProperty property) {
    for (auto& p : _properties) {
        if (p.name == property.name) {
            p = std::move(property);
            return;
        }
    }
    _properties.push_back(std::move(property));
}

// The pointer leads into the vector, so a later set() may leave it dangling or holding another
// value.
const MapProperty* MapProperties::find(const std::string& name) const {
    for (const auto& p : _properties) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

std::optional<std::string> MapProperties::getString(const std::string& name) const {
    const MapProperty* p = find(name);
    if (!p) return std::nullopt;
    return p->value;
}

// A property typed "bool" goes through getBool(), so "true" gives 1, while a bool with other text,
// such as "yes", gives nothing.
std::optional<int> MapProperties::getInt(const std::string& name) const {
    const MapProperty* p = find(name);
    if (!p) return std::nullopt;
    if (p->type == "bool") {
        auto b = getBool(name);
        if (!b) return std::nullopt;
        return *b ? 1 : 0;
    }
    const char* text = p->value.c_str();
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an old ERANGE would spoil a
    // good value.
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text) return std::nullopt;
    // Numbers too large for an int are clamped, not refused: "3000000000" gives INT_MAX. On
    // overflow strtoll returns its own limit with the right sign, so n still picks the side.
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) return n < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(n);
}

std::optional<double> MapProperties::getFloat(const std::string& name) const {
    const MapProperty* p = find(name);
    if (!p) return std::nullopt;
    // The decimal point is always '.', whatever the locale.
    const char* begin = p->value.c_str();
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. Text
    // after the number is ignored: " +1.5px" gives 1.5.
    const char* last = begin + p->value.size();
    while (begin < last && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    if (begin < last && *begin == '+') ++begin;
    double v = 0;
    if (std::from_chars(begin, last, v).ec != std::errc()) return std::nullopt;
    return v;
}

// The match is exact and ignores the declared type: "True" or " 1" gives nothing.
std::optional<bool> MapProperties::getBool(const std::string& name) const {
    const MapProperty* p = find(name);
    if (!p) return std::nullopt;
    if (p->value == "true" || p->value == "1") return true;
    if (p->value == "false" || p->value == "0") return false;
    return std::nullopt;
}

// Cells are stored row by row: in a layer 10 wide, column 3 of row 2 is index 23. If tiles holds
// fewer entries than width times height, the cells beyond its end read as 0.
uint32_t TileLayer::tileAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
    return index < tiles.size() ? tiles[index] & ~kFlipBits : 0;
}

// With duplicate names the first layer in file order wins. The pointer is good only while the
// layers vector is left unchanged.
const TileLayer* TileMap::getLayer(const std::string& name) const {
    for (const auto& layer : layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

const ObjectGroup* TileMap::getObjectGroup(const std::string& name) const {
    for (const auto& group : objectGroups) {
        if (group.name == name) return &group;
    }
    return nullptr;
}

}  // namespace engine
