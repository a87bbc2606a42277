// The TMX reader.
#include "engine/tilemap/TmxReader.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Bounds that no level comes near; they keep a hostile file from asking for gigabytes.
constexpr long long kMaxSide = 65536;
// The limit is 16777216 tiles, or 64 MiB at four bytes each, which keeps the buffer sizes in
// inflateAll() within zlib's uInt. The error text in readTileLayer() spells the number out, so
// change both together.
constexpr long long kMaxTilesPerLayer = 1 << 24;

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Succeeds only when the number takes up the whole trimmed text: " +12 " gives 12, while "12px"
// and "" fail. On "12px" the 12 has already been stored in `out` when false comes back, so callers
// must not use `out` after a failure. An unsigned T refuses a minus sign.
template <typename T>
bool parseWhole(std::string_view text, T& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Gives the six-bit value, 0 to 63, or -1 for a character outside the alphabet. '=' is also -1, so
// decodeBase64() handles padding before it asks.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Reads one document from the root down: run() checks the XML, readMap() the map's own attributes
// and tilesets, and readLayers() walks the layers and calls itself for groups. Each reader returns
// false once a problem has been logged, and callers pass that straight up, so one bad value
// rejects the whole map and a half-filled one never leaves run().
class Parser {
public:
    explicit Parser(std::string fileName) : _fileName(std::move(fileName)) {}

    // The XML document lives only for this call. Everything kept in the map is copied into its own
    // strings and vectors, so the result does not depend on it.
    std::optional<TileMap> run(const std::string& text) {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            report(doc.ErrorLineNum(), std::string("not well-formed XML (") + doc.ErrorStr() + ")");
            return std::nullopt;
        }
        const XMLElement* root = doc.RootElement();
        if (!root || std::string_view(root->Name()) != "map") {
            report(root ? root->GetLineNum() : 0, "the root element is not <map>");
            return std::nullopt;
        }
        TileMap map;
        map.fileName = _fileName;
        if (!readMap(root, map)) return std::nullopt;
        return map;
    }

private:
    void report(int line, const std::string& message) {
        if (line > 0) {
            log("TmxReader: %s:%d: %s", _fileName.c_str(), line, message.c_str());
        } else {
            log("TmxReader: %s: %s", _fileName.c_str(), message.c_str());
        }
    }
    // The result is always false, so a reader can log and give up in one return statement.
    bool fail(const XMLElement* at, const std::string& message) {
        report(at->GetLineNum(), message);
        return false;
    }

    // Attribute readers: an absent attribute keeps `out`; a present one must be a valid number.
    bool readInt(const XMLElement* el, const char* name, int& out, long long min, long long max) {
        const char* text = el->Attribute(name);
        if (!text) return true;
        long long v = 0;
        // The range is checked on the long long, before narrowing: 3000000000 is refused instead
        // of wrapping to a negative int. Callers must therefore pass limits that fit an int.
        if (!parseWhole(text, v) || v < min || v > max) {
            return fail(el, std::string("<") + el->Name() + "> " + name + "=\"" + text +
                                "\" is not a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        }
        out = static_cast<int>(v);
        return true;
    }
    bool readDouble(const XMLElement* el, const char* name, double& out) {
        const char* text = el->Attribute(name);
        if (!text) return true;
        double v = 0;
        // from_chars also accepts "inf" and "nan", which would spread through every later
        // coordinate sum, so only finite values pass.
        if (!parseWhole(text, v) || !std::isfinite(v)) {
            return fail(el, std::string("<") + el->Name() + "> " + name + "=\"" + text + "\" is not a number");
        }
        out = v;
        return true;
    }
    // Ids need all 32 bits because flip flags sit at the top: 2147483649 is tile 1 with the
    // highest flag set and would not fit an int. The flags are kept here, and negative or larger
    // numbers are refused.
    bool readGid(const XMLElement* el, const char* name, uint32_t& out) {
        const char* text = el->Attribute(name);
        if (!text) return true;
        if (!parseWhole(text, out)) {
            return fail(el, std::string("<") + el->Name() + "> " + name + "=\"" + text + "\" is not a tile id");
        }
        return true;
    }
    bool readVisible(const XMLElement* el, bool& out) {
        int v = 1;
        if (!readInt(el, "visible", v, 0, 1)) return false;
        // The incoming value is combined, not overwritten: inside a hidden group, visible="1"
        // still leaves a layer hidden.
        out = out && v == 1;
        return true;
    }
    // An absent attribute and an empty one both come back as "". Where the difference matters,
    // callers ask Attribute() themselves.
    static std::string text(const XMLElement* el, const char* name) {
        const char* v = el->Attribute(name);
        return v ? v : "";
    }

    // An owner without a <properties> list is fine and leaves `out` as it was. When a name occurs
    // twice, the later value wins, through MapProperties::set().
    bool readProperties(const XMLElement* owner, MapProperties& out) {
        for (const XMLElement* list = owner->FirstChildElement("properties"); list;
             list = list->NextSiblingElement("properties")) {
            for (const XMLElement* p = list->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
                const char* name = p->Attribute("name");
                if (!name) return fail(p, "<property> has no name");
                MapProperty property{name, text(p, "type"), ""};
                if (property.type.empty()) property.type = "string";
                // A value attribute wins over the element's text even when it is empty. With
                // neither, the property exists and holds "".
                if (const char* value = p->Attribute("value")) {
                    property.value = value;
                } else if (const char* body = p->GetText()) {
                    property.value = body;  // multi-line strings are written as the element's text
                }
                out.set(std::move(property));
            }
        }
        return true;
    }

    bool readMap(const XMLElement* root, TileMap& map) {
        const std::string orientation = text(root, "orientation");
        // A map that names no orientation is taken as orthogonal.
        if (!orientation.empty() && orientation != "orthogonal") {
            return fail(root, "orientation \"" + orientation + "\" is not read; only orthogonal maps are");
        }
        int infinite = 0;
        if (!readInt(root, "infinite", infinite, 0, 1)) return false;
        if (infinite) return fail(root, "infinite maps are not read");
        // readInt() accepts an absent attribute and keeps the default, so without this check a map
        // with no width would pass with a width of 0.
        for (const char* required : {"width", "height", "tilewidth", "tileheight"}) {
            if (!root->Attribute(required)) return fail(root, std::string("<map> has no ") + required);
        }
        if (!readInt(root, "width", map.width, 1, kMaxSide) || !readInt(root, "height", map.height, 1, kMaxSide) ||
            !readInt(root, "tilewidth", map.tileWidth, 1, kMaxSide) ||
            !readInt(root, "tileheight", map.tileHeight, 1, kMaxSide) || !readProperties(root, map.properties)) {
            return false;
        }
        // Tilesets are read in a pass of their own, so their place among the layers in the file
        // does not matter.
        for (const XMLElement* el = root->FirstChildElement("tileset"); el; el = el->NextSiblingElement("tileset")) {
            if (!readTileset(el, map)) return false;
        }
        // The walk starts with no offset and visible, the neutral values that nested groups then
        // add to or switch off.
        return readLayers(root, 0, 0, true, map);
    }

    bool readTileset(const XMLElement* el, TileMap& map) {
        Tileset ts;
        if (!el->Attribute("firstgid")) return fail(el, "<tileset> has no firstgid");
        if (!readGid(el, "firstgid", ts.firstGid)) return false;
        // Id 0 marks an empty cell, so no tileset may start there.
        if (ts.firstGid == 0) return fail(el, "<tileset> firstgid must be at least 1");
        ts.name = text(el, "name");
        // An external tileset is only noted by its path. Sizes and counts that the map itself does
        // not give stay 0.
        ts.source = text(el, "source");
        if (!readInt(el, "tilewidth", ts.tileWidth, 0, kMaxSide) ||
            !readInt(el, "tileheight", ts.tileHeight, 0, kMaxSide) ||
            !readInt(el, "tilecount", ts.tileCount, 0, kMaxTilesPerLayer) ||
            !readInt(el, "columns", ts.columns, 0, kMaxSide)) {
            return false;
        }
        if (const XMLElement* image = el->FirstChildElement("image")) ts.image = text(image, "source");
        map.tilesets.push_back(std::move(ts));
        return true;
    }

    // The layers of `parent` in file order; group layers add their offsets to what they hold.
    bool readLayers(const XMLElement* parent, double offsetX, double offsetY, bool visible, TileMap& map) {
        for (const XMLElement* el = parent->FirstChildElement(); el; el = el->NextSiblingElement()) {
            const std::string_view kind = el->Name();
            // Other elements, such as the map's tilesets and properties, are passed over without a
            // message. Of a group, only the offset and visibility survive; its name and properties
            // are not kept.
            if (kind != "layer" && kind != "objectgroup" && kind != "group") continue;
            double ox = 0, oy = 0;
            bool shown = visible;
            if (!readDouble(el, "offsetx", ox) || !readDouble(el, "offsety", oy) || !readVisible(el, shown)) {
                return false;
            }
            // Offsets add up on the way down: a layer at 2 in a group at 10, itself in a group at
            // 5, ends at 17.
            ox += offsetX;
            oy += offsetY;
            // Each offset is finite; the sum over nested groups must be too.
            if (!std::isfinite(ox) || !std::isfinite(oy)) {
                return fail(el, std::string("<") + el->Name() + "> lies further off than a number holds");
            }
            // A nested group appends to the same map, and this is what flattens the tree: its
            // layers land between those before and after the group. Any kind let through by the
            // filter above but not named here would be read as a group.
            const bool ok = kind == "layer"         ? readTileLayer(el, ox, oy, shown, map)
                            : kind == "objectgroup" ? readObjectGroup(el, ox, oy, shown, map)
                                                    : readLayers(el, ox, oy, shown, map);
            if (!ok) return false;
        }
        return true;
    }

    // The summed offset is stored on the group and not added to its objects, so placing an object
    // takes its own x and y plus the group's offset. Likewise, an object's `visible` is its own
    // flag and does not take in the group's.
    bool readObjectGroup(const XMLElement* el, double offsetX, double offsetY, bool visible, TileMap& map) {
        ObjectGroup group;
        group.name = text(el, "name");
        group.offsetX = offsetX;
        group.offsetY = offsetY;
        group.visible = visible;
        if (!readInt(el, "id", group.id, 0, INT32_MAX) || !readProperties(el, group.properties)) return false;
        for (const XMLElement* o = el->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
            MapObject object;
            object.name = text(o, "name");
            // Tiled 1.9 renamed the attribute; a map saved by either version reads the same.
            object.type = o->Attribute("class") ? text(o, "class") : text(o, "type");
            if (!readInt(o, "id", object.id, 0, INT32_MAX) || !readDouble(o, "x", object.x) ||
                !readDouble(o, "y", object.y) || !readDouble(o, "width", object.width) ||
                !readDouble(o, "height", object.height) || !readDouble(o, "rotation", object.rotation) ||
                !readGid(o, "gid", object.gid) || !readVisible(o, object.visible) ||
                !readProperties(o, object.properties)) {
                return false;
            }
            // A template is logged but does not fail the map. What the object leaves to the
            // template keeps its default here, for example a width of 0.
            if (o->Attribute("template")) {
                report(o->GetLineNum(), "object " + std::to_string(object.id) +
                                            " uses a template; only what the map itself says about it is read");
            }
            group.objects.push_back(std::move(object));
        }
        map.objectGroups.push_back(std::move(group));
        return true;
    }

    bool readTileLayer(const XMLElement* el, double offsetX, double offsetY, bool visible, TileMap& map) {
        TileLayer layer;
        layer.name = text(el, "name");
        layer.offsetX = offsetX;
        layer.offsetY = offsetY;
        layer.visible = visible;
        // A layer that gives no size of its own takes the map's, so these must be set before
        // readInt() runs.
        layer.width = map.width;
        layer.height = map.height;
        if (!readInt(el, "id", layer.id, 0, INT32_MAX) || !readInt(el, "width", layer.width, 1, kMaxSide) ||
            !readInt(el, "height", layer.height, 1, kMaxSide) || !readProperties(el, layer.properties)) {
            return false;
        }
        // The product is taken as long long because two sides of 65536 give 4294967296, too large
        // for an int. The limit is checked before any tile data is decoded, so the buffers below
        // stay bounded.
        const long long count = static_cast<long long>(layer.width) * layer.height;
        if (count > kMaxTilesPerLayer) return fail(el, "the layer has more than 16777216 tiles");
        const XMLElement* data = el->FirstChildElement("data");
        if (!data) return fail(el, "<layer> \"" + layer.name + "\" has no <data>");
        // Chunks are refused here as well as through the map's `infinite` attribute, since a file
        // may hold them without setting it.
        if (data->FirstChildElement("chunk")) return fail(data, "chunked (infinite) layer data is not read");
        if (!readTileData(data, static_cast<size_t>(count), layer.tiles)) return false;
        map.layers.push_back(std::move(layer));
        return true;
    }

    // Fills `tiles` with exactly `count` ids or fails. The data comes as <tile> elements when no
    // encoding is named, as csv text, or as base64 bytes that may be compressed.
    bool readTileData(const XMLElement* data, size_t count, std::vector<uint32_t>& tiles) {
        const std::string encoding = text(data, "encoding");
        const std::string compression = text(data, "compression");
        // GetText() is null when there is no text, and a string_view must not be built from null.
        // The view points into the XML document, which outlives this call.
        const std::string_view body = data->GetText() ? data->GetText() : "";
        if (encoding.empty()) {
            if (!compression.empty()) return fail(data, "compression without an encoding");
            for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
                // Checked before adding, so surplus elements cannot grow the vector past the
                // layer's size.
                if (tiles.size() == count) return fail(t, "more tiles than the layer holds");
                // A <tile> without a gid is an empty cell, since readGid() leaves the 0 in place.
                uint32_t gid = 0;
                if (!readGid(t, "gid", gid)) return false;
                tiles.push_back(gid);
            }
        } else if (encoding == "csv") {
            if (!compression.empty()) return fail(data, "compression of csv data is not read");
            if (!decodeCsv(data, body, count, tiles)) return false;
        } else if (encoding == "base64") {
            std::vector<uint8_t> bytes;
            if (!decodeBase64(data, body, bytes)) return false;
            // Each tile takes four bytes, so a layer of 100 tiles needs exactly 400 after any
            // decompression.
            const size_t expected = count * 4;
            if (compression == "zlib" || compression == "gzip") {
                std::vector<uint8_t> raw;
                if (!inflateAll(data, bytes, expected, compression == "gzip", raw)) return false;
                bytes.swap(raw);
            } else if (!compression.empty()) {
                return fail(data, "compression \"" + compression + "\" is not read (zlib or gzip are)");
            }
            // This must hold before the loop below, which reads four bytes per tile with no check
            // of its own. It also catches compressed data that ends properly but is too short or
            // one byte too long.
            if (bytes.size() != expected) {
                return fail(data, "the layer data holds " + std::to_string(bytes.size() / 4) + " tiles, not " +
                                      std::to_string(count));
            }
            tiles.resize(count);
            for (size_t i = 0; i < count; ++i) {
                // The lowest byte comes first, whatever the machine's own byte order: 01 00 00 80
                // becomes 0x80000001. The casts come before the shifts because a plain byte widens
                // to a signed int, whose sign bit a shift by 24 could reach.
                tiles[i] = static_cast<uint32_t>(bytes[4 * i]) | static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                           static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                           static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
            }
        } else {
            return fail(data, "encoding \"" + encoding + "\" is not read (csv or base64 are)");
        }
        // Catches <tile> and csv data that stop early; base64 data has already been measured in
        // bytes.
        if (tiles.size() != count) {
            return fail(
                data, "the layer data holds " + std::to_string(tiles.size()) + " tiles, not " + std::to_string(count));
        }
        return true;
    }

    // Cells are trimmed, so line breaks between rows do no harm. An empty cell between commas, as
    // in "1,,2", is an error, and so is an empty body, because the trailing comma exception needs
    // at least one tile before it.
    bool decodeCsv(const XMLElement* data, std::string_view body, size_t count, std::vector<uint32_t>& tiles) {
        size_t start = 0;
        while (start <= body.size()) {
            // `start` never passes the end of the body: after a final comma it equals the size,
            // where substr() still gives a valid empty view.
            size_t comma = body.find(',', start);
            const bool last = comma == std::string_view::npos;
            const std::string_view cell = trimmed(body.substr(start, last ? std::string_view::npos : comma - start));
            if (last && cell.empty() && !tiles.empty()) break;  // a trailing comma
            uint32_t gid = 0;
            if (!parseWhole(cell, gid)) {
                return fail(data, "csv value " + std::to_string(tiles.size() + 1) + " (\"" + std::string(cell) +
                                      "\") is not a tile id");
            }
            if (tiles.size() == count) return fail(data, "more tiles than the layer holds");
            tiles.push_back(gid);
            if (last) break;
            start = comma + 1;
        }
        return true;
    }

    // Collects six bits per character and writes a byte whenever eight are ready. "AQID" has the
    // values 0, 16, 8 and 3 and gives the bytes 1, 2 and 3, the first one after the second
    // character with four bits left over.
    bool decodeBase64(const XMLElement* data, std::string_view body, std::vector<uint8_t>& out) {
        uint32_t group = 0;
        int bits = 0;
        size_t padding = 0;
        for (unsigned char c : body) {
            if (std::isspace(c)) continue;
            if (c == '=') {
                ++padding;
                continue;
            }
            const int v = base64Value(c);
            // Once padding has begun, only blanks and more '=' may follow, so two base64 texts
            // joined together are refused.
            if (v < 0 || padding > 0) return fail(data, "the base64 layer data has a stray character");
            group = (group << 6) | static_cast<uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(static_cast<uint8_t>(group >> bits));
                // Bits already written are cleared, so at most six stay behind and `group` cannot
                // overflow however long the text is.
                group &= (1u << bits) - 1;
            }
        }
        // Missing padding is accepted and leftover bits at the end are dropped. Whether the data
        // is complete is decided by the byte count in readTileData().
        if (padding > 2) return fail(data, "the base64 layer data has a stray character");
        return true;
    }

    bool inflateAll(const XMLElement* data, const std::vector<uint8_t>& in, size_t expected, bool gzip,
                    std::vector<uint8_t>& out) {
        z_stream zs{};
        // Adding 16 to the window bits makes zlib expect a gzip header and trailer; without it,
        // only the zlib format is taken.
        if (inflateInit2(&zs, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return fail(data, "cannot start zlib");
        // One byte more than the layer holds shows a stream that is too long without inflating it all.
        out.resize(expected + 1);
        // zlib's input pointer is not const by default, but inflate() only reads through it.
        zs.next_in = const_cast<Bytef*>(in.data());
        zs.avail_in = static_cast<uInt>(in.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        // All the input and the whole output buffer are supplied at once, so a single call with
        // Z_FINISH must reach the end of the stream. Any result other than Z_STREAM_END is
        // therefore a failure.
        const int rc = inflate(&zs, Z_FINISH);
        const size_t produced = zs.total_out;
        // Releases zlib's state before the result is judged, so the error returns below do not
        // leak it.
        inflateEnd(&zs);
        if (rc != Z_STREAM_END) {
            // A full output buffer means the stream had more to give; a buffer error with room
            // left means the input ran out.
            if (rc == Z_BUF_ERROR && zs.avail_out == 0)
                return fail(data, "the layer data holds more tiles than the layer");
            return fail(data, std::string("the ") + (gzip ? "gzip" : "zlib") + " layer data is damaged or cut short");
        }
        // Cuts the buffer to what was really produced, so that the caller's size check sees the
        // true length.
        out.resize(produced);
        return true;
    }

    std::string _fileName;
};

}  // namespace

// An unreadable file and a map that fails to parse both give nothing. Only the first is logged
// here, as the parser reports its own errors.
std::optional<TileMap> TmxReader::readFile(const std::string& name) {
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        logOnce("tmx-missing:" + name, "TmxReader: cannot read the map \"" + name + "\"");
        return std::nullopt;
    }
    return parse(*text, name);
}

// Each call builds a new Parser, so nothing carries over between maps. The text need not come from
// a file: `fileName` serves only the log lines and the map's own fileName.
std::optional<TileMap> TmxReader::parse(const std::string& text, const std::string& fileName) {
    return Parser(fileName).run(text);
}

}  // namespace engine
