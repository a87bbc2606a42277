// The animation data manager.
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/AnimationFileReader.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

// The size a display shows at scale 1: the untrimmed picture, or the measured text.
Size displaySize(const DisplayData& display) {
    if (display.kind == DisplayData::Kind::Text) {
        Label* label = Label::createWithSystemFont(display.text, display.font, display.fontSize);
        return label->getContentSize();
    }
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(display.image);
    // A picture with no frame in the cache counts as zero size, and the bounding box then leaves
    // it out.
    return frame ? frame->getOriginalSize() : Size::ZERO;
}

// The union of what every movement shows at its first frame, each track posed by its first key.
Rect computeBoundingBox(const ArmatureData& armature) {
    bool any = false;
    Rect box;
    for (const MovementData& movement : armature.movements) {
        for (const TrackData& track : movement.tracks) {
            // Relies on every track having at least one key.
            const KeyFrameData& key = track.keys.front();
            // Tested before the index is used, since -1 cast to size_t would be far out of range.
            if (key.display < 0) continue;
            const DisplayData& display = track.displays[static_cast<size_t>(key.display)];
            const Size size = displaySize(display);
            if (size.width <= 0 && size.height <= 0) continue;
            // The sign is turned: a key rotation of 90 becomes -pi/2, so c is 0 and s is -1, which
            // with y up is a clockwise quarter turn.
            const double radians = -static_cast<double>(key.rotation) * M_PI / 180.0;
            const auto c = static_cast<float>(std::cos(radians));
            const auto s = static_cast<float>(std::sin(radians));
            const AffineTransform pose(c * key.scaleX, s * key.scaleX, -s * key.scaleY, c * key.scaleY, key.position.x,
                                       key.position.y);
            // Places the anchor at the local origin, so scale and rotation act around it. A 100 by
            // 50 display anchored in the middle starts at (-50, -25).
            const Rect local(-display.anchor.x * size.width, -display.anchor.y * size.height, size.width, size.height);
            const Rect placed = pose.applyToRect(local);
            // The first display sets the box instead of joining it, otherwise the empty starting
            // rectangle would count as part of the armature.
            box = any ? box.unionWithRect(placed) : placed;
            any = true;
        }
    }
    return box;
}

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager manager;
    return &manager;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (isFileLoaded(path)) return true;
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        logOnce("animation:" + path, "Animation file not found: " + path);
        return false;
    }
    std::optional<AnimationFileData> data = AnimationFileReader::read(path, *text);
    if (!data) return false;
    // The entry is made only after the file has been read in full, so a failed load leaves
    // isFileLoaded() false and a later call tries again.
    LoadedFile& file = _files[path];
    file.spriteSheets = data->spriteSheets;
    // A sheet that cannot be read is logged by the cache; its pictures then fall back to files.
    for (const std::string& sheet : file.spriteSheets) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    for (auto& armature : data->armatures) {
        // Has to follow the loading of the sheets above, because the sizes of pictures come from
        // the frames in the cache.
        if (!armature->boundingBoxFromFile) armature->boundingBox = computeBoundingBox(*armature);
        auto it = _armatures.find(armature->name);
        if (it != _armatures.end()) {
            log("%s: the armature \"%s\" replaces the one loaded before", path.c_str(), armature->name.c_str());
        }
        // The name now leads to the newer data. The replaced armature stays in the list of the
        // file that brought it, and a later armature of the same name within one file wins in the
        // same way.
        _armatures[armature->name] = armature;
        file.armatures.push_back(armature);
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto file = _files.find(path);
    if (file == _files.end()) return;
    for (const auto& armature : file->second.armatures) {
        // Removing the newer of two files does not bring the replaced armature back; the name is
        // simply no longer found.
        auto it = _armatures.find(armature->name);
        // A later file may have replaced this armature; that one stays.
        if (it != _armatures.end() && it->second == armature) _armatures.erase(it);
    }
    // The list is moved out because erasing the entry destroys it, and the entry must be gone
    // before the search below, or this file would count as another user of its own sheets.
    const std::vector<std::string> sheets = std::move(file->second.spriteSheets);
    _files.erase(file);
    // A sheet that another loaded file lists too stays.
    for (const std::string& sheet : sheets) {
        const bool shared = std::any_of(_files.begin(), _files.end(), [&](const auto& other) {
            const std::vector<std::string>& list = other.second.spriteSheets;
            return std::find(list.begin(), list.end(), sheet) != list.end();
        });
        // If two loaded files list the same sheet, removing the first keeps its frames and
        // removing the second releases them.
        if (!shared) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    }
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    // The caller shares ownership, so the data outlives the removal of its file for as long as an
    // armature holds it.
    return it == _armatures.end() ? nullptr : it->second;
}

}  // namespace engine
