// Fuzz target: the TMX reader. A map it reads is written out again (CSV layers, group layers
// flattened) and must read back the same; every cell and property lookup is tried on the way.
#include <cstdio>
#include <string>

#include "engine/tilemap/TmxReader.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/XmlText.h"

using engine::MapProperties;
using engine::TileMap;
using fuzzing::escapeXml;
using fuzzing::require;

namespace {

// Seventeen significant digits bring a finite double back exactly, which same() needs because it
// compares with plain inequality: 0.1 is written as 0.10000000000000001. The longest result, such
// as -1.7976931348623157e+308, has 24 characters and fits the buffer.
std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The leading space lets calls be chained straight after an element's name. Only the value is
// escaped, so the name must be a plain literal.
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + escapeXml(value) + "\"";
}

// An empty set writes nothing at all, not an empty element.
std::string written(const MapProperties& properties) {
    if (properties.empty()) return "";
    std::string text = "<properties>";
    for (const auto& p : properties.all()) {
        text +=
            "<property" + attribute("name", p.name) + attribute("type", p.type) + attribute("value", p.value) + "/>";
    }
    return text + "</properties>\n";
}

// The attributes that layers and object groups have in common, kept in one place so that both are
// written alike.
std::string placement(int id, const std::string& name, double x, double y, bool visible) {
    return attribute("id", std::to_string(id)) + attribute("name", name) + attribute("offsetx", number(x)) +
           attribute("offsety", number(y)) + attribute("visible", visible ? "1" : "0");
}

// Writes tilesets, then layers, then object groups. How layers and groups were interleaved in the
// input is lost, but same() compares the lists separately, so only the order within each list has
// to survive. A field added to the map has to be added both here and in same(), or the round trip
// will not cover it.
std::string written(const TileMap& map) {
    std::string text = "<map" + attribute("width", std::to_string(map.width)) +
                       attribute("height", std::to_string(map.height)) +
                       attribute("tilewidth", std::to_string(map.tileWidth)) +
                       attribute("tileheight", std::to_string(map.tileHeight)) + ">\n" + written(map.properties);
    for (const auto& ts : map.tilesets) {
        text += "<tileset" + attribute("firstgid", std::to_string(ts.firstGid)) + attribute("name", ts.name) +
                attribute("source", ts.source) + attribute("tilewidth", std::to_string(ts.tileWidth)) +
                attribute("tileheight", std::to_string(ts.tileHeight)) +
                attribute("tilecount", std::to_string(ts.tileCount)) +
                attribute("columns", std::to_string(ts.columns)) + "><image" + attribute("source", ts.image) +
                "/></tileset>\n";
    }
    for (const auto& layer : map.layers) {
        text += "<layer" + placement(layer.id, layer.name, layer.offsetX, layer.offsetY, layer.visible) +
                attribute("width", std::to_string(layer.width)) + attribute("height", std::to_string(layer.height)) +
                ">" + written(layer.properties) + "<data encoding=\"csv\">";
        // The comma goes before each tile except the first, so tiles 1, 0, 2 become "1,0,2" and a
        // layer without tiles gives empty data.
        for (size_t i = 0; i < layer.tiles.size(); ++i) text += (i ? "," : "") + std::to_string(layer.tiles[i]);
        text += "</data></layer>\n";
    }
    for (const auto& group : map.objectGroups) {
        text += "<objectgroup" + placement(group.id, group.name, group.offsetX, group.offsetY, group.visible) + ">" +
                written(group.properties);
        for (const auto& o : group.objects) {
            // Attributes are written even at zero or empty, so the second parse does not depend on
            // the reader's defaults.
            text += "<object" + attribute("id", std::to_string(o.id)) + attribute("name", o.name) +
                    attribute("type", o.type) + attribute("x", number(o.x)) + attribute("y", number(o.y)) +
                    attribute("width", number(o.width)) + attribute("height", number(o.height)) +
                    attribute("rotation", number(o.rotation)) + attribute("gid", std::to_string(o.gid)) +
                    attribute("visible", o.visible ? "1" : "0") + ">" + written(o.properties) + "</object>\n";
        }
        text += "</objectgroup>\n";
    }
    return text + "</map>\n";
}

// Properties are matched by position, so their order must survive the round trip too.
bool same(const MapProperties& a, const MapProperties& b) {
    if (a.all().size() != b.all().size()) return false;
    for (size_t i = 0; i < a.all().size(); ++i) {
        const auto& p = a.all()[i];
        const auto& q = b.all()[i];
        if (p.name != q.name || p.type != q.type || p.value != q.value) return false;
    }
    return true;
}

