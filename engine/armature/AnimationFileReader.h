// Reads our JSON animation files ("animation/NAME.ExportJson") into armature data.
#pragma once

#include <optional>
#include <string>

#include "engine/armature/ArmatureData.h"

namespace engine {

class AnimationFileReader {
public:
    // The file's armatures and sprite sheets. Anything wrong (bad JSON, a missing or mistyped field, an
    // unknown key, keys out of order, a duplicate name) is logged with the file name and the JSON path
    // of the fault, and gives nothing: a broken file loads no armature at all.
    static std::optional<AnimationFileData> read(const std::string& fileName, const std::string& text);
};

}  // namespace engine
