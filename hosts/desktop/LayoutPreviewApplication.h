// The application of `merge-meadow --preview`: one layout file alone on a screen-sized scene, so a
// content author can look at it (in the window, or as a headless screenshot).
#pragma once

#include <string>

#include "engine/platform/Application.h"

namespace host {

class LayoutPreviewApplication : public engine::Application {
public:
    explicit LayoutPreviewApplication(std::string layout) : _layout(std::move(layout)) {}

    // False, after the reader has said what is wrong, when the layout gives no widget.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string _layout;
};

}  // namespace host
