// The renderer on a real GL context: under Xvfb with Mesa's software rasteriser when no display is
// set. Pictures are read back through the screenshot path and checked region by region, with
// tolerances wide enough for any conforming rasteriser.
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/TestDisplay.h"
#include "platform/sdl/TestGame.h"
#include "platform/sdl/TestScene.h"
#include "platform/sdl/Window.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "sdk/SdkRuntime.h"
#include "sdk/SdkSettings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace platform::sdl;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // top row first, as in the file
    // Pixel (x, y) with y from the bottom, as the game's screen coordinates run; 0..1 floats.
    engine::Color At(int x, int y) const {
        size_t i = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, 1};
    }
    // The average over a box around (x, y), so one stray texel decides nothing.
    engine::Color Around(int x, int y, int r = 3) const {
        engine::Color s{0, 0, 0, 0};
        int n = 0;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx) {
                engine::Color c = At(xx, yy);
                s = {s.r + c.r, s.g + c.g, s.b + c.b, 1};
                ++n;
            }
        return {s.r / n, s.g / n, s.b / n, 1};
    }
    size_t DistinctColours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i < rgba.size(); i += 4)
            seen.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
        return seen.size();
    }
    double Brightness(int x0, int y0, int x1, int y1) const {
        double s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                engine::Color c = At(x, y);
                s += c.r + c.g + c.b;
            }
        return s / ((x1 - x0) * (y1 - y0) * 3.0);
    }
};

class Render : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::string why;
        if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
        WindowSettings ws;
        ws.vsync = false;
        ws.gles = GetParam();
        window = Window::Open(ws, why);
        if (!window && ws.gles) GTEST_SKIP() << "no OpenGL ES here: " << why;
        ASSERT_TRUE(window) << why;
        renderer = std::make_unique<FrameRenderer>();
        ASSERT_TRUE(renderer->Init(ws.gles ? GlShader::Dialect::Es300 : GlShader::Dialect::Desktop330, why))
            << why;
        e = std::make_unique<engine::Engine>();
        e->device.screenWidth = window->drawableWidth();
        e->device.screenHeight = window->drawableHeight();
        // RUMBO_TEST_SHOTS=DIR keeps the pictures there, to look at.
        const char* keep = std::getenv("RUMBO_TEST_SHOTS");
        keepShots = keep && *keep;
        dir = keepShots
                  ? std::filesystem::path(keep) / (GetParam() ? "es300" : "gl330")
                  : std::filesystem::temp_directory_path() / ("rumbo-render-" + std::to_string(getpid()));
    }
    void TearDown() override {
        e.reset();
        renderer.reset();
        window.reset();
        std::error_code ec;
        if (!keepShots) std::filesystem::remove_all(dir, ec);
    }
    Picture Shoot(const char* name) {
        e->Step(1.0 / 60);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        renderer->Draw(*e, window->drawableWidth(), window->drawableHeight());
        auto file = dir / name;
        std::string why;
        EXPECT_TRUE(Screenshot::Capture(file, window->drawableWidth(), window->drawableHeight(), why)) << why;
        window->Swap();
        Picture p;
        auto image = sdltest::LoadPng(file);
        if (!image) {
            ADD_FAILURE() << "no picture at " << file;
            return p;
        }
        p.width = image->width;
        p.height = image->height;
        p.rgba = std::move(image->rgba);
        return p;
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<engine::Engine> e;
    std::filesystem::path dir;
    bool keepShots = false;
};

} // namespace

