// What every fuzz target runs in: the headless test driver on the real assets with the log
// silenced, a scratch folder on the asset search path, and a check that stops the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/scene/NullRenderer.h"
#include "tests/support/TestDriver.h"

namespace engine {
class Scene;
}

namespace fuzzing {

class FuzzEnvironment {
public:
    // Made on the first call and kept for the whole run.
    static FuzzEnvironment& get();

    testing_support::TestDriver& driver() { return _driver; }
    // The scene that runs from the start; frames draw it through a renderer that draws nothing.
    engine::Scene* stage() const;
    // Writes the bytes as the scratch file `name` and gives the content name that reads it back.
    std::string writeScratch(const std::string& name, const uint8_t* data, size_t size);

private:
    FuzzEnvironment();
    testing_support::TestDriver _driver;
    engine::NullRenderer _renderer;
    std::string _scratchDir;
};

// Ends one input: drains the autorelease pool, so that leaks show as leaks.
void endInput();

// Stops the run with the message when the condition fails (libFuzzer keeps the input).
void require(bool condition, const char* what);

}  // namespace fuzzing
