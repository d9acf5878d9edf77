// Screenshots of the real game against the pictures kept in tests/data/screens/: the bot plays in a
// window on the fixed step with a fixed seed, and the main menu, a fight under way, the pause panel
// and the level's result panel are each caught at a moment picked by the game's state. The 16:9
// window plays its level to the result; an upright phone and a 21:9 screen are caught up to the
// pause panel (their frames cost llvmpipe many times more).
//
// When a change of the picture is meant, record the references again and look at them before
// committing them:
//     RUMBO_RECORD_SCREENS=1 BUILD_DIR/tests/test_sdl --gtest_filter='ReferenceScreens.*'
// The references are Mesa llvmpipe's pixels (the software GL that Xvfb gives CI); on another GL
// driver the test skips, so run it with DISPLAY unset to get a virtual display of its own.
#include "platform/sdl/TestDisplay.h"
#include "platform/sdl/TestGame.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "game/GameManager.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowedGame.h"
#include "sdk/SdkRuntime.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kSeed = 7;
// A pixel differs when one of its channels is off by more than this (out of 255): above the few
// levels rounding moves a shade by between builds and drivers, below a colour change one would see.
constexpr int kChannelTolerance = 16;
// A screen fails when more than this share of its pixels differ: 0.2 %, 460 pixels at 640x360.
// The same build gives identical frames; the smallest real change measured, the menu's fighter a
// few frames further into its animation, is 0.55 %; the fighter 0.05 units aside is 1.7 %, a sky
// 20 levels bluer 37 %, a missing result panel 78 %.
constexpr double kMaxDifferingFraction = 0.002;

using sdltest::Image;

struct Difference {
    int differing = 0; // pixels over the channel tolerance
    int worst = 0;     // the largest channel difference anywhere
    double fraction = 0;
};

int PixelDifference(const Image& a, const Image& b, size_t i) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c)
        d = std::max(d, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])));
    return d;
}

// Same sizes only.
Difference Compare(const Image& actual, const Image& reference) {
    Difference r;
    const size_t n = size_t(actual.width) * size_t(actual.height);
    for (size_t i = 0; i < n; ++i) {
        int d = PixelDifference(actual, reference, i);
        r.worst = std::max(r.worst, d);
        if (d > kChannelTolerance) ++r.differing;
    }
    r.fraction = n ? double(r.differing) / double(n) : 0;
    return r;
}

// The frame faded to a third, with the pixels over the tolerance in red and the ones that differ
// within it in dark yellow, so a reviewer sees both where it failed and where it merely wobbles.
bool WriteDiff(const fs::path& file, const Image& actual, const Image& reference, std::string& why) {
    std::vector<uint8_t> out(actual.rgba.size());
    const size_t n = size_t(actual.width) * size_t(actual.height);
    for (size_t i = 0; i < n; ++i) {
        int d = PixelDifference(actual, reference, i);
        uint8_t* p = &out[i * 4];
        if (d > kChannelTolerance) {
            p[0] = 255, p[1] = 0, p[2] = 0;
        } else if (d > 0) {
            p[0] = 150, p[1] = 130, p[2] = 0;
        } else {
            for (size_t c = 0; c < 3; ++c)
                p[c] = uint8_t(actual.rgba[i * 4 + c] / 3);
        }
        p[3] = 255;
    }
    return platform::sdl::PngFile::Write(file, actual.width, actual.height, out, why);
}

bool Recording() {
    const char* v = std::getenv("RUMBO_RECORD_SCREENS");
    return v && *v && std::string(v) != "0";
}

bool Shown(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

} // namespace

struct Size {
    int width, height;
    const char* suffix; // of the reference files' names
    bool toTheResult;
};

class ReferenceScreens : public ::testing::TestWithParam<Size> {};

