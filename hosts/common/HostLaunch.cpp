// Launching an application on the engine.
#include "hosts/common/HostLaunch.h"

#include <sys/stat.h>

#include "engine/audio/AudioService.h"
#include "engine/backend/sdl/MixerAudioBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/GameTools.h"

namespace host {

namespace {
// Brings the engine up in a fixed order, starts the application on it, and takes the run down
// again. launchApplication refuses a missing asset folder before it touches the engine, then sets
// up seed, backend, folders, store, sound, clock and view, and only then lets the application
// start. The services are shared instances, so shutDownApplication needs no handle from the
// launch.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

LaunchResult launchApplication(const LaunchSettings& settings, engine::Application& app, std::string& error) {
    if (!isDirectory(settings.assetDir)) {
        error = "the asset folder " + settings.assetDir + " does not exist";
        return LaunchResult::NoAssetFolder;
    }
    if (settings.seed) GameTools::seedRandom(*settings.seed);
    engine::sdl::installBackend();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({settings.assetDir});
    // This has to precede opening the store, whose path is built from the writable folder.
    if (!settings.dataDir.empty()) files.setWritablePath(settings.dataDir);
    engine::KeyValueStore::getInstance().openFile(files.getWritablePath() + engine::KeyValueStore::kDefaultFileName);
    if (settings.sound) engine::AudioService::getInstance().setBackend(engine::sdl::MixerAudioBackend::openOrSilent());

    engine::Director* director = engine::Director::getInstance();
    if (settings.clock) {
        const ClockSetting& c = *settings.clock;
        engine::Clock& clock = director->getClock();
        // An unset offset is passed on too. The call comes before fromLocalTime so that the local
        // fields are converted with the zone in place.
        clock.setUtcOffset(c.utcOffsetSeconds);
        clock.setTime(clock.fromLocalTime(c.year, c.month, c.day, c.hour, c.minute, c.second));
    }
    // The view is made before the application starts, so the start can already find it.
    if (settings.frame) {
        director->setView(
            engine::View::createWithRect("My Game", engine::Rect(0, 0, settings.frame->width, settings.frame->height)));
    }
    if (!app.applicationDidFinishLaunching()) {
        error = "the game failed to start";
        director->purge();
        return LaunchResult::Failed;
    }
    if (!director->getView()) {
        error = "the game made no view";
        return LaunchResult::Failed;
    }
    return LaunchResult::Launched;
}

void shutDownApplication() {
    // The director goes first, so a scene that touches sound while ending still finds the backend
    // in place.
    engine::Director::getInstance()->purge();
    engine::AudioService::getInstance().setBackend(nullptr);
}

}  // namespace host
