// Puts the SDL backend behind the engine's drawing interfaces: pictures, fonts and off-screen
// renderers. The host and the test driver call it once at start-up.
#pragma once

namespace engine::sdl {

// False (with a log line) when SDL cannot start; the engine then loads no pictures or texts.
bool installBackend();

}  // namespace engine::sdl
