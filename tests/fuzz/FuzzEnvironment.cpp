// The environment of the fuzz targets.
#include "tests/fuzz/FuzzEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

namespace fuzzing {

// Builds one environment per process on the first get() and gives the targets helpers for scratch
// files, cleanup and checks. The SDL variables are set before the static object is constructed, so
// they are in place when its driver member starts.
FuzzEnvironment& FuzzEnvironment::get() {
    // Headless, whatever the shell says, unless told otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static FuzzEnvironment environment;
    return environment;
}

FuzzEnvironment::FuzzEnvironment() {
    // Readers log every fault they find; dropping the lines keeps the run quiet and fast.
    engine::setLogSink([](const std::string&) {});
    _scratchDir = _driver.dataDir() + "/scratch/";
    std::filesystem::create_directories(_scratchDir);
    engine::FileUtils::getInstance().addSearchPath(_scratchDir, true);
    _driver.runScene(engine::Scene::create());
    // The director gets the address of a member, which stays valid between inputs because the
    // environment is static.
    engine::Director::getInstance()->setRenderer(&_renderer);
    _driver.runFrames(1);
}

engine::Scene* FuzzEnvironment::stage() const { return _driver.scene(); }

std::string FuzzEnvironment::writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(_scratchDir + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    require(out.good(), "the scratch file cannot be written");
    // The bare name is enough to load the file, since the constructor put the scratch folder on
    // the search path. A later input under the same name overwrites it.
    return name;
}

void endInput() { engine::AutoreleasePool::getInstance().clear(); }

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzzing
