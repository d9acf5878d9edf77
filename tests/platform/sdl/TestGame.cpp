/*
 * Runs the real windowed game under a test's control. A session opens the window, renderer, game
 * and front-end together, the step helpers advance it frame by frame, and the push helpers put
 * made-up input into SDL's event queue, where it waits for a later step. A virtual pad and a PNG
 * reader cover controller input and picture checks.
 */
#include "platform/sdl/TestGame.h"

#include "app/WindowedRun.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace sdltest {

// The window comes first because the renderer's GL calls need its context. A failure on the way
// returns null with `why` set, and the half-built session is taken down by its destructor.
std::unique_ptr<WindowedSession> WindowedSession::Open(const app::RunOptions& options, std::string& why,
                                                       bool vsync) {
    std::unique_ptr<WindowedSession> s(new WindowedSession);
    platform::sdl::WindowSettings ws;
    ws.width = options.windowWidth;
    ws.height = options.windowHeight;
    ws.vsync = vsync;
    s->window_ = platform::sdl::Window::Open(ws, why);
    if (!s->window_) return nullptr;
    s->renderer_ = std::make_unique<platform::sdl::FrameRenderer>();
    if (!s->renderer_->Init(platform::sdl::GlShader::Dialect::Desktop330, why)) return nullptr;
    s->session_ = std::make_unique<app::GameSession>(options);
    s->game_ = std::make_unique<platform::sdl::WindowedGame>(*s->session_, app::FrontEndSettingsOf(options),
                                                             *s->window_, *s->renderer_);
    return s;
}

// The resets keep this order however the members are declared. After a failed Open some pointers
// are still null, and resetting those does nothing.
WindowedSession::~WindowedSession() {
    game_.reset();
    session_.reset();
    renderer_.reset();
    window_.reset();
}

// The condition is asked only after a step that kept the game running, so at least one frame
// passes, and a game that ends on the awaited frame still gives false.
bool StepUntil(platform::sdl::WindowedGame& game, int maxFrames, const std::function<bool()>& done) {
    for (int i = 0; i < maxFrames; ++i) {
        if (!game.Step()) return false;
        if (done()) return true;
    }
    return false;
}

bool StepFrames(platform::sdl::WindowedGame& game, int frames) {
    for (int i = 0; i < frames; ++i)
        if (!game.Step()) return false;
    return true;
}

// SDL copies a pushed event, so one variable serves for both. Down and up are queued together,
// with no frame between them.
void PushKey(SDL_Scancode s, Uint16 mod) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = s;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
    ev.type = SDL_KEYUP;
    SDL_PushEvent(&ev);
}

void PushWindowEvent(platform::sdl::Window& w, Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    ev.window.windowID = SDL_GetWindowID(w.handle());
    SDL_PushEvent(&ev);
}

void PushMouse(platform::sdl::Window& w, Uint32 type, float px, float py) {
    // Drawable pixels from the bottom left back to window points from the top left.
    float sx = float(w.width()) / float(w.drawableWidth());
    float sy = float(w.height()) / float(w.drawableHeight());
    // On a 640x360 window with 1280x720 pixels, (200, 600) becomes x = 200 * 0.5 = 100 and y = 360
    // - 600 * 0.5 = 60. Fractions are cut off, so a point can land up to one window point away.
    int x = int(px * sx), y = int(float(w.height()) - py * sy);
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
        ev.motion.x = x;
        ev.motion.y = y;
        ev.motion.state = SDL_BUTTON_LMASK;
    } else {
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
    }
    SDL_PushEvent(&ev);
}

void PushClick(platform::sdl::Window& w, float x, float y) {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
        PushMouse(w, type, x, y);
}

// Each failure returns early with the joystick still null, which is what ok() reports.
VirtualPad::VirtualPad() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With a slot for each SDL controller axis and button, Set can pass a button constant straight
    // on as the joystick's button index.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    if (deviceIndex_ < 0) return;
    joystick_ = SDL_JoystickOpen(deviceIndex_);
}

// The open handle is closed before the device behind it is detached.
VirtualPad::~VirtualPad() {
    if (joystick_) SDL_JoystickClose(joystick_);
    if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The new state turns into an event only when SDL next updates its joysticks, which happens as
// events are pumped.
void VirtualPad::Set(SDL_GameControllerButton b, bool down) {
    if (joystick_) SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
}

std::optional<Image> LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    // The 4 asks for RGBA whatever the file holds; `n` receives the file's own channel count and
    // is not used.
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    // The pixels are copied, w * h * 4 bytes, so stb's buffer can be freed below. Widening to
    // size_t first keeps the product from overflowing an int.
    Image im{w, h, std::vector<uint8_t>(px, px + size_t(w) * size_t(h) * 4)};
    stbi_image_free(px);
    return im;
}

} // namespace sdltest
