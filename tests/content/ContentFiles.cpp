// Helpers for the content checks.
#include "tests/content/ContentFiles.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/ui/LayoutReader.h"

namespace content_checks {

namespace fs = std::filesystem;

// Gives the content tests their shared tools: finding asset files, a particle widget the layout
// reader can build, and a recorder for engine log lines. The file search and the paths start from
// the source asset directory. The recorder and the widget type work through engine-wide hooks, so
// they affect whatever runs while they are set.
std::vector<std::string> assetFiles(const std::string& folder, const std::vector<std::string>& endings) {
    std::vector<std::string> names;
    const fs::path root(MM_SOURCE_ASSET_DIR);
    std::error_code error;
    const fs::path start = folder.empty() ? root : root / folder;
    // The error_code forms do not throw, so a missing folder ends the loop at once and gives an
    // empty list.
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
    // Directory order is unspecified; sorting keeps runs and failure messages in the same order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string assetPath(const std::string& name) { return std::string(MM_SOURCE_ASSET_DIR) + "/" + name; }

// The caller gets a pointer it does not own: after autorelease() the widget must be added to a
// parent or retained to be kept.
ParticleWidget* ParticleWidget::create() {
    auto* widget = new ParticleWidget();
    widget->init();
    widget->autorelease();
    return widget;
}

void registerParticleWidget() {
    using engine::ui::LayoutReader;
    LayoutReader::getInstance().registerCustomType(
        "CustomParticleWidget", [] { return static_cast<engine::ui::Widget*>(ParticleWidget::create()); },
        [](const std::string&, engine::ui::Widget* widget, const nlohmann::json& options) {
            auto* particles = static_cast<ParticleWidget*>(widget);
            auto it = options.find("PlistFile");
            if (it == options.end() || !it->is_string()) return;
            // The layout names the file relative to its own folder, so the reader's current path
            // goes in front.
            particles->plist = LayoutReader::getInstance().getFilePath() + it->get<std::string>();
            // The particle system is created only to learn whether the file loads; the pointer is
            // not kept.
            particles->loaded = engine::ParticleSystem::create(particles->plist) != nullptr;
        });
}

LogRecorder::LogRecorder() {
    // The sink holds this recorder's address, which is why the class cannot be copied and the
    // destructor must unset it.
    engine::setLogSink([this](const std::string& line) { _lines.push_back(line); });
}

LogRecorder::~LogRecorder() { engine::setLogSink(nullptr); }

std::string LogRecorder::text() const {
    std::string all;
    for (const std::string& line : _lines) all += line + "\n";
    return all;
}

}  // namespace content_checks
