/*
 * Builds the window, then the renderer, then the game, each relying on what came before, and tears
 * them down in reverse.
 */
#include "platform/sdl/WindowedRun.h"

#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowedGame.h"

#include <SDL.h>

#include <memory>

namespace platform::sdl {

int RunWindowed(const RunOptions& options, std::string& why) {
    WindowSettings ws;
    ws.width = options.windowWidth;
    ws.height = options.windowHeight;
    ws.fullscreen = options.fullscreen;
    // Only 0 (unpaced) turns vsync off; -1 and a cap such as 30 both request it.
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
        // The inner block destroys the game first, as it holds references to the window and
        // renderer.
        WindowedGame game(options, *window, *renderer);
        status = game.Run();
    }
    renderer.reset(); // GL objects go while the context is still there
    window.reset();
    SDL_Quit();
    return status;
}

} // namespace platform::sdl
