#pragma once
#include "app/GameSession.h"
#include "app/RunOptions.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowedGame.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdltest {

// The whole windowed game on the test display, stepped by the test: a window at the options'
// size, a renderer, the game session and its window front-end. It takes them down in the order
// GL and SDL need: front-end, session (and its engine), renderer, window.
class WindowedSession {
public:
    // Empty, with `why`, when there is no window or no GL 3.3.
    static std::unique_ptr<WindowedSession> Open(const app::RunOptions& options, std::string& why,
                                                 bool vsync = true);
    ~WindowedSession();

    platform::sdl::Window& window() { return *window_; }
    platform::sdl::WindowedGame& game() { return *game_; }
    app::GameSession& session() { return *session_; }

private:
    WindowedSession() = default;
    std::unique_ptr<platform::sdl::Window> window_;
    std::unique_ptr<platform::sdl::FrameRenderer> renderer_;
    std::unique_ptr<app::GameSession> session_;
    std::unique_ptr<platform::sdl::WindowedGame> game_;
};

// A PNG file as 8-bit RGBA, top row first; nothing when it cannot be read.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
std::optional<Image> LoadPng(const std::filesystem::path& file);

} // namespace sdltest
