// Loaded animation files: their armatures by name and the sprite sheets they bring.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();

    // Loads an animation file by asset name, once: loading it again is harmless and reads nothing.
    // False when the file is missing (logged once) or broken (logged with the fault); either way
    // nothing of it is registered.
    bool addArmatureFileInfo(const std::string& path);
    // Forgets the file's armatures and releases its sprite sheets. Armatures already created keep
    // the data they play; creating one again needs the file loaded again.
    void removeArmatureFileInfo(const std::string& path);
    bool isFileLoaded(const std::string& path) const { return _files.count(path) != 0; }

    // Null when no loaded file has an armature of that name.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

private:
    ArmatureDataManager() = default;
    struct LoadedFile {
        std::vector<std::shared_ptr<const ArmatureData>> armatures;
        std::vector<std::string> spriteSheets;
    };
    std::map<std::string, LoadedFile> _files;
    std::map<std::string, std::shared_ptr<const ArmatureData>> _armatures;
};

}  // namespace engine
