// Fuzz target: the animation file reader. What it reads is written out again and must read back
// the same; then the file is loaded as the game loads it and every movement of every armature
// plays for a few frames on the stage.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/armature/AnimationFileReader.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzEnvironment.h"

using namespace engine;
using fuzzing::require;
using nlohmann::json;

namespace {

// Tests the animation reader with a round trip and then by playing the result. An input that
// parses is checked for valid ranges, turned back into JSON by the written() overloads, parsed
// again and compared by the same() overloads. After that the raw bytes go through a scratch file
// into the armature manager, and the movements play on the shared stage. Input that does not parse
// skips all this and only drains the pool.
const char* easeName(KeyEase ease) {
    switch (ease) {
        case KeyEase::Linear:
            return "linear";
        case KeyEase::Hold:
            return "hold";
        case KeyEase::SineIn:
            return "sineIn";
        case KeyEase::SineOut:
            return "sineOut";
        case KeyEase::SineInOut:
            return "sineInOut";
        case KeyEase::BackOut:
            return "backOut";
    }
    // Reached only by a value that none of the cases names.
    return "";
}

// nlohmann::json prints floating-point numbers with enough digits to read back the same value, so
// same() can compare with == and needs no tolerance.
json pair(const Vec2& v) { return json::array({v.x, v.y}); }
json rgb(const Color3B& c) { return json::array({c.r, c.g, c.b}); }

// The kind itself is not written. The reader has to tell it from the presence of "text" or
// "image", and same() checks that it did.
json written(const DisplayData& d) {
    if (d.kind == DisplayData::Kind::Text) {
        return {{"text", d.text},
                {"font", d.font},
                {"size", d.fontSize},
                {"color", rgb(d.textColor)},
                {"anchor", pair(d.anchor)}};
    }
    return {{"image", d.image}, {"anchor", pair(d.anchor)}};
}

json written(const KeyFrameData& k) {
    return {{"frame", k.frame},
            {"display", k.display},
            {"position", pair(k.position)},
            {"scale", json::array({k.scaleX, k.scaleY})},
            {"rotation", k.rotation},
            {"opacity", k.opacity},
            {"color", rgb(k.color)},
            {"ease", easeName(k.ease)}};
}

json written(const AnimationFileData& file) {
    // Started as an array so that an empty list is written as [] and not as null.
    json armatures = json::array();
    for (const auto& a : file.armatures) {
        json movements = json::array();
        for (const MovementData& m : a->movements) {
            json tracks = json::array();
            for (const TrackData& t : m.tracks) {
                json displays = json::array();
                for (const DisplayData& d : t.displays) displays.push_back(written(d));
                json keys = json::array();
                for (const KeyFrameData& k : t.keys) keys.push_back(written(k));
                // A braced list whose items are all pairs starting with a string becomes a JSON
                // object, not an array.
                tracks.push_back({{"name", t.name}, {"z", t.z}, {"displays", displays}, {"keys", keys}});
            }
            movements.push_back({{"name", m.name},
                                 {"frameRate", m.frameRate},
                                 {"duration", m.duration},
                                 {"loop", m.loop},
                                 {"tracks", tracks}});
        }
        json armature = {{"name", a->name}, {"movements", movements}};
        // Written only when the file gave a box, so that the second reading sets
        // boundingBoxFromFile the same way.
        if (a->boundingBoxFromFile) {
            const Rect& box = a->boundingBox;
            armature["boundingBox"] = json::array({box.origin.x, box.origin.y, box.size.width, box.size.height});
        }
        armatures.push_back(armature);
    }
    return {{"spriteSheets", file.spriteSheets}, {"armatures", armatures}};
}

// The fields that written() leaves out for an image, such as font and size, are compared too, so
// both readings must fill them alike.
bool same(const DisplayData& a, const DisplayData& b) {
    return a.kind == b.kind && a.image == b.image && a.text == b.text && a.font == b.font && a.fontSize == b.fontSize &&
           a.textColor == b.textColor && a.anchor == b.anchor;
}

bool same(const KeyFrameData& a, const KeyFrameData& b) {
    return a.frame == b.frame && a.display == b.display && a.position == b.position && a.scaleX == b.scaleX &&
           a.scaleY == b.scaleY && a.rotation == b.rotation && a.opacity == b.opacity && a.color == b.color &&
           a.ease == b.ease;
}

bool same(const TrackData& a, const TrackData& b) {
    // The sizes are compared first, so the loops below can index both tracks with one counter.
    if (a.name != b.name || a.z != b.z || a.displays.size() != b.displays.size() || a.keys.size() != b.keys.size())
        return false;
    for (size_t i = 0; i < a.displays.size(); ++i) {
        if (!same(a.displays[i], b.displays[i])) return false;
    }
    for (size_t i = 0; i < a.keys.size(); ++i) {
        if (!same(a.keys[i], b.keys[i])) return false;
    }
    return true;
}

bool same(const AnimationFileData& a, const AnimationFileData& b) {
    if (a.spriteSheets != b.spriteSheets || a.armatures.size() != b.armatures.size()) return false;
    for (size_t i = 0; i < a.armatures.size(); ++i) {
        const ArmatureData& x = *a.armatures[i];
        const ArmatureData& y = *b.armatures[i];
        // movementIndex is not part of the written text, so the second reading has to rebuild it
        // equally. The boxes themselves are compared only when they came from the file.
        if (x.name != y.name || x.movements.size() != y.movements.size() || x.movementIndex != y.movementIndex ||
            x.boundingBoxFromFile != y.boundingBoxFromFile ||
            (x.boundingBoxFromFile && !(x.boundingBox == y.boundingBox))) {
            return false;
        }
        for (size_t m = 0; m < x.movements.size(); ++m) {
            const MovementData& p = x.movements[m];
            const MovementData& q = y.movements[m];
            if (p.name != q.name || p.frameRate != q.frameRate || p.duration != q.duration || p.loop != q.loop ||
                p.tracks.size() != q.tracks.size()) {
                return false;
            }
            for (size_t t = 0; t < p.tracks.size(); ++t) {
                if (!same(p.tracks[t], q.tracks[t])) return false;
            }
        }
    }
    return true;
}

}  // namespace

