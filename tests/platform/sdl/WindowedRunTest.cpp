// The whole windowed game: RunWindowed on a virtual display for a few seconds, with a screenshot.
#include "platform/sdl/TestDisplay.h"
#include "platform/sdl/WindowedGame.h"
#include "platform/sdl/WindowedRun.h"

#include "engine/Engine.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

std::filesystem::path TempDir(const char* what) {
    auto d = std::filesystem::temp_directory_path() / ("rumbo-" + std::string(what) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

platform::RunOptions Options(const std::filesystem::path& dir) {
    platform::RunOptions o;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    o.windowWidth = 960;
    o.windowHeight = 540;
    return o;
}

} // namespace

TEST(WindowedRun, PlaysToItsTimeLimitAndTakesTheScreenshotOnTheWay) {
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    auto dir = TempDir("windowed");
    auto o = Options(dir);
    o.timeLimit = 3.0;
    o.screenshotFile = dir / "shots" / "menu.png";
    o.screenshotAt = 2.6; // the first scene hands over to the main menu after two seconds
    ASSERT_EQ(platform::sdl::RunWindowed(o, why), 0) << why;

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(o.screenshotFile.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no screenshot";
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; ++i) colours.insert(uint32_t(px[i * 4]) << 16 | uint32_t(px[i * 4 + 1]) << 8 | px[i * 4 + 2]);
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 200u); // a drawn menu, not a cleared screen
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, WithoutADisplayItSaysSoAndLeavesTheRunToTheHeadlessLoop) {
    const char* had = std::getenv("DISPLAY");
    std::string saved = had ? had : "";
    unsetenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    std::string savedWl = wl ? wl : "";
    unsetenv("WAYLAND_DISPLAY");
    auto dir = TempDir("nodisplay");
    std::string why;
    int status = platform::sdl::RunWindowed(Options(dir), why);
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWl.empty()) setenv("WAYLAND_DISPLAY", savedWl.c_str(), 1);
    EXPECT_EQ(status, -1);
    EXPECT_NE(why.find("display"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    // Nothing of the run was started: no save file yet.
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, LeavingTheWindowPausesOnlyAFightInProgress) {
    // Without a fight (no level manager) there is nothing to pause.
    engine::Engine e;
    EXPECT_FALSE(platform::sdl::WindowedGame::PauseFight(e));
}
