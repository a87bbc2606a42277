// The loaded form of an animation file: armatures, their movements, tracks, displays and keys.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// How a value travels from one key to the next.
enum class KeyEase { Linear, Hold, SineIn, SineOut, SineInOut, BackOut };

// Maps the progress t in [0, 1] between two keys through the curve; 0 and 1 map exactly.
float applyKeyEase(KeyEase ease, float t);

// What a track can show: a picture (a sprite frame, or a file when no frame has that name) or a text.
struct DisplayData {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    std::string image;
    std::string text;
    std::string font = "Arial";
    float fontSize = 30;
    Color3B textColor = Color3B::WHITE;
    Vec2 anchor = Vec2::ANCHOR_MIDDLE;
};

// A track's pose at one frame of its movement. The display index is held until the next key;
// every other value is tweened towards the next key through `ease`.
struct KeyFrameData {
    int frame = 0;
    // Index into the track's displays; -1 shows none.
    int display = 0;
    Vec2 position;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    float opacity = 255;
    Color3B color = Color3B::WHITE;
    KeyEase ease = KeyEase::Linear;
};

struct TrackData {
    std::string name;
    int z = 0;
    std::vector<DisplayData> displays;
    // At least one, frames strictly ascending, none beyond the movement's duration.
    std::vector<KeyFrameData> keys;
};

struct MovementData {
    std::string name;
    float frameRate = 60;
    // In frames, at least 1.
    int duration = 1;
    bool loop = false;
    std::vector<TrackData> tracks;

    double lengthInSeconds() const { return duration / static_cast<double>(frameRate); }
};

struct ArmatureData {
    std::string name;
    // In file order: a movement's index is its place here.
    std::vector<MovementData> movements;
    std::map<std::string, int> movementIndex;
    // In the armature's skeleton space (origin at the armature's reference point, y up): the file's
    // own box, or the one computed from the displays when the file gives none.
    Rect boundingBox;
    bool boundingBoxFromFile = false;

    // -1 when the armature has no movement of that name.
    int findMovement(const std::string& name) const {
        auto it = movementIndex.find(name);
        return it == movementIndex.end() ? -1 : it->second;
    }
};

struct AnimationFileData {
    std::vector<std::string> spriteSheets;
    std::vector<std::shared_ptr<ArmatureData>> armatures;
};

}  // namespace engine
