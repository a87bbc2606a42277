// The desktop window: an SDL window with a renderer, and its input turned into engine input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/KeyCode.h"
#include "engine/scene/Image.h"

namespace engine {
class Director;
class Renderer;
}  // namespace engine

namespace engine::sdl {

class SdlWindow {
public:
    // What the host learns from one pass over the window's events.
    struct Events {
        bool quit = false;
        bool hidden = false;  // minimised or hidden: the application goes to the background
        bool shown = false;   // back on screen
        bool resized = false;
        bool exposed = false;           // the window's picture was lost and must be drawn again
        bool toggleFullscreen = false;  // F11 or Alt+Enter
        // Arrow keys and W, A, S, D, released this pass, as arrow key codes: the host plays swipes.
        std::vector<KeyCode> swipeKeys;
    };

    // Starts SDL's video for a window; false, with `problem` saying why, where there is no display.
    // SDL falls back to its offscreen driver when it finds none, and a window there is seen by nobody.
    static bool startVideo(std::string& problem);
    // The smallest frame a window takes: the view shows every screen whole at any shape, and at
    // this size (a 2:3 half of the 640 x 960 design area) texts are still read and buttons hit.
    static Size minimumFrameSize() { return Size(320, 480); }
    // Opens a resizable window of the given frame size, at least the minimum; nothing (with a log
    // line) on failure.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height);
    ~SdlWindow();

    // Moves this frame's mouse and key input into the director's queue.
    Events pollEvents(Director& director);
    // Sleeps until an event comes or `seconds` have passed, without taking the event.
    void waitForEvent(double seconds);
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // The window's icon; the picture is copied.
    void setIcon(const Image& picture);
    // Whether showing a frame waits for the display (vsync): the host then paces nothing itself.
    bool hasVsync() const;
    // Seconds between two pictures of the display the window is on (1/60 when it does not say).
    double getRefreshInterval() const;
    // The name of the SDL renderer in use ("opengl", "software", ...).
    std::string getRendererName() const;
    // The window's renderer for the director: hardware-accelerated with vsync where there is one.
    Renderer* getRenderer() const;
    // Shows the last frame drawn by the window's renderer.
    void present();
    Size getFrameSize() const;
    // Seconds since an arbitrary start, for the frame step.
    static double seconds();
    static void sleepSeconds(double seconds);

private:
    struct Impl;
    explicit SdlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::sdl