// Compares the map's own fields and the list sizes first; the loops below index b with a's bounds
// and depend on that.
bool same(const TileMap& a, const TileMap& b) {
    if (a.width != b.width || a.height != b.height || a.tileWidth != b.tileWidth || a.tileHeight != b.tileHeight ||
        !same(a.properties, b.properties) || a.tilesets.size() != b.tilesets.size() ||
        a.layers.size() != b.layers.size() || a.objectGroups.size() != b.objectGroups.size()) {
        return false;
    }
    for (size_t i = 0; i < a.tilesets.size(); ++i) {
        const auto& s = a.tilesets[i];
        const auto& t = b.tilesets[i];
        if (s.firstGid != t.firstGid || s.name != t.name || s.source != t.source || s.tileWidth != t.tileWidth ||
            s.tileHeight != t.tileHeight || s.tileCount != t.tileCount || s.columns != t.columns ||
            s.image != t.image) {
            return false;
        }
    }
    for (size_t i = 0; i < a.layers.size(); ++i) {
        const auto& l = a.layers[i];
        const auto& m = b.layers[i];
        // Offsets are compared exactly, without a tolerance. A NaN here would make a map differ
        // even from itself, so the comparison counts on the reader letting none through.
        if (l.id != m.id || l.name != m.name || l.width != m.width || l.height != m.height || l.offsetX != m.offsetX ||
            l.offsetY != m.offsetY || l.visible != m.visible || !same(l.properties, m.properties) ||
            l.tiles != m.tiles) {
            return false;
        }
    }
    for (size_t i = 0; i < a.objectGroups.size(); ++i) {
        const auto& g = a.objectGroups[i];
        const auto& h = b.objectGroups[i];
        if (g.id != h.id || g.name != h.name || g.offsetX != h.offsetX || g.offsetY != h.offsetY ||
            g.visible != h.visible || !same(g.properties, h.properties) || g.objects.size() != h.objects.size()) {
            return false;
        }
        // The object counts were found equal just above, so k is valid in both groups.
        for (size_t k = 0; k < g.objects.size(); ++k) {
            const auto& o = g.objects[k];
            const auto& p = h.objects[k];
            if (o.id != p.id || o.name != p.name || o.type != p.type || o.x != p.x || o.y != p.y ||
                o.width != p.width || o.height != p.height || o.rotation != p.rotation || o.gid != p.gid ||
                o.visible != p.visible || !same(o.properties, p.properties)) {
                return false;
            }
        }
    }
    return true;
}

// Reads each property as an integer, a boolean and a float, whatever type it declares, so that
// text such as "abc" also goes through the number conversions. The results are dropped: the calls
// only have to return.
void lookUpEverything(const MapProperties& properties) {
    for (const auto& p : properties.all()) {
        properties.getInt(p.name);
        properties.getBool(p.name);
        properties.getFloat(p.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment::get();
    // The string is built with its length because the input has no terminating zero and may hold
    // zero bytes.
    const auto map = engine::TmxReader::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.tmx");
    if (map) {
        lookUpEverything(map->properties);
        for (const auto& layer : map->layers) {
            // Both sides are widened before the multiplication, as the product of two ints could
            // overflow: 70000 by 70000 is 4900000000, more than a 32-bit int holds. A negative
            // side would turn into a huge number and not match.
            require(layer.tiles.size() == static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height),
                    "a layer holds a different number of tiles than its size");
            // Goes one cell past each edge to try tileAt() out of bounds as well: a 2 by 2 layer
            // gets 16 calls, 12 of them outside.
            for (int row = -1; row <= layer.height; ++row) {
                for (int column = -1; column <= layer.width; ++column) layer.tileAt(column, row);
            }
            lookUpEverything(layer.properties);
            // Asks only for some layer, not this very one, since several layers may share a name.
            require(map->getLayer(layer.name) != nullptr, "a layer is not found by its name");
        }
        for (const auto& group : map->objectGroups) {
            lookUpEverything(group.properties);
            for (const auto& object : group.objects) lookUpEverything(object.properties);
            require(map->getObjectGroup(group.name) != nullptr, "an object group is not found by its name");
        }
        const auto again = engine::TmxReader::parse(written(*map), "fuzz-again.tmx");
        // Has to come before the comparison, which dereferences the second map.
        require(again.has_value(), "a map written out again is not readable");
        require(same(*map, *again), "a map written out again reads differently");
    }
    // Runs for input the reader refuses too, so each input ends the same way.
    fuzzing::endInput();
    return 0;
}
