// Reads TMX tile maps as the Tiled editor (1.x) saves them: orthogonal, finite maps with tile layers
// (XML, CSV, or base64 with or without zlib or gzip compression), object groups with their
// objects, group layers, and typed properties. docs/formats.md lists what is read.
#pragma once

#include <optional>
#include <string>

#include "engine/tilemap/TileMap.h"

namespace engine {

class TmxReader {
public:
    // A map by content name, through the asset search paths. A missing, unreadable or broken
    // file gives nothing and a log line naming the file (and the line, where there is one).
    static std::optional<TileMap> readFile(const std::string& name);
    // A map from its text; `fileName` names it in log lines.
    static std::optional<TileMap> parse(const std::string& text, const std::string& fileName);
};

}  // namespace engine
