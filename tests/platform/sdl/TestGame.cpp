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

WindowedSession::~WindowedSession() {
    game_.reset();
    session_.reset();
    renderer_.reset();
    window_.reset();
}

std::optional<Image> LoadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
    if (!px) return std::nullopt;
    Image im{w, h, std::vector<uint8_t>(px, px + size_t(w) * size_t(h) * 4)};
    stbi_image_free(px);
    return im;
}

} // namespace sdltest