TEST_P(Render, TheArenaLooksLikeTheSceneItWasBuiltFrom) {
    sdltest::BuildArena(*e);
    Picture p = Shoot("arena.png");
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);
    EXPECT_GT(p.DistinctColours(), 500u); // shading, outlines, text: not a flat fill

    // The sky at the top, blue over the horizon's pale band.
    engine::Color sky = p.Around(640, 700);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    // The floor at the bottom left: green.
    engine::Color floor = p.Around(150, 150);
    EXPECT_GT(floor.g, floor.r + 0.15f);
    EXPECT_GT(floor.g, floor.b + 0.15f);
    // The red fighter in the middle, a blue enemy on its left beyond it.
    engine::Color fighter = p.Around(640, 270);
    EXPECT_GT(fighter.r, fighter.g + 0.4f) << fighter.r << "," << fighter.g << "," << fighter.b;
    engine::Color enemy = p.Around(490, 380);
    EXPECT_GT(enemy.b, enemy.r + 0.3f) << enemy.r << "," << enemy.g << "," << enemy.b;
    // The orange hit button at the bottom right.
    engine::Color button = p.Around(1110, 150);
    EXPECT_GT(button.r, 0.8f);
    EXPECT_GT(button.g, 0.4f);
    EXPECT_LT(button.b, 0.3f);
    // The health bar: filled green on the left, its dark back on the right.
    engine::Color full = p.Around(80, 660, 2), empty = p.Around(400, 660, 2);
    EXPECT_GT(full.g, 0.6f);
    EXPECT_LT(empty.g, 0.35f);
    // White letters of "LEVEL 1" on the dark panel.
    int white = 0;
    for (int y = 630; y < 690; ++y)
        for (int x = 470; x < 810; ++x) {
            engine::Color c = p.At(x, y);
            white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
        }
    EXPECT_GT(white, 800);
}

TEST_P(Render, ShadowsAndOutlinesDarkenWhatTheyShouldOnly) {
    sdltest::BuildArena(*e);
    auto& set = renderer->scene().settings;
    set.outlines = false;
    Picture lit = Shoot("shadows.png");
    set.shadowStrength = 0;
    Picture flat = Shoot("flat.png");
    // The floor around the fighters loses light to their shadows, and nowhere gets lighter...
    int shaded = 0, lighter = 0;
    for (int y = 150; y < 420; ++y)
        for (int x = 300; x < 980; ++x) {
            engine::Color a = lit.At(x, y), b = flat.At(x, y);
            shaded += a.g < b.g * 0.9f;
            lighter += a.g > b.g + 0.02f;
        }
    EXPECT_GT(shaded, 1500);
    EXPECT_EQ(lighter, 0);
    // ...and the far sky is the same in both.
    EXPECT_NEAR(lit.Brightness(0, 600, 1280, 720), flat.Brightness(0, 600, 1280, 720), 0.002);

    // Both outline styles draw a dark line along the fighter's edge, and only there.
    auto dark = [](const Picture& p, int x0, int x1) {
        int n = 0;
        for (int y = 200; y < 420; ++y)
            for (int x = x0; x < x1; ++x) {
                engine::Color c = p.At(x, y);
                n += c.r + c.g + c.b < 0.6f;
            }
        return n;
    };
    for (bool screen : {false, true}) {
        set.outlines = true;
        set.screenSpaceOutlines = screen;
        Picture lined = Shoot(screen ? "edges.png" : "hull.png");
        EXPECT_GT(dark(lined, 580, 700), dark(flat, 580, 700) + 100) << (screen ? "screen" : "hull");
        // Open floor far from anything keeps its colour.
        engine::Color a = lined.Around(1200, 40), b = flat.Around(1200, 40);
        EXPECT_NEAR(a.g, b.g, 0.02f) << (screen ? "screen" : "hull");
    }
}

TEST_P(Render, LowerTiersKeepTheSceneAndASharpInterface) {
    sdltest::BuildArena(*e);
    Picture high = Shoot("high.png");
    for (QualityTier tier : {QualityTier::Medium, QualityTier::Low}) {
        renderer->SetQuality(tier);
        Picture p = Shoot(tier == QualityTier::Low ? "low.png" : "medium.png");
        SCOPED_TRACE(std::string(QualityName(tier)));
        ASSERT_EQ(p.width, 1280);
        // The same scene where it was: sky, floor, the red fighter, the blue enemy.
        for (auto [x, y] : {std::pair{640, 700}, {150, 150}, {640, 270}, {490, 380}}) {
            engine::Color a = p.Around(x, y), b = high.Around(x, y);
            EXPECT_NEAR(a.r, b.r, 0.12f) << x << "," << y;
            EXPECT_NEAR(a.g, b.g, 0.12f) << x << "," << y;
            EXPECT_NEAR(a.b, b.b, 0.12f) << x << "," << y;
        }
        // The interface is drawn at the screen's resolution: the letters of "LEVEL 1" are as
        // many crisp white pixels as at the top tier.
        auto white = [](const Picture& q) {
            int n = 0;
            for (int y = 630; y < 690; ++y)
                for (int x = 470; x < 810; ++x) {
                    engine::Color c = q.At(x, y);
                    n += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
                }
            return n;
        };
        EXPECT_NEAR(white(p), white(high), white(high) / 20);
    }
    renderer->SetQuality(QualityTier::High);
}

