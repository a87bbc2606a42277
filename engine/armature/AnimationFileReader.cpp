// The animation file reader: strict, so that a typo in a hand-edited file is reported, not ignored.
#include "engine/armature/AnimationFileReader.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/Log.h"

namespace engine {

namespace {

using nlohmann::json;

// Turns JSON text into AnimationFileData by descending through it: readFile calls readArmature,
// which calls readMovement, then readTrack, then readDisplay and readKey. Each reader receives a
// value with its JSON path and checks type and range before storing it. The first fault throws
// past all of them to AnimationFileReader::read, so no half-filled data gets out. Defaults travel
// downward: an armature's frame rate goes to its movements, and a key's properties go to the key
// after it.
constexpr double kMaxFrameRate = 1000;
constexpr int kMaxDuration = 1000000;
constexpr int kMaxZ = 100000;
constexpr double kMaxFontSize = 1000;
// Applies when neither the armature nor the movement gives a rate.
constexpr float kDefaultFrameRate = 60;

// The first fault found: where (a JSON path such as "$.armatures[0].name") and what.
struct Fault {
    std::string path;
    std::string message;
};

// Being noreturn, it lets a caller go on as if its check had passed, and lets readEase end without
// a return value. Fault is not a std::exception, so it needs its own catch.
[[noreturn]] void fail(const std::string& path, const std::string& message) { throw Fault{path, message}; }

// Uses %g to keep messages short: 1000 prints as "1000", where std::to_string would give
// "1000.000000".
std::string number(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

// Extends a path by one step: "$.armatures[0]" and "name" give "$.armatures[0].name".
std::string at(const std::string& path, const char* key) { return path + "." + key; }
std::string at(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Refuses any key outside the allowed list, which is how a misspelled optional key gets noticed. A
// new field must be added to the list of its object as well as read, or files that use it fail.
void requireObject(const json& value, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!value.is_object()) fail(path, "expected an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) known = known || it.key() == key;
        if (!known) fail(at(path, it.key().c_str()), "unknown key");
    }
}

// The pointer leads into the parsed document and lasts only as long as that does. A key set to
// null counts as present, so it fails the type check of its reader instead of giving the default.
const json* find(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The fault names the path of the absent key, not only that of the object it belongs in.
const json& require(const json& object, const char* key, const std::string& path) {
    const json* value = find(object, key);
    if (!value) fail(at(path, key), "missing");
    return *value;
}

// Hands the same array back so that a check can wrap a lookup. Tracks and sprite sheets may be
// empty; displays, keys, movements and armatures may not.
const json& requireArray(const json& value, const std::string& path, bool nonEmpty) {
    if (!value.is_array()) fail(path, "expected an array");
    if (nonEmpty && value.empty()) fail(path, "expected at least one entry");
    return value;
}

std::string readString(const json& value, const std::string& path, bool nonEmpty) {
    if (!value.is_string()) fail(path, "expected a text");
    std::string s = value.get<std::string>();
    if (nonEmpty && s.empty()) fail(path, "expected a non-empty text");
    return s;
}

// Every number is kept as a float, so it must be one.
double readNumber(const json& value, const std::string& path) {
    if (!value.is_number()) fail(path, "expected a number");
    const double d = value.get<double>();
    if (!std::isfinite(d)) fail(path, "expected a finite number");
    // Checked here so that the casts to float in the callers stay in range: 1e39 fits a double but
    // not a float.
    if (std::fabs(d) > std::numeric_limits<float>::max())
        fail(path, "expected a number between -" + number(std::numeric_limits<float>::max()) + " and " +
                       number(std::numeric_limits<float>::max()));
    return d;
}

// An open lower bound holds for the float kept, so that a rate or size too small to keep is not 0.
double readNumberIn(const json& value, const std::string& path, double low, double high, bool lowOpen) {
    const double d = readNumber(value, path);
    // With an open lower bound of 0, 1e-50 is above 0 as a double but becomes 0 as a float, so it
    // is refused. With a closed bound, as for opacity, 0 itself passes.
    if (d > high || d < low || (lowOpen && static_cast<float>(d) <= low)) {
        fail(path, std::string("expected a number ") + (lowOpen ? "above " : "from ") + number(low) + " up to " +
                       number(high));
    }
    return d;
}

// Goes by value and not by spelling, so 5 and 5.0 both pass while 5.5 fails. The range is checked
// before the cast, which keeps the conversion to int defined.
int readInt(const json& value, const std::string& path, int low, int high) {
    const double d = readNumber(value, path);
    if (d != std::floor(d) || d < low || d > high) {
        fail(path, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<int>(d);
}

bool readBool(const json& value, const std::string& path) {
    if (!value.is_boolean()) fail(path, "expected true or false");
    return value.get<bool>();
}

Vec2 readVec2(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2) fail(path, "expected [x, y]");
    // The index is spelled size_t{0} because a plain 0 could also be a null const char*, which
    // would make the call to at ambiguous.
    return Vec2(static_cast<float>(readNumber(value[0], at(path, size_t{0}))),
                static_cast<float>(readNumber(value[1], at(path, size_t{1}))));
}

Color3B readColor(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 3) fail(path, "expected [red, green, blue]");
    uint8_t c[3];
    // Each channel must be a whole number from 0 to 255, so the cast to a byte loses nothing.
    for (size_t i = 0; i < 3; ++i) c[i] = static_cast<uint8_t>(readInt(value[i], at(path, i), 0, 255));
    return Color3B(c[0], c[1], c[2]);
}

Rect readRect(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 4) fail(path, "expected [x, y, width, height]");
    float v[4];
    for (size_t i = 0; i < 4; ++i) v[i] = static_cast<float>(readNumber(value[i], at(path, i)));
    // The origin may be negative, but the size may not. A size of 0 is accepted, and the Armature
    // constructor avoids dividing by it.
    if (v[2] < 0 || v[3] < 0) fail(path, "expected a width and height of at least 0");
    return Rect(v[0], v[1], v[2], v[3]);
}

// Names must match exactly, including upper and lower case. A new ease goes into the table and
// also into the list in the message below.
KeyEase readEase(const json& value, const std::string& path) {
    static const std::pair<const char*, KeyEase> kNames[] = {
        {"linear", KeyEase::Linear},   {"hold", KeyEase::Hold},           {"sineIn", KeyEase::SineIn},
        {"sineOut", KeyEase::SineOut}, {"sineInOut", KeyEase::SineInOut}, {"backOut", KeyEase::BackOut}};
    const std::string name = readString(value, path, true);
    for (const auto& [text, ease] : kNames) {
        if (name == text) return ease;
    }
    fail(path, "unknown ease \"" + name + "\" (linear, hold, sineIn, sineOut, sineInOut, backOut)");
}

// Takes either a bare string, which names a picture, or an object. The bare form returns early and
// keeps the default anchor.
DisplayData readDisplay(const json& value, const std::string& path) {
    DisplayData display;
    if (value.is_string()) {
        display.image = readString(value, path, true);
        return display;
    }
    if (!value.is_object()) fail(path, "expected a picture name or an object");
    // The presence of "text" alone decides the kind. An object with both "text" and "image" is
    // therefore refused, with "image" reported as an unknown key.
    if (find(value, "text")) {
        requireObject(value, path, {"text", "font", "size", "color", "anchor"});
        display.kind = DisplayData::Kind::Text;
        // Empty text is allowed here, while a picture name must not be empty.
        display.text = readString(value["text"], at(path, "text"), false);
        if (const json* v = find(value, "font")) display.font = readString(*v, at(path, "font"), true);
        if (const json* v = find(value, "size")) {
            display.fontSize = static_cast<float>(readNumberIn(*v, at(path, "size"), 0, kMaxFontSize, true));
        }
        if (const json* v = find(value, "color")) display.textColor = readColor(*v, at(path, "color"));
    } else {
        requireObject(value, path, {"image", "anchor"});
        display.image = readString(require(value, "image", path), at(path, "image"), true);
    }
    if (const json* v = find(value, "anchor")) display.anchor = readVec2(*v, at(path, "anchor"));
    return display;
}

// A property a key leaves out keeps the value of the key before it.
KeyFrameData readKey(const json& value, const std::string& path, const KeyFrameData& previous, int duration,
                     int displayCount) {
    requireObject(value, path, {"frame", "display", "position", "scale", "rotation", "opacity", "color", "ease"});
    // Starts as a full copy of the key before, so each stored key is complete and playback never
    // has to look back for a value. The first key copies the defaults of KeyFrameData.
    KeyFrameData key = previous;
    // The ease is not inherited: a key without one is linear even after a key with "hold".
    key.ease = KeyEase::Linear;
    // The frame is required, and the movement's duration itself is still a valid frame.
    key.frame = readInt(require(value, "frame", path), at(path, "frame"), 0, duration);
    if (const json* v = find(value, "display")) {
        // -1 shows no display at all; otherwise the number is an index into the track's displays.
        // With 3 displays the range is -1 to 2.
        key.display = readInt(*v, at(path, "display"), -1, displayCount - 1);
    }
    if (const json* v = find(value, "position")) key.position = readVec2(*v, at(path, "position"));
    if (const json* v = find(value, "scale")) {
        // An array gives the two axes separately, while a single number scales both.
        if (v->is_array()) {
            const Vec2 s = readVec2(*v, at(path, "scale"));
            key.scaleX = s.x;
            key.scaleY = s.y;
        } else {
            key.scaleX = key.scaleY = static_cast<float>(readNumber(*v, at(path, "scale")));
        }
    }
    if (const json* v = find(value, "rotation"))
        key.rotation = static_cast<float>(readNumber(*v, at(path, "rotation")));
    if (const json* v = find(value, "opacity")) {
        key.opacity = static_cast<float>(readNumberIn(*v, at(path, "opacity"), 0, 255, false));
    }
    if (const json* v = find(value, "color")) key.color = readColor(*v, at(path, "color"));
    if (const json* v = find(value, "ease")) key.ease = readEase(*v, at(path, "ease"));
    return key;
}

TrackData readTrack(const json& value, const std::string& path, size_t index, int duration) {
    requireObject(value, path, {"name", "z", "display", "displays", "keys"});
    TrackData track;
    // Without a "z" the track takes its place in the file as its order: the third track gets 2.
    track.z = static_cast<int>(index);
    if (const json* v = find(value, "name")) track.name = readString(*v, at(path, "name"), false);
    if (const json* v = find(value, "z")) track.z = readInt(*v, at(path, "z"), -kMaxZ, kMaxZ);
    const json* one = find(value, "display");
    const json* many = find(value, "displays");
    // The two keys are different spellings of one list, so giving both would leave it open which
    // one counts.
    if (one && many) fail(path, "give either \"display\" or \"displays\", not both");
    if (one) {
        track.displays.push_back(readDisplay(*one, at(path, "display")));
    } else if (many) {
        const std::string p = at(path, "displays");
        requireArray(*many, p, true);
        for (size_t i = 0; i < many->size(); ++i) track.displays.push_back(readDisplay((*many)[i], at(p, i)));
    } else {
        fail(at(path, "display"), "missing");
    }
    const std::string keysPath = at(path, "keys");
    const json& keys = requireArray(require(value, "keys", path), keysPath, true);
    // Displays have been read by now, and they have to be, because their number limits the
    // "display" index of each key.
    KeyFrameData previous;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string p = at(keysPath, i);
        KeyFrameData key = readKey(keys[i], p, previous, duration, static_cast<int>(track.displays.size()));
        // Equal frames are refused too. Armature::poseMovement relies on this: it searches the
        // keys by frame and divides by the distance between two neighbors, which must not be 0.
        if (i > 0 && key.frame <= previous.frame) fail(at(p, "frame"), "keys must be in ascending frame order");
        track.keys.push_back(key);
        // Holds the merged key, so a property set once carries on through every later key until
        // one changes it.
        previous = key;
    }
    return track;
}

MovementData readMovement(const json& value, const std::string& path, float armatureFrameRate) {
    requireObject(value, path, {"name", "frameRate", "duration", "loop", "tracks"});
    MovementData movement;
    movement.name = readString(require(value, "name", path), at(path, "name"), true);
    // The movement starts with the armature's rate and replaces it only if it gives its own.
    movement.frameRate = armatureFrameRate;
    if (const json* v = find(value, "frameRate")) {
        movement.frameRate = static_cast<float>(readNumberIn(*v, at(path, "frameRate"), 0, kMaxFrameRate, true));
    }
    // At least 1 frame, so no movement has a length of 0.
    movement.duration = readInt(require(value, "duration", path), at(path, "duration"), 1, kMaxDuration);
    if (const json* v = find(value, "loop")) movement.loop = readBool(*v, at(path, "loop"));
    const std::string tracksPath = at(path, "tracks");
    // A movement without tracks is valid and simply shows nothing.
    const json& tracks = requireArray(require(value, "tracks", path), tracksPath, false);
    for (size_t i = 0; i < tracks.size(); ++i) {
        movement.tracks.push_back(readTrack(tracks[i], at(tracksPath, i), i, movement.duration));
    }
    return movement;
}

std::shared_ptr<ArmatureData> readArmature(const json& value, const std::string& path) {
    requireObject(value, path, {"name", "frameRate", "boundingBox", "movements"});
    auto armature = std::make_shared<ArmatureData>();
    armature->name = readString(require(value, "name", path), at(path, "name"), true);
    // Kept in a local and handed to each movement, which stores the rate it ends up with.
    float frameRate = kDefaultFrameRate;
    if (const json* v = find(value, "frameRate")) {
        frameRate = static_cast<float>(readNumberIn(*v, at(path, "frameRate"), 0, kMaxFrameRate, true));
    }
    if (const json* v = find(value, "boundingBox")) {
        armature->boundingBox = readRect(*v, at(path, "boundingBox"));
        // Records that the box was given, which the rectangle alone could not tell: a file may
        // spell out the default values.
        armature->boundingBoxFromFile = true;
    }
    const std::string movementsPath = at(path, "movements");
    const json& movements = requireArray(require(value, "movements", path), movementsPath, true);
    for (size_t i = 0; i < movements.size(); ++i) {
        const std::string p = at(movementsPath, i);
        MovementData movement = readMovement(movements[i], p, frameRate);
        // The place the movement is about to take in the list; movementIndex maps its name to that
        // place, so the list must not be reordered afterwards.
        const int index = static_cast<int>(armature->movements.size());
        // The name has to be entered before the movement is moved into the list, since the move
        // may leave it empty. emplace reports false for a name already there.
        if (!armature->movementIndex.emplace(movement.name, index).second) {
            fail(at(p, "name"), "a second movement named \"" + movement.name + "\"");
        }
        armature->movements.push_back(std::move(movement));
    }
    return armature;
}

AnimationFileData readFile(const json& root) {
    requireObject(root, "$", {"spriteSheets", "armatures"});
    AnimationFileData file;
    if (const json* sheets = find(root, "spriteSheets")) {
        requireArray(*sheets, "$.spriteSheets", false);
        for (size_t i = 0; i < sheets->size(); ++i) {
            file.spriteSheets.push_back(readString((*sheets)[i], at("$.spriteSheets", i), true));
        }
    }
    const json& armatures = requireArray(require(root, "armatures", "$"), "$.armatures", true);
    // Finds duplicates within this one file only; names from other files are not known here.
    std::set<std::string> names;
    for (size_t i = 0; i < armatures.size(); ++i) {
        const std::string p = at("$.armatures", i);
        auto armature = readArmature(armatures[i], p);
        if (!names.insert(armature->name).second) {
            fail(at(p, "name"), "a second armature named \"" + armature->name + "\"");
        }
        file.armatures.push_back(std::move(armature));
    }
    return file;
}

}  // namespace

std::optional<AnimationFileData> AnimationFileReader::read(const std::string& fileName, const std::string& text) {
    json root;
    // Syntax errors are caught apart from the checks that follow, since they come as a json
    // exception with its own text and have no JSON path.
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        log("%s: not valid JSON: %s", fileName.c_str(), e.what());
        return std::nullopt;
    }
    // A fault deep in the file unwinds through all the readers, which destroys what they had built
    // so far.
    try {
        return readFile(root);
    } catch (const Fault& fault) {
        // Path and message can hold text from the file, so they are passed as arguments and never
        // as the format string, where a % would be interpreted.
        log("%s: %s: %s", fileName.c_str(), fault.path.c_str(), fault.message.c_str());
        return std::nullopt;
    }
}

}  // namespace engine
