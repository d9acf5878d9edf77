#pragma once
#include "app/GameSession.h"
#include "app/RunOptions.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowedGame.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Steps until `done` holds after a frame; false when the run ends or `maxFrames` pass first, so
// a game that never gets there fails instead of hanging.
bool StepUntil(platform::sdl::WindowedGame& game, int maxFrames, const std::function<bool()>& done);
bool StepFrames(platform::sdl::WindowedGame& game, int frames);

// ---- What a player does, as SDL events the front-end reads on its next Step.

// A key struck: down, then up.
void PushKey(SDL_Scancode s, Uint16 mod = KMOD_NONE);
void PushWindowEvent(platform::sdl::Window& w, Uint8 what);
// The mouse's left button pressed and released over a point given in drawable pixels from the
// bottom left (the engine's screen space), with a move there first.
void PushClick(platform::sdl::Window& w, float x, float y);
// The left button goes down, moves, or comes up at a point in drawable pixels from the bottom left.
void PushMouse(platform::sdl::Window& w, Uint32 type, float x, float y);

// A game controller that exists only in software (SDL's virtual joystick with a controller
// mapping), so a test presses pad buttons through the same events as a real pad.
class VirtualPad {
public:
    // Attached and opened; check ok() (an SDL without virtual joysticks gives none).
    VirtualPad();
    ~VirtualPad();
    bool ok() const { return joystick_ != nullptr; }
    void Set(SDL_GameControllerButton b, bool down);

private:
    int deviceIndex_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// A PNG file as 8-bit RGBA, top row first; nothing when it cannot be read.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
std::optional<Image> LoadPng(const std::filesystem::path& file);

} // namespace sdltest
