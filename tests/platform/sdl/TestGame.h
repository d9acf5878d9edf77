#pragma once
#include "platform/headless/RunOptions.h"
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
// size, a renderer and the game. It keeps its own copy of the options (the game reads them for
// its whole life) and takes the three down in the order GL and SDL need: game, renderer, window.
class WindowedSession {
public:
    // Empty, with `why`, when there is no window or no GL 3.3.
    static std::unique_ptr<WindowedSession> Open(const platform::RunOptions& options, std::string& why,
                                                 bool vsync = true);
    ~WindowedSession();

    platform::sdl::Window& window() { return *window_; }
    platform::sdl::WindowedGame& game() { return *game_; }

private:
    WindowedSession() = default;
    platform::RunOptions options_;
    std::unique_ptr<platform::sdl::Window> window_;
    std::unique_ptr<platform::sdl::FrameRenderer> renderer_;
    std::unique_ptr<platform::sdl::WindowedGame> game_;
};

// A PNG file as 8-bit RGBA, top row first; nothing when it cannot be read.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
std::optional<Image> LoadPng(const std::filesystem::path& file);

} // namespace sdltest
