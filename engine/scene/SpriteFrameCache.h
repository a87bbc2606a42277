// Sprite frames by name, loaded from sprite sheets (property-list XML next to their picture).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds every frame of a sheet; the picture is the one the sheet names (relative to the sheet's
    // folder) or, without one, the sheet's name ending in ".png". Loading a sheet again is harmless.
    // False (with a log line) when the sheet or its picture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The frame of that name; when no sheet has it, a frame of the whole picture file of that name
    // (null, with one log line, when there is none either).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Only frames from sheets or added by name.
    bool hasSpriteFrame(const std::string& name) const { return _frames.count(name) != 0; }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, std::vector<std::string>> _framesOfFile;
};

}  // namespace engine
