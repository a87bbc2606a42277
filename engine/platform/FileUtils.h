// Finding and reading content by name under the asset search paths, and the writable folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Folders searched in order for a content name; each ends with '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // The full path of a content name, or empty when no search path has it. Names that are
    // absolute or climb out of the asset root ("../") are refused, except a path this lookup
    // gave (a search folder followed by a name that stays inside it), which is its own full path.
    std::string fullPathForFilename(const std::string& name) const;
    // The same, kept from the first time a file was found (the asset folders do not change while
    // the game runs): null when no search path has it.
    const std::string* findFullPath(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file; nothing when it is missing or refused.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // The folder part of a name ("ui/a.json" -> "ui/"), for paths relative to a file.
    static std::string directoryOf(const std::string& name);
    static bool isSafeContentName(const std::string& name);

    // The folder the game may write to (created on first use), ending with '/'.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;
    // Writes a file under the writable folder (making its folders) atomically: a crash leaves the
    // old file or the new one, never a part.
    bool writeToWritablePath(const std::string& fileName, const std::vector<uint8_t>& data) const;

private:
    FileUtils() = default;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _found;
};

}  // namespace engine
