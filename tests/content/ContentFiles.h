// Helpers for the content checks: the files of a kind in assets/, and a log that a check can read.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace content_checks {

// Asset names (relative to assets/, '/' separated, sorted) under `folder` ("" for all of assets/)
// whose names end with one of `endings`.
std::vector<std::string> assetFiles(const std::string& folder, const std::vector<std::string>& endings);

// The full path of an asset name in the source tree's assets/.
std::string assetPath(const std::string& name);

// The game's particle widget, as far as a layout is concerned: it names a particle file that
// must load. registerParticleWidget() makes layouts build it for the type "CustomParticleWidget".
struct ParticleWidget : engine::ui::Widget {
    static ParticleWidget* create();
    std::string plist;
    bool loaded = false;
};
void registerParticleWidget();

// Collects engine log lines while it lives.
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<std::string>& lines() const { return _lines; }
    // Every line so far, one per row, for a failure message.
    std::string text() const;
    void clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
};

}  // namespace content_checks
