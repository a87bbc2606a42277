// The desktop window and its input.
#include "engine/backend/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/View.h"

namespace engine::sdl {

// Opens an SDL window, picks a renderer for it, and turns SDL events into touches, keys and flags
// for the host. `open` starts video, creates the window and tries an accelerated renderer before a
// software one; the constructor only takes over the finished result. This struct keeps the raw SDL
// handles beside the drawing object built on them, so teardown has to run drawing, renderer,
// window. `mouseDown` lives here because a drag can last over many `pollEvents` calls. The timing
// methods at the end tell the host how long to wait between frames.
struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderer> drawing;
    bool mouseDown = false;
};

namespace {
// The GL behind an accelerated SDL renderer draws on the CPU (Mesa's llvmpipe and the like).
bool isSoftwareGl(SDL_Renderer* renderer) {
    // The query also fails for a null renderer, so a failed creation reads as "not software GL".
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    // `rfind` with position 0 tests the prefix only: "opengl" and "opengles2" go on, while
    // "direct3d" or "software" stop here, as they have no GL context to ask.
    if (name.rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so this file needs neither GL headers nor a link to
    // GL. It answers for the current context, which the SDL renderer has just set up.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (!text) return false;
    const std::string gl = reinterpret_cast<const char*>(text);
    // A substring search is needed because drivers add details to the name: "llvmpipe (LLVM, 256
    // bits)" still matches "llvmpipe".
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"}) {
        if (gl.find(software) != std::string::npos) return true;
    }
    return false;
}
}  // namespace

