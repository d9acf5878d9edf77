#include "app/WindowedRun.h"

#include "app/GameSession.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"

#include <SDL.h>

#include <memory>

namespace app {

platform::sdl::FrontEndSettings FrontEndSettingsOf(const RunOptions& options) {
    platform::sdl::FrontEndSettings s;
    s.dev = options.dev;
    s.maxFps = options.maxFps;
    s.fixedStep = options.fixedStep;
    s.quality = platform::sdl::QualityFromName(options.quality); // checked by the command line
    s.fixedDt = options.fixedDt;
    s.screenshotFile = options.screenshotFile;
    s.screenshotAt = options.screenshotAt;
    return s;
}

int RunWindowed(const RunOptions& options, std::string& why) {
    using namespace platform::sdl;
    WindowSettings ws;
    ws.width = options.windowWidth;
    ws.height = options.windowHeight;
    ws.fullscreen = options.fullscreen;
    ws.vsync = options.maxFps != 0;
    std::unique_ptr<Window> window = Window::Open(ws, why);
    if (!window) return -1;
    auto renderer = std::make_unique<FrameRenderer>();
    std::string err;
    if (!renderer->Init(GlShader::Dialect::Desktop330, err)) {
        why = "cannot draw with this OpenGL driver: " + err;
        return -1;
    }
    int status;
    {
        GameSession session(options);
        WindowedGame game(session, FrontEndSettingsOf(options), *window, *renderer);
        status = game.Run();
    }                 // the game, then the session (and with it the engine and its sound device)
    renderer.reset(); // GL objects go while the context is still there
    const bool lost = window->displayLost();
    window.reset();
    if (!lost) SDL_Quit(); // see ~Window
    return status;
}

} // namespace app