// extern "C" keeps the name unmangled, as libFuzzer needs to find it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    // The explicit size keeps zero bytes inside the text instead of ending it at the first one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto file = AnimationFileReader::read("fuzz.ExportJson", text);
    if (file) {
        for (const auto& armature : file->armatures) {
            for (const MovementData& movement : armature->movements) {
                require(movement.frameRate > 0 && movement.duration >= 1, "a movement without a length");
                for (const TrackData& track : movement.tracks) {
                    require(!track.displays.empty() && !track.keys.empty(), "a track without displays or keys");
                    for (const KeyFrameData& key : track.keys) {
                        // The end is inclusive: with a duration of 10, a key on frame 10 is valid.
                        require(key.frame >= 0 && key.frame <= movement.duration, "a key outside its movement");
                        // -1 is allowed and refers to no entry in displays; with two displays the
                        // valid numbers are -1, 0 and 1. Without the cast to int, -1 would be
                        // compared as a huge unsigned number and fail.
                        require(key.display >= -1 && key.display < static_cast<int>(track.displays.size()),
                                "a key shows a display its track lacks");
                    }
                }
            }
        }
        const auto again = AnimationFileReader::read("fuzz-again.ExportJson", written(*file).dump());
        // Must come before the comparison, which dereferences the optional.
        require(again.has_value(), "an animation written out again is not readable");
        require(same(*file, *again), "an animation written out again reads differently");

        // The original bytes are stored, not the rewritten JSON, so the manager loads exactly what
        // the reader accepted above.
        const std::string name = environment.writeScratch("fuzz.ExportJson", data, size);
        ArmatureDataManager* manager = ArmatureDataManager::getInstance();
        require(manager->addArmatureFileInfo(name), "a readable animation file does not load");
        for (const auto& armatureData : file->armatures) {
            Armature* armature = Armature::create(armatureData->name);
            require(armature != nullptr, "a loaded armature cannot be created");
            environment.stage()->addChild(armature);
            for (size_t i = 0; i < armatureData->movements.size(); ++i) {
                // Movements are played by their position in the parsed file, so the loaded
                // armature has to keep them in the same order.
                armature->getAnimation()->playWithIndex(static_cast<int>(i));
                environment.driver().runFrames(3);
            }
            // The armature leaves the stage before its file data is removed from the manager
            // below.
            armature->removeFromParent();
        }
        // Each input uses the same file name, so the entry has to go before the next input loads
        // other bytes under it.
        manager->removeArmatureFileInfo(name);
    }
    // Runs for unreadable input too, so objects autoreleased during one input do not pile up into
    // the next.
    fuzzing::endInput();
    return 0;
}
