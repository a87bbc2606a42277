// Checking an asset folder.
#include "hosts/desktop/AssetFolder.h"

#include <sys/stat.h>

namespace host {

namespace {
bool hasType(const std::string& path, mode_t type) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}
}  // namespace

const std::vector<std::string>& gameAssetFiles() {
    static const std::vector<std::string> files{"xml/word.xml", "ui_zhujiemian.ExportJson", "ui.ExportJson"};
    return files;
}

std::string checkAssetFolder(const std::string& folder, const std::vector<std::string>& needed) {
    if (!hasType(folder, S_IFDIR)) return "the asset folder " + folder + " does not exist";
    std::string missing;
    for (const std::string& file : needed) {
        if (!hasType(folder + "/" + file, S_IFREG)) missing += (missing.empty() ? "" : ", ") + file;
    }
    if (missing.empty()) return "";
    return "the asset folder " + folder + " is not the game's: it has no " + missing;
}

}  // namespace host