bool SdlWindow::startVideo(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // Initialisation succeeds with this driver, so it must be recognised by name. The subsystem is
    // shut down again first, which balances the successful start above.
    if (driver && std::string(driver) == "offscreen") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        problem = "SDL found only its offscreen video driver, which shows nothing";
        return false;
    }
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height) {
    std::string problem;
    if (!startVideo(problem)) {
        log("SdlWindow: cannot start video: %s", problem.c_str());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    const Size smallest = minimumFrameSize();
    const int minimumWidth = static_cast<int>(smallest.width), minimumHeight = static_cast<int>(smallest.height);
    // A request below the minimum is raised on each axis by itself: 200 x 700 opens as 320 x 700.
    impl->window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, minimumWidth),
                         std::max(height, minimumHeight), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        log("SdlWindow: cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    // The clamp above covers just the opening size; this holds the same limit while the user
    // resizes.
    SDL_SetWindowMinimumSize(impl->window, minimumWidth, minimumHeight);
    // Hints are read when a renderer is created, so this one has to come before the first
    // creation. SDL otherwise turns batching off when a particular render driver is asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // A GL driver that rasterizes on the CPU itself (a virtual display, a remote desktop) costs
    // about three times what SDL's own software renderer does for the same pictures (measured in a
    // virtual X display: 1.5 cores against 0.5 with a frame drawn every 1/60 s), unless asked for.
    if (impl->renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && isSoftwareGl(impl->renderer)) {
        // SDL allows one renderer per window, so the old one must go before the next is created.
        SDL_DestroyRenderer(impl->renderer);
        // The window's own pixels then go to the display as they are, not through that GL again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    // An empty result leads to the software retry below, and a second empty result makes `open`
    // fail.
    impl->drawing = SdlRenderer::createForWindow(impl->renderer);
    if (!impl->drawing) {
        // No usable accelerated renderer: SDL's software one draws the same pictures.
        if (impl->renderer) SDL_DestroyRenderer(impl->renderer);
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
        impl->drawing = SdlRenderer::createForWindow(impl->renderer);
    }
    // `Impl` has no destructor that frees the SDL handles, so this path destroys them by hand. The
    // error is logged first, before the cleanup calls can replace its text.
    if (!impl->drawing) {
        log("SdlWindow: cannot create a renderer: %s", SDL_GetError());
        if (impl->renderer) SDL_DestroyRenderer(impl->renderer);
        SDL_DestroyWindow(impl->window);
        return nullptr;
    }
    // The constructor is private, so `std::make_unique` cannot call it.
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlWindow::~SdlWindow() {
    // The drawing object was made from the SDL renderer and the renderer from the window, so they
    // are taken down in reverse order.
    _impl->drawing.reset();
    if (_impl->renderer) SDL_DestroyRenderer(_impl->renderer);
    if (_impl->window) SDL_DestroyWindow(_impl->window);
}

// The size is in window units, not pixels. With high DPI allowed, the pixel size can be larger.
Size SdlWindow::getFrameSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_impl->window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// Empties SDL's queue in one pass. Touches and Back go straight to the dispatcher in the order
// they came, while the rest is gathered in the result for the host to act on. The flags only ever
// switch on during a pass, so `hidden` and `shown` can both be true when both events came in it.
SdlWindow::Events SdlWindow::pollEvents(Director& director) {
    Events result;
    EventDispatcher* input = director.getEventDispatcher();
    View* view = director.getView();
    // Mouse positions arrive in frame coordinates and the dispatcher is given design coordinates.
    // Without a view every position becomes (0, 0).
    auto toDesign = [view](int x, int y) {
        return view ? view->frameToDesign(Vec2(static_cast<float>(x), static_cast<float>(y))) : Vec2();
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    result.hidden = true;
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    result.shown = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    result.resized = true;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    result.exposed = true;
                }
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated key-down events; skipping them makes one long press of
                // F11 toggle once.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11 ||
                    ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                     (e.key.keysym.mod & KMOD_ALT))) {
                    result.toggleFullscreen = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // The flag makes Began and Ended come in pairs: a left press counts only while
                // none is held, and a release only after a counted press.
                if (e.button.button == SDL_BUTTON_LEFT && !_impl->mouseDown) {
                    _impl->mouseDown = true;
                    input->queueTouch(TouchPhase::Began, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion without the button held is dropped, since a touch has no hovering.
                if (_impl->mouseDown) input->queueTouch(TouchPhase::Moved, toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && _impl->mouseDown) {
                    _impl->mouseDown = false;
                    input->queueTouch(TouchPhase::Ended, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYUP:
                // Alt+Enter toggles full screen; it swipes nothing.
                if (e.key.keysym.mod & KMOD_ALT) break;
                // Keys act on release, so holding one down gives a single swipe. They are matched
                // by the character of the keyboard layout, not by position. Two keys released in
                // one pass give two entries, in the order of release.
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_BACKSPACE:
                    case SDLK_AC_BACK:
                        input->queueKey(KeyCode::Back, false);
                        break;
                    case SDLK_UP:
                    case SDLK_w:
                        result.swipeKeys.push_back(KeyCode::UpArrow);
                        break;
                    case SDLK_DOWN:
                    case SDLK_s:
                        result.swipeKeys.push_back(KeyCode::DownArrow);
                        break;
                    case SDLK_LEFT:
                    case SDLK_a:
                        result.swipeKeys.push_back(KeyCode::LeftArrow);
                        break;
                    case SDLK_RIGHT:
                    case SDLK_d:
                        result.swipeKeys.push_back(KeyCode::RightArrow);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return result;
}

// The window keeps ownership; the pointer is good for as long as the window lives.
Renderer* SdlWindow::getRenderer() const { return _impl->drawing.get(); }

void SdlWindow::waitForEvent(double seconds) {
    if (seconds <= 0) return;
    // Adding 0.5 before the cast rounds to the nearest millisecond: 0.0166 s waits 17 ms, and
    // 0.0004 s becomes 0 and does not wait. The cap of 1e6 ms, about 17 minutes, keeps a huge
    // value from overflowing the int.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(seconds * 1000 + 0.5, 1e6)));
}

void SdlWindow::setFullscreen(bool fullscreen) {
    // The desktop variant covers the screen at its current resolution instead of switching the
    // display mode; 0 goes back to a window.
    SDL_SetWindowFullscreen(_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindow::isFullscreen() const {
    return (SDL_GetWindowFlags(_impl->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::setIcon(const Image& picture) {
    if (picture.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    // Rows are copied one at a time because the surface may pad each row: its `pitch` can exceed
    // width * 4, while the picture's rows are read tightly packed, 4 bytes a pixel.
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    picture.pixels.data() + static_cast<size_t>(y) * picture.width * 4,
                    static_cast<size_t>(picture.width) * 4);
    }
    SDL_SetWindowIcon(_impl->window, surface);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_FreeSurface(surface);
}

// A software renderer counts as having no vsync even if it reports the flag, which leaves the
// pacing to the host.
bool SdlWindow::hasVsync() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(_impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) &&
           !(info.flags & SDL_RENDERER_SOFTWARE);
}

double SdlWindow::getRefreshInterval() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(_impl->window);
    // A negative index means the display is unknown and a rate of 0 means it is unspecified; both
    // end at the 1/60 fallback. A 144 Hz display gives about 0.0069 s.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return 1.0 / mode.refresh_rate;
    }
    return 1.0 / 60;
}

std::string SdlWindow::getRendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(_impl->renderer, &info) == 0 && info.name ? info.name : "";
}

void SdlWindow::present() {
    // When the drawing object reports that it showed nothing, the window is cleared to opaque
    // black and presented anyway.
    if (!_impl->drawing->presentToWindow()) {
        SDL_SetRenderDrawColor(_impl->renderer, 0, 0, 0, 255);
        SDL_RenderClear(_impl->renderer);
        SDL_RenderPresent(_impl->renderer);
    }
}

// The counter becomes a double before the division, so fractions of a second survive. Only
// differences between two calls mean anything.
double SdlWindow::seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

void SdlWindow::sleepSeconds(double s) {
    // The cast drops the fraction, so 0.0167 s sleeps 16 ms, and anything under 1 ms becomes a
    // delay of 0.
    if (s > 0) SDL_Delay(static_cast<Uint32>(s * 1000));
}

}  // namespace engine::sdl
