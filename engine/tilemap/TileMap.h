// A tile map as read from a TMX file: map size, tilesets, tile layers, and object groups with
// their objects and typed properties. Coordinates are kept exactly as the file has them (pixels,
// y growing downward from the top of the map).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct MapProperty {
    std::string name;
    std::string type;  // as written: "string" (also when absent), "int", "float", "bool", "color", ...
    std::string value;
};

// Properties in file order. A property that is absent is distinct from one that holds 0 or "".
class MapProperties {
public:
    void set(MapProperty property);
    bool has(const std::string& name) const { return find(name) != nullptr; }
    const MapProperty* find(const std::string& name) const;
    std::optional<std::string> getString(const std::string& name) const;
    // The leading whole number of the value ("12", "-3", "7.5" -> 7); booleans read as 1 and 0.
    // Nothing when absent or when the value does not start with a number.
    std::optional<int> getInt(const std::string& name) const;
    std::optional<double> getFloat(const std::string& name) const;
    std::optional<bool> getBool(const std::string& name) const;
    int getIntOr(const std::string& name, int fallback) const { return getInt(name).value_or(fallback); }
    const std::vector<MapProperty>& all() const { return _properties; }
    bool empty() const { return _properties.empty(); }

private:
    std::vector<MapProperty> _properties;
};

struct MapObject {
    int id = 0;  // the editor's object id attribute; a property named "id" is in `properties`
    std::string name;
    std::string type;  // the `class` attribute (Tiled 1.9 and later) or `type` (earlier)
    double x = 0;
    double y = 0;  // top edge for shapes, bottom edge for tile objects (gid > 0), as in the file
    double width = 0;
    double height = 0;
    double rotation = 0;
    uint32_t gid = 0;  // tile objects only, flip bits included
    bool visible = true;
    MapProperties properties;
};

struct ObjectGroup {
    int id = 0;
    std::string name;
    double offsetX = 0;  // including the offsets of enclosing group layers
    double offsetY = 0;
    bool visible = true;
    MapProperties properties;
    std::vector<MapObject> objects;  // file order
};

struct TileLayer {
    // Global tile ids carry flip flags in their top bits; tileAt() strips them.
    static constexpr uint32_t kFlipBits = 0xF0000000u;

    int id = 0;
    std::string name;
    int width = 0;
    int height = 0;
    double offsetX = 0;
    double offsetY = 0;
    bool visible = true;
    MapProperties properties;
    std::vector<uint32_t> tiles;  // row by row from the top, as in the file; 0 is an empty cell

    // The tile id at a cell (column from the left, row from the top), 0 outside the layer.
    uint32_t tileAt(int column, int row) const;
};

struct Tileset {
    uint32_t firstGid = 0;
    std::string name;
    std::string source;  // an external tileset file, not read
    int tileWidth = 0;
    int tileHeight = 0;
    int tileCount = 0;
    int columns = 0;
    std::string image;
};

struct TileMap {
    std::string fileName;
    int width = 0;  // in tiles
    int height = 0;
    int tileWidth = 0;  // in pixels
    int tileHeight = 0;
    MapProperties properties;
    std::vector<Tileset> tilesets;
    std::vector<TileLayer> layers;          // file order, group layers flattened
    std::vector<ObjectGroup> objectGroups;  // file order, group layers flattened

    const TileLayer* getLayer(const std::string& name) const;
    const ObjectGroup* getObjectGroup(const std::string& name) const;
};

}  // namespace engine
