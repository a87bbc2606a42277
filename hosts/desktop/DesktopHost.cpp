// The desktop host loop.
#include "hosts/desktop/DesktopHost.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioService.h"
#include "engine/backend/sdl/MixerAudioBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Renderer.h"
#include "engine/storage/KeyValueStore.h"

#ifndef MM_DEFAULT_ASSET_DIR
#define MM_DEFAULT_ASSET_DIR "assets"
#endif

namespace host {

namespace {
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

int DesktopHost::run(engine::Application& app) {
    const std::string assets = _options.assetDir.empty() ? MM_DEFAULT_ASSET_DIR : _options.assetDir;
    if (!isDirectory(assets)) {
        std::fprintf(stderr, "merge-meadow: the asset folder %s does not exist\n", assets.c_str());
        return 2;
    }
    engine::sdl::installBackend();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({assets});
    if (!_options.dataDir.empty()) files.setWritablePath(_options.dataDir);
    engine::KeyValueStore::getInstance().openFile(files.getWritablePath() + engine::KeyValueStore::kDefaultFileName);
    // Headless runs are silent and keep a record of what would have played.
    engine::AudioService& audio = engine::AudioService::getInstance();
    if (!_options.headless) audio.setBackend(engine::sdl::MixerAudioBackend::openOrSilent());

    engine::Director* director = engine::Director::getInstance();
    if (_options.clock) {
        const ClockSetting& c = *_options.clock;
        engine::Clock& clock = director->getClock();
        clock.setUtcOffset(c.utcOffsetSeconds);
        clock.setTime(clock.fromLocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
    }
    if (_options.frameGiven || _options.headless) {
        director->setView(engine::View::createWithRect(
            "My Game", engine::Rect(0, 0, static_cast<float>(_options.frameWidth), static_cast<float>(_options.frameHeight))));
    }
    if (!app.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "merge-meadow: the game failed to start\n");
        return 1;
    }
    if (!director->getView()) {
        std::fprintf(stderr, "merge-meadow: the game made no view\n");
        return 1;
    }
    const int status = _options.headless ? runHeadless() : runWindow();
    director->purge();
    audio.setBackend(nullptr);
    return status;
}

int DesktopHost::runHeadless() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getView()->getFrameSize();
    auto renderer = engine::Renderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height));
    director->setRenderer(renderer.get());
    const long frames = _options.frames.value_or(600);
    for (long i = 0; i < frames; ++i) {
        if (director->isAnimating()) director->mainLoop(kHeadlessStep);
    }
    director->setRenderer(nullptr);
    return 0;
}

int DesktopHost::runWindow() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    const engine::Size frame = view->getFrameSize();
    auto window = engine::sdl::SdlWindow::open(view->getTitle(), static_cast<int>(frame.width),
                                               static_cast<int>(frame.height));
    if (!window) {
        std::fprintf(stderr, "merge-meadow: cannot open a window (try --headless)\n");
        return 1;
    }
    director->setRenderer(window->getRenderer());
    engine::Application* app = engine::Application::getInstance();
    double last = engine::sdl::SdlWindow::seconds();
    long frames = 0;
    while (!_options.frames || frames < *_options.frames) {
        auto events = window->pollEvents(*director);
        if (events.quit) break;
        if (events.resized) {
            const engine::Size size = window->getFrameSize();
            view->setFrameSize(size.width, size.height);
        }
        if (events.hidden && app) app->applicationDidEnterBackground();
        if (events.shown && app) app->applicationWillEnterForeground();
        const double now = engine::sdl::SdlWindow::seconds();
        const double step = std::min(now - last, kMaxWindowStep);
        last = now;
        if (director->isAnimating()) {
            director->mainLoop(step);
            ++frames;
        }
        window->present();
        const double spent = engine::sdl::SdlWindow::seconds() - now;
        engine::sdl::SdlWindow::sleepSeconds(director->getAnimationInterval() - spent);
    }
    director->setRenderer(nullptr);
    return 0;
}

}  // namespace host