TEST_P(Render, ParticlesAndTheViewportFollowTheWindow) {
    auto arena = sdltest::BuildArena(*e);
    auto* burst = e->CreateObject("Punch");
    burst->transform().SetPosition({0, 1.2f, -1});
    auto* ps = burst->AddComponent<engine::ParticleSystem>();
    ps->startSpeed = 0;
    ps->startSize = 1.5f;
    ps->startLifetime = 5;
    ps->shape = engine::ParticleShape::Point;
    ps->startColor = engine::Color(1, 1, 0.2f, 1);
    auto* psr = burst->GetComponent<engine::ParticleSystemRenderer>();
    ASSERT_NE(psr, nullptr);
    psr->SetSharedMaterial(std::make_shared<engine::Material>("Particles/Additive", "spark"));
    ps->Emit(1);
    Picture p = Shoot("spark.png");
    engine::Color spark = p.Around(640, 290, 2);
    EXPECT_GT(spark.g, 0.8f) << spark.r << "," << spark.g << "," << spark.b; // yellow added over the red

    ps->Clear();
    SDL_SetWindowSize(window->handle(), 800, 600);
    SDL_Delay(100);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    window->RefreshSize();
    ASSERT_EQ(window->drawableWidth(), 800);
    e->device.screenWidth = 800;
    e->device.screenHeight = 600;
    Picture small = Shoot("small.png");
    ASSERT_EQ(small.width, 800);
    ASSERT_EQ(small.height, 600);
    engine::Color sky = small.Around(400, 590);
    EXPECT_GT(sky.b, sky.r + 0.1f);
    engine::Color fighter = small.Around(400, 230);
    EXPECT_GT(fighter.r, fighter.g + 0.3f);
    (void)arena;
}

TEST_P(Render, NoCameraGivesABlackFrameAndAFullScreenAdCoversIt) {
    Picture p = Shoot("empty.png");
    EXPECT_LT(p.Brightness(0, 0, 1280, 720), 0.01);

    sdltest::BuildArena(*e);
    sdk::AdOverlay ad;
    ad.network = "AdMob";
    ad.format = "interstitial";
    ad.unit = "ca-app-pub-test/interstitial";
    ad.shownAt = 0;
    ad.duration = 5;
    bool closed = false;
    auto& sdk = sdk::SdkRuntime::Get();
    auto settings = sdk.settings();
    settings.autoCloseAds = false; // the player closes it, as in a window
    sdk.Configure(settings);
    ASSERT_TRUE(sdk.ShowOverlay(ad, [&](bool) { closed = true; }));
    Picture covered = Shoot("ad.png");
    // A dark backdrop over the whole game, a light card in the middle, a light close button top right.
    EXPECT_LT(covered.Brightness(0, 0, 100, 90), 0.1);
    EXPECT_LT(covered.Brightness(1180, 0, 1280, 90), 0.1);
    EXPECT_LT(covered.Around(1180, 170).r, 0.2f); // the hit button, beside the card, is hidden too
    EXPECT_GT(covered.Brightness(540, 300, 740, 400), 0.8);
    const auto& close = renderer->adLayout().closeButton;
    ASSERT_TRUE(renderer->adLayout().overlay);
    EXPECT_GT(covered.Around(int(close.x + 4), int(close.y + close.height / 2), 1).r, 0.8f);
    sdk.CloseOverlay();
    EXPECT_TRUE(closed);
    Picture back = Shoot("after-ad.png");
    EXPECT_FALSE(renderer->adLayout().overlay);
    EXPECT_GT(back.Around(1110, 150).r, 0.8f); // the button shows again
}

INSTANTIATE_TEST_SUITE_P(Gl, Render, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Es300" : "Desktop330";
                         });
