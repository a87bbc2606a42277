// Checking an asset folder.
#include "hosts/desktop/AssetFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#ifndef MM_BUILD_ASSET_DIR
// Used as it stands, so this relative default is resolved against the working directory, unlike
// the two folders built from the program's own path.
#define MM_BUILD_ASSET_DIR "assets"
#endif
#ifndef MM_INSTALLED_ASSET_DIR
// Appended to the program's directory, so a build that overrides it must give a relative path:
// "/usr/bin/" leads to "/usr/bin/../share/merge-meadow/assets".
#define MM_INSTALLED_ASSET_DIR "../share/merge-meadow/assets"
#endif

namespace host {

namespace {
bool hasType(const std::string& path, mode_t type) {
    struct stat st {};
    // stat follows symbolic links, so a linked folder or file counts; a path that cannot be
    // examined counts as absent.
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

std::vector<std::string> defaultAssetFolders() {
    std::vector<std::string> folders;
    char exe[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length; on
    // failure only the build folder is listed.
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length > 0) {
        std::string bin(exe, static_cast<size_t>(length));
        bin.erase(bin.find_last_of('/') + 1);
        folders.push_back(bin + "assets");
        folders.push_back(bin + MM_INSTALLED_ASSET_DIR);
    }
    // Added unconditionally, which keeps the list non-empty for the back() call in
    // findAssetFolder.
    folders.push_back(MM_BUILD_ASSET_DIR);
    return folders;
}

std::string findAssetFolder(const std::vector<std::string>& needed) {
    const std::vector<std::string> folders = defaultAssetFolders();
    for (const std::string& folder : folders) {
        if (checkAssetFolder(folder, needed).empty()) return folder;
    }
    return folders.back();
}

}  // namespace host
