// How the window was left when the program last ended: its size and whether it filled the screen,
// kept in the writable folder so that the next run opens it the same way.
#pragma once

#include <string>

namespace host {

struct WindowPlace {
    static constexpr const char* kFileName = "window.txt";
    int width = 0;  // 0: none kept
    int height = 0;
    bool fullscreen = false;

    // What the file in the writable folder says; nothing kept when there is none, and a file that
    // cannot be read is named in a log line and passed over.
    static WindowPlace load();
    // Writes the file whole or not at all; false (logged) when it cannot be written.
    bool save() const;
    // The text of the file, and the reading of one (false, with `problem`, when it is not one).
    std::string toText() const;
    static bool fromText(const std::string& text, WindowPlace& place, std::string& problem);
};

}  // namespace host
