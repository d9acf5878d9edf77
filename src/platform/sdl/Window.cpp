#include "platform/sdl/Window.h"

#include "engine/Log.h"

#include "platform/sdl/Gl.h"
#include <SDL.h>
#ifdef RUMBO_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {
namespace {

std::atomic<bool> gDisplayLost{false};

#ifdef RUMBO_HAVE_X11
// Xlib's own handler ends the process on the spot when the X server goes (no end of the trace,
// the save's log left open). Returning leaves the connection dead, every later call on it
// failing quietly, and the game ends after the frame as for a closed window.
void OnDisplayLost(Display*, void*) {
    gDisplayLost.store(true);
}
int SayDisplayLost(Display*) {
    engine::Log::Error("The display's connection is lost (the X server went away); ending the run");
    return 0;
}

void CatchDisplayLoss(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(SayDisplayLost); // Xlib's default says it, then ends the process itself
        XSetIOErrorExitHandler(info.info.x11.display, OnDisplayLost, nullptr);
    }
}
#endif

#if !defined(NDEBUG) && !defined(__EMSCRIPTEN__)
void GLAPIENTRY OnGlMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei, const GLchar* message,
                            const void*) {
    // Driver chatter (buffer placement hints and the like) is not worth a log line.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
    static int reported = 0;
    if (++reported > 50) return; // a fault that repeats every frame would drown the log
    if (type == GL_DEBUG_TYPE_ERROR)
        engine::Log::Errorf("OpenGL: {}", message);
    else
        engine::Log::Warningf("OpenGL: {}", message);
}
#endif

bool HasDisplay(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
    // SDL would otherwise try every video back-end in turn and report only the last failure.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wl || !*wl)) {
        why = "no display available (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
#endif
    (void)why;
    return true;
}

// SDL falls back to a driver that draws nowhere when DISPLAY names no server: the game would
// run unseen. Such a driver is a display only when it was asked for by name.
bool ShownOnADisplay(std::string& why) {
    const char* used = SDL_GetCurrentVideoDriver();
    if (!used || (std::strcmp(used, "offscreen") != 0 && std::strcmp(used, "dummy") != 0)) return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && SDL_strcasecmp(asked, used) == 0) return true;
    const char* x = std::getenv("DISPLAY");
    why = std::string("no display available (") +
          (x && *x ? std::string("DISPLAY=") + x + " reaches no display server"
                   : std::string("no display server")) +
          ")";
    return false;
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& why) {
    if (!HasDisplay(why)) return nullptr;
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The game turns touches into fingers itself; SDL's synthetic mouse events would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A compositor must not be switched off just because a game is open.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display available (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!ShownOnADisplay(why)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto w = std::unique_ptr<Window>(new Window());

    w->gles_ = settings.gles;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->window_) {
        why = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->fullscreen_ = settings.fullscreen;
    SDL_SetWindowMinimumSize(w->window_, 320, 240);
    w->context_ = SDL_GL_CreateContext(w->window_);
    const char* wanted = settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    if (!w->context_) {
        why = std::string("no ") + wanted + " context (" + SDL_GetError() + ")";
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The context is WebGL 2, which is GLES 3.0 by definition, and a page's frames come with the
    // display's refresh (requestAnimationFrame): there is no version to check, no swap interval.
    (void)wanted;
#else
    const int version = epoxy_gl_version();
    if (epoxy_is_desktop_gl() == settings.gles || version < (settings.gles ? 30 : 33)) {
        why = std::string("no ") + wanted + " (the driver offers " + std::to_string(version / 10) + "." +
              std::to_string(version % 10) + ")";
        return nullptr;
    }
    // Adaptive vsync first (a late frame tears instead of halving the rate), then plain vsync.
    if (settings.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
#ifndef NDEBUG
    if (!settings.gles && (version >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) {
        glEnable(GL_DEBUG_OUTPUT);
        glDebugMessageCallback(OnGlMessage, nullptr);
    }
#endif
#endif
#ifdef RUMBO_HAVE_X11
    CatchDisplayLoss(w->window_);
#endif
    w->RefreshSize();
    w->description_ = fmt::format("window: {}x{} points, {}x{} pixels, OpenGL {} on {}", w->width_,
                                  w->height_, w->drawableWidth_, w->drawableHeight_,
                                  reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

bool Window::displayLost() const {
    return gDisplayLost.load();
}

Window::~Window() {
    // On a dead connection there is nothing to give back, and closing it makes Xlib end the
    // process (status 1) after the run ended cleanly: the process's end takes it all.
    if (displayLost()) return;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::minimised() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::Warningf("window: cannot switch fullscreen ({})", SDL_GetError());
        return;
    }
    fullscreen_ = on;
    RefreshSize();
}

bool Window::RefreshSize() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
#ifdef __EMSCRIPTEN__
    // A CSS pixel is 1/96 inch by definition; the pixel ratio (drawable / points) adds the rest.
    dpi_ = 96;
#else
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi_ = ddpi;
#endif
    bool changed = w != width_ || h != height_ || dw != drawableWidth_ || dh != drawableHeight_;
    width_ = w;
    height_ = h;
    drawableWidth_ = dw > 0 ? dw : w;
    drawableHeight_ = dh > 0 ? dh : h;
    return changed;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24)
        return mode.refresh_rate;
    return 60;
}

} // namespace platform::sdl
