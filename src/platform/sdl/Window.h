#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace platform::sdl {

struct WindowSettings {
    std::string title = "Rumbo";
    int width = 1280; // in screen points; the drawable may hold more pixels on a HiDPI screen
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // An OpenGL ES 3.0 context instead of desktop GL 3.3 core (what a phone has; tests use it to
    // prove the shaders and calls carry over).
    bool gles = false;
};

// The game's window and its OpenGL 3.3 core context. SDL's video subsystem lives as long as the
// window does. Sizes in points are what the desktop manages; drawable sizes are the pixels the
// renderer fills and the UI is laid out in.
class Window {
public:
    // Returns nothing, with a one-line reason, when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& why);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Drawable pixels per point (2 on a typical HiDPI screen).
    float pixelRatio() const { return width_ > 0 ? float(drawableWidth_) / float(width_) : 1.0f; }
    float dpi() const { return dpi_; }
    bool fullscreen() const { return fullscreen_; }
    bool minimised() const;
    // The display server went away (the X server died): nothing can be shown any more.
    bool displayLost() const;
    bool gles() const { return gles_; }
    // One line about the window and the driver, for the log once it is set up.
    const std::string& description() const { return description_; }
    // The screen's refresh rate in frames per second (60 when it does not say).
    int refreshRate() const;

    // Desktop fullscreen (no mode switch, so alt-tab and screenshots keep working).
    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Reads the sizes again after a resize or a move to another screen; true when they changed.
    bool RefreshSize();
    void Swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    float dpi_ = 96;
    bool fullscreen_ = false;
    bool gles_ = false;
    std::string description_;
};

} // namespace platform::sdl