TEST_P(ReferenceScreens, MenuFightPauseAndResultMatchTheirReferences) {
    const Size size = GetParam();
    const int kWidth = size.width, kHeight = size.height;
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    const fs::path references = RUMBO_SCREENS_DIR;
    const fs::path out = fs::temp_directory_path() / ("rumbo-screens-" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::create_directories(out / "data");

    app::RunOptions o;
    o.dataDir = out / "data"; // a first launch: no save, level 1
    o.logFile = o.dataDir / "rumbo.log";
    o.seed = kSeed;
    o.autoplay = true;
    o.fixedStep = true;
    o.windowWidth = kWidth;
    o.windowHeight = kHeight;
    o.maxFps = 0;
    o.timeLimit = 120; // unscaled seconds; the frame caps below end a stuck run well before

    auto session = sdltest::WindowedSession::Open(o, why, /*vsync=*/false);
    ASSERT_TRUE(session) << why;
    platform::sdl::Window* window = &session->window();
    if (window->description().find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "the references are llvmpipe's pixels, this is " << window->description()
                     << "; run with DISPLAY unset";
    ASSERT_EQ(window->drawableWidth(), kWidth);
    ASSERT_EQ(window->drawableHeight(), kHeight);

    bool failed = false;
    {
        platform::sdl::WindowedGame& game = session->game();
        engine::Engine& e = game.engine();

        // The next frame drawn is written to `pending`, while it is still in the back buffer.
        fs::path pending;
        std::string captureError;
        game.onFrameDrawn = [&] {
            if (pending.empty()) return;
            if (!platform::sdl::Screenshot::Capture(pending, window->drawableWidth(),
                                                    window->drawableHeight(), captureError))
                captureError = pending.string() + ": " + captureError;
            pending.clear();
        };

        auto check = [&](const std::string& name) {
            const fs::path actualFile = out / (name + size.suffix + ".png");
            pending = actualFile;
            captureError.clear();
            ASSERT_TRUE(game.Step()) << "the run ended before the " << name << " frame";
            ASSERT_TRUE(captureError.empty()) << captureError;
            auto actual = sdltest::LoadPng(actualFile);
            ASSERT_TRUE(actual) << "cannot read back " << actualFile;
            const fs::path refFile = references / (name + size.suffix + ".png");
            if (Recording()) {
                fs::create_directories(references);
                fs::copy_file(actualFile, refFile, fs::copy_options::overwrite_existing);
                std::printf("recorded %s (frame %llu, %.3f s)\n", refFile.c_str(),
                            static_cast<unsigned long long>(e.time.frameCount), e.time.unscaledTime);
                return;
            }
            auto reference = sdltest::LoadPng(refFile);
            if (!reference) {
                failed = true;
                ADD_FAILURE() << "no reference " << refFile << "; the frame is " << actualFile
                              << "; record with RUMBO_RECORD_SCREENS=1";
                return;
            }
            if (reference->width != actual->width || reference->height != actual->height) {
                failed = true;
                ADD_FAILURE() << name << ": the frame is " << actual->width << "x" << actual->height
                              << ", the reference " << reference->width << "x" << reference->height
                              << "; the frame is " << actualFile;
                return;
            }
            Difference d = Compare(*actual, *reference);
            std::printf("%s: %d of %d pixels differ (%.4f %%), largest channel difference %d\n", name.c_str(),
                        d.differing, actual->width * actual->height, d.fraction * 100, d.worst);
            if (d.fraction <= kMaxDifferingFraction) {
                fs::remove(actualFile);
                return;
            }
            failed = true;
            const fs::path diffFile = out / (name + size.suffix + "-diff.png");
            std::string err;
            if (!WriteDiff(diffFile, *actual, *reference, err)) ADD_FAILURE() << "diff image: " << err;
            char share[160];
            std::snprintf(share, sizeof share,
                          "%d pixels (%.3f %%) differ by more than %d, over the %.2f %% allowed", d.differing,
                          d.fraction * 100, kChannelTolerance, kMaxDifferingFraction * 100);
            ADD_FAILURE() << name << ": " << share << "\n  reference " << refFile << "\n  frame     "
                          << actualFile << "\n  diff      " << diffFile;
        };

        // The menu once the first scene has handed over and the play button is up, before the
        // bot (which looks at a menu for at least 0.6 s) presses it.
        ASSERT_TRUE(sdltest::StepUntil(game, 600, [&] {
            return e.Find("playButton") && !e.Find("loadingScreen");
        })) << "no main menu within 10 s";
        ASSERT_TRUE(sdltest::StepFrames(game, 20));
        ASSERT_EQ(e.Find("loadingScreen"), nullptr) << "the menu was left before its frame";
        check("menu");
        if (HasFatalFailure()) return;

        // Three seconds into the fight.
        rumbo::GameManager* gm = nullptr;
        ASSERT_TRUE(sdltest::StepUntil(game, 1200, [&] {
            gm = e.FindFirstObjectOfType<rumbo::GameManager>();
            return gm && gm->hasStarted();
        })) << "the fight did not start within 20 s of the menu";
        const double started = e.time.unscaledTime;
        ASSERT_TRUE(sdltest::StepUntil(game, 600, [&] { return e.time.unscaledTime >= started + 3.0; }));
        ASSERT_FALSE(Shown(gm->levelCompletePanel) || Shown(gm->levelFailedPanel)) << "decided within 3 s";
        check("fight");
        if (HasFatalFailure()) return;

        // Paused (Escape), caught once the panel is up, and resumed.
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 10, [&] { return gm->isPaused(); })) << "Escape did not pause";
        ASSERT_TRUE(sdltest::StepFrames(game, 5));
        check("pause");
        if (HasFatalFailure()) return;
        if (size.toTheResult) {
            sdltest::PushKey(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(sdltest::StepUntil(game, 10, [&] { return !gm->isPaused(); }))
                << "Escape did not resume";

            // The result once the full-screen ad that comes with it has closed itself, a quarter of a
            // second on (the bot looks at a panel for at least 0.6 s before pressing it).
            auto result = [&] {
                auto* g = e.FindFirstObjectOfType<rumbo::GameManager>();
                sdk::SdkRuntime* ads = sdk::SdkRuntime::Current();
                return g && (Shown(g->levelCompletePanel) || Shown(g->levelFailedPanel)) && ads &&
                       !ads->overlay();
            };
            ASSERT_TRUE(sdltest::StepUntil(game, 60 * 90, result)) << "no result within 90 s of the fight";
            ASSERT_TRUE(sdltest::StepFrames(game, 15));
            ASSERT_TRUE(result()) << "the result panel went before its frame";
            check("result");
            if (HasFatalFailure()) return;
        }
    }
    session.reset();
    if (!failed) fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(Windows, ReferenceScreens,
                         ::testing::Values(Size{640, 360, "", true}, Size{720, 1280, "-720x1280", false},
                                           Size{2560, 1080, "-2560x1080", false}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });
