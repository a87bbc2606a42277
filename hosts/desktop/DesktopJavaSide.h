// What the desktop puts in place of the Java side: the few services a player expects to do
// something (sharing, notifications, the exit of the title's back key, the game's name and
// version); everything else stays missing, so the game uses its defaults.
#pragma once

namespace host {

struct DesktopJavaSide {
    // Set when the game asks the platform to leave (the back key on the title).
    bool quitRequested = false;
    // Whether a shared picture is opened with the desktop's picture viewer.
    bool openSharedPictures = false;
};

// Registers the desktop's stand-ins with the engine's Java bridge.
void installDesktopJavaSide(DesktopJavaSide& side);

}  // namespace host
