// Content lookup and the writable folder.
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

namespace {
// An empty path stays empty instead of becoming "/", the file system root; getWritablePath relies
// on this to see an unset folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Creates each prefix in turn: "/a/b/" tries "/a/", then "/a/b/". Folders that already exist pass
// through EEXIST, and the end-of-string test covers a path without a trailing slash.
bool makeDirectories(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i < path.size(); ++i) {
        partial += path[i];
        if ((path[i] == '/' || i + 1 == path.size()) && partial != "/") {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    // Cached paths were resolved against the old folders, so they must go. Pointers handed out by
    // findFullPath dangle from here on.
    _found.clear();
    _searchPaths.clear();
    for (const auto& p : paths) _searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    _found.clear();
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), withSlash(path));
    } else {
        _searchPaths.push_back(withSlash(path));
    }
}

bool FileUtils::isSafeContentName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    // stat and open stop at a NUL, so the name checked here would differ from the one opened.
    if (name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Compares whole parts between slashes or backslashes: "a/../b" is refused, while "a..b"
        // passes as an ordinary name.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

const std::string* FileUtils::findFullPath(const std::string& name) const {
    auto it = _found.find(name);
    if (it != _found.end()) return &it->second;
    std::string full = fullPathForFilename(name);
    if (full.empty()) return nullptr;
    // Map elements keep their address when the table grows, so the pointer holds until the search
    // paths change. Misses aren't stored and are searched for again on the next call.
    return &_found.emplace(name, std::move(full)).first->second;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    auto found = _found.find(name);
    if (found != _found.end()) return found->second;
    if (isSafeContentName(name)) {
        for (const auto& root : _searchPaths) {
            std::string candidate = root + name;
            if (isRegularFile(candidate)) return candidate;
        }
    }
    // A full path this lookup gave before (the game resolves a name, then reads it) is accepted
    // again when it lies inside a search folder and does not climb out of it.
    for (const auto& root : _searchPaths) {
        // Roots end with '/', so "/data/" doesn't match "/data2/x". For "/data/ui/a.json" the
        // rest, "ui/a.json", must itself pass the name check. The first matching root decides,
        // even when the file is absent.
        if (name.size() > root.size() && name.compare(0, root.size(), root) == 0 &&
            isSafeContentName(name.substr(root.size()))) {
            return isRegularFile(name) ? name : "";
        }
    }
    // A well-formed name that simply isn't found returns empty without a log entry.
    if (!isSafeContentName(name) && !name.empty()) {
        logOnce("unsafe:" + name, "FileUtils: refused content name \"" + name + "\"");
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file yields an empty vector, which callers can tell apart from nullopt.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::directoryOf(const std::string& name) {
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

void FileUtils::setWritablePath(const std::string& path) { _writablePath = withSlash(path); }

std::string FileUtils::getWritablePath() const {
    std::string path = _writablePath;
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A variable that is set but empty counts as unset.
        if (xdg && *xdg) {
            path = withSlash(xdg) + "merge-meadow/";
        } else if (home && *home) {
            path = withSlash(home) + ".local/share/merge-meadow/";
        } else {
            path = "./merge-meadow-data/";
        }
    }
    // Failure is only logged and the path is still returned, so callers learn of it when their
    // write fails.
    if (!makeDirectories(path)) {
        logOnce("writable:" + path, "FileUtils: cannot create the writable folder " + path);
    }
    return path;
}

bool FileUtils::writeToWritablePath(const std::string& fileName, const std::vector<uint8_t>& data) const {
    if (!isSafeContentName(fileName)) {
        log("FileUtils: refused file name \"%s\" in the writable folder", fileName.c_str());
        return false;
    }
    // The name may hold subfolders, as in "saves/a.json", hence the separate folder step below.
    const std::string target = getWritablePath() + fileName;
    const std::string folder = directoryOf(target);
    if (!makeDirectories(folder)) {
        log("FileUtils: cannot create the folder %s", folder.c_str());
        return false;
    }
    // A temporary file of its own (another process may write the same name), flushed to disk
    // before it replaces the old file, so a crash leaves the old file or the new one.
    std::string temp = target + ".XXXXXX";
    // mkstemp fills in the X's in place, so temp then names the real file. It sits beside the
    // target because rename can't cross file systems.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        log("FileUtils: cannot write %s", target.c_str());
        return false;
    }
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        // A write may be interrupted or take only part of the data; the loop resumes from what was
        // written. Any other failure leaves the count short, which the check below catches.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // mkstemp creates the file readable by its owner only, so the mode is widened. Empty data
    // skips the loop and still passes, giving an empty file.
    const bool ok = written == data.size() && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    // rename runs only when everything before it succeeded, so a failure leaves the old target
    // untouched.
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        log("FileUtils: cannot write %s", target.c_str());
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a power loss. Its result is ignored,
    // since the new file is already in place.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
