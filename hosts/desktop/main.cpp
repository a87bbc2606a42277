// merge-meadow: the desktop program.
#include <cstdio>
#include <string>
#include <vector>

#include "game/app/AppDelegate.h"
#include "game/app/BeginScene.h"
#include "game/widgets/CustomManage.h"
#include "hosts/desktop/AssetFolder.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HostOptions.h"
#include "hosts/desktop/LayoutPreviewApplication.h"

// Reads the command line and runs one of three things: the usage text, a preview of a single
// layout, or the game itself. Both the preview and the game are applications handed to a
// DesktopHost, whose result becomes the exit code. Bad options end the program with code 2 before
// anything starts.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(args, options, error)) {
        std::fprintf(stderr, "merge-meadow: %s\n%s", error.c_str(), host::hostUsage().c_str());
        return 2;
    }
    if (options.help) {
        // Help that was asked for goes to standard output with code 0, while the usage after an
        // error goes to standard error.
        std::printf("%s", host::hostUsage(host::findAssetFolder(host::gameAssetFiles())).c_str());
        return 0;
    }
    if (!options.previewLayout.empty()) {
        // A headless preview is one picture: a frame or two is enough.
        if (options.headless && !options.frames && options.scriptPath.empty()) options.frames = 2;
        // Layouts may hold the game's own widget types.
        CustomManage::getInstance()->init();
        host::LayoutPreviewApplication preview(options.previewLayout);
        return host::DesktopHost(options).run(preview);
    }
    // Set before the app is constructed and run, so the level is in place by the time any scene
    // can read it.
    if (options.startLevel) BeginScene::startLevel = *options.startLevel;
    AppDelegate app;
    return host::DesktopHost(options).run(app, host::gameAssetFiles());
}
