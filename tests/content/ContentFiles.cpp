// Helpers for the content checks.
#include "tests/content/ContentFiles.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"

namespace content_checks {

namespace fs = std::filesystem;

std::vector<std::string> assetFiles(const std::string& folder, const std::vector<std::string>& endings) {
    std::vector<std::string> names;
    const fs::path root(MM_SOURCE_ASSET_DIR);
    std::error_code error;
    const fs::path start = folder.empty() ? root : root / folder;
    for (fs::recursive_directory_iterator it(start, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().lexically_relative(root).generic_string();
        for (const std::string& ending : endings) {
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
                names.push_back(name);
                break;
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string assetPath(const std::string& name) { return std::string(MM_SOURCE_ASSET_DIR) + "/" + name; }

LogRecorder::LogRecorder() {
    engine::setLogSink([this](const std::string& line) { _lines.push_back(line); });
}

LogRecorder::~LogRecorder() { engine::setLogSink(nullptr); }

std::string LogRecorder::text() const {
    std::string all;
    for (const std::string& line : _lines) all += line + "\n";
    return all;
}

}  // namespace content_checks
