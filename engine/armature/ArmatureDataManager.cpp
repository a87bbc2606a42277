// The animation data manager.
#include "engine/armature/ArmatureDataManager.h"

#include "engine/armature/AnimationFileReader.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager manager;
    return &manager;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (isFileLoaded(path))
        return true;
    std::optional<std::string> text = FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        logOnce("animation:" + path, "Animation file not found: " + path);
        return false;
    }
    std::optional<AnimationFileData> data = AnimationFileReader::read(path, *text);
    if (!data)
        return false;
    LoadedFile& file = _files[path];
    file.spriteSheets = data->spriteSheets;
    for (auto& armature : data->armatures) {
        auto it = _armatures.find(armature->name);
        if (it != _armatures.end()) {
            log("%s: the armature \"%s\" replaces the one loaded before", path.c_str(),
                armature->name.c_str());
        }
        _armatures[armature->name] = armature;
        file.armatures.push_back(armature);
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto file = _files.find(path);
    if (file == _files.end())
        return;
    for (const auto& armature : file->second.armatures) {
        auto it = _armatures.find(armature->name);
        // A later file may have replaced this armature; that one stays.
        if (it != _armatures.end() && it->second == armature)
            _armatures.erase(it);
    }
    _files.erase(file);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second;
}

}  // namespace engine
