// The whole windowed game: RunWindowed on a virtual display for a few seconds, with a screenshot.
#include "app/WindowedRun.h"
#include "platform/sdl/TestDisplay.h"
#include "platform/sdl/TestGame.h"
#include "platform/sdl/WindowedGame.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "game/PauseOnLeave.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

// Gives each test an empty directory of its own: `what` separates tests within a process and the
// process id separates processes, so "click" in process 1234 gives rumbo-click-1234. Anything left
// under that name is wiped first, since a process id can come round again and an old save.db would
// upset the checks on whether a run wrote one. The caller removes the directory.
std::filesystem::path TempDir(const char* what) {
    auto d = std::filesystem::temp_directory_path() /
             ("rumbo-" + std::string(what) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// Keeps the run's data and log inside the test's own directory. The 960 by 540 size is repeated as
// plain numbers in the screenshot and fullscreen checks, so change them together.
app::RunOptions Options(const std::filesystem::path& dir) {
    app::RunOptions o;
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
    // Only `dir` exists at this point, so the picture can be read back only if the run creates the
    // "shots" folder itself.
    o.screenshotFile = dir / "shots" / "menu.png";
    // The moment has to lie between the handover at 2 s and the time limit at 3 s: 2.6 leaves the
    // menu 0.6 s to appear and the run 0.4 s to take the picture.
    o.screenshotAt = 2.6; // the first scene hands over to the main menu after two seconds
    ASSERT_EQ(app::RunWindowed(o, why), 0) << why;

    auto shot = sdltest::LoadPng(o.screenshotFile);
    ASSERT_TRUE(shot) << "no screenshot";
    EXPECT_EQ(shot->width, 960);
    EXPECT_EQ(shot->height, 540);
    std::set<uint32_t> colours;
    // Four bytes make a pixel; red, green and blue are packed into one key and alpha is left out,
    // so 255, 128, 0 becomes 0xff8000.
    for (size_t i = 0; i < shot->rgba.size(); i += 4)
        colours.insert(uint32_t(shot->rgba[i]) << 16 | uint32_t(shot->rgba[i + 1]) << 8 | shot->rgba[i + 2]);
    EXPECT_GT(colours.size(), 200u); // a drawn menu, not a cleared screen
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, WithoutADisplayItSaysSoAndLeavesTheRunToTheHeadlessLoop) {
    // The value is copied into a string before the variable is removed, because the pointer from
    // getenv need not survive a change to the environment.
    const char* had = std::getenv("DISPLAY");
    std::string saved = had ? had : "";
    unsetenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    std::string savedWl = wl ? wl : "";
    unsetenv("WAYLAND_DISPLAY");
    auto dir = TempDir("nodisplay");
    std::string why;
    int status = app::RunWindowed(Options(dir), why);
    // The environment is put back before the checks, as later tests in this process look for their
    // display through it. An empty saved value needs no action: the variable is already unset.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    if (!savedWl.empty()) setenv("WAYLAND_DISPLAY", savedWl.c_str(), 1);
    EXPECT_EQ(status, -1);
    EXPECT_NE(why.find("display"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    // Nothing of the run was started: no save file yet.
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

// SDL falls back to a driver that draws nowhere when DISPLAY names no server; the game used to run
// unseen until killed.
TEST(WindowedRun, ADisplayThatNamesNoServerIsNoDisplay) {
    // Both variables are saved, but only DISPLAY gets a false value; with WAYLAND_DISPLAY gone,
    // SDL has no other server to turn to.
    const char* had = std::getenv("DISPLAY");
    std::string saved = had ? had : "";
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    std::string savedWl = wl ? wl : "";
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":987", 1); // nothing listens there
    auto dir = TempDir("staledisplay");
    std::string why;
    int status = app::RunWindowed(Options(dir), why);
    // Unlike the test above, this one has set DISPLAY itself, so it must be unset if it was absent
    // before. Otherwise EnsureDisplay would find ":987" and take it for a usable display in later
    // tests.
    if (!saved.empty())
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (!savedWl.empty()) setenv("WAYLAND_DISPLAY", savedWl.c_str(), 1);
    EXPECT_EQ(status, -1);
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, AClickOnTheMenusPlayButtonReachesTheButton) {
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    auto dir = TempDir("click");
    auto o = Options(dir);
    o.timeLimit = 20;
    {
        // The session lives in an inner block so that the game, its engine and the window are gone
        // before the directory holding their files is deleted.
        auto session = sdltest::WindowedSession::Open(o, why);
        ASSERT_TRUE(session) << why;
        platform::sdl::Window* window = &session->window();
        platform::sdl::WindowedGame& game = session->game();
        engine::Engine& e = game.engine();
        // The first scene hands over to the menu after two seconds.
        engine::SceneObject* play = nullptr;
        // Step runs first and the search follows each completed frame. If the run reaches its 20 s
        // limit, Step returns false and `play` is still null, which the assertion below reports.
        while (game.Step() && !(play = e.Find("playButton"))) {
        }
        ASSERT_NE(play, nullptr) << "no menu";
        for (int i = 0; i < 5; ++i)
            game.Step();
        ASSERT_EQ(e.Find("loadingScreen"), nullptr); // the loading panel waits for the play button
        // ScreenRect and PushClick both count pixels from the bottom left, so the centre is passed
        // on without flipping y.
        engine::Vector2 at = play->GetComponent<engine::RectTransform>()->ScreenRect().center();
        sdltest::PushClick(*window, at.x, at.y);
        for (int i = 0; i < 3; ++i)
            game.Step();
        // Together with the three steps above, the panel gets at most 13 frames to appear, and the
        // loop ends as soon as it does.
        for (int i = 0; i < 10 && !e.Find("loadingScreen"); ++i)
            game.Step();
        EXPECT_NE(e.Find("loadingScreen"), nullptr) << "the click did not reach the play button";
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, FullscreenFollowsF11AndAltEnterAndMinimisingStopsTheClock) {
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    auto dir = TempDir("fullscreen");
    auto o = Options(dir);
    o.timeLimit = 30;
    {
        auto session = sdltest::WindowedSession::Open(o, why);
        ASSERT_TRUE(session) << why;
        platform::sdl::Window* window = &session->window();
        platform::sdl::WindowedGame& game = session->game();
        engine::Engine& e = game.engine();
        for (int i = 0; i < 3; ++i)
            game.Step();
        EXPECT_EQ(e.device.screenWidth, 960);

        sdltest::PushKey(SDL_SCANCODE_F11);
        // The key press is only queued; the front-end reads it during these steps.
        for (int i = 0; i < 5; ++i)
            game.Step();
        EXPECT_TRUE(window->fullscreen());
        EXPECT_GT(e.device.screenWidth, 960); // the engine's screen is the window's new size
        EXPECT_EQ(e.device.screenWidth, window->drawableWidth());
        sdltest::PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
        for (int i = 0; i < 5; ++i)
            game.Step();
        EXPECT_FALSE(window->fullscreen());
        // Compared with the window's own width, so the test does not depend on getting exactly 960
        // back.
        EXPECT_EQ(e.device.screenWidth, window->drawableWidth());

        sdltest::PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
        game.Step();
        // Read after the step that handles the minimise event, so the count and clock are those of
        // a game already stopped.
        const uint64_t frozen = e.time.frameCount;
        const double clock = e.time.unscaledTime;
        for (int i = 0; i < 3; ++i)
            game.Step();
        EXPECT_EQ(e.time.frameCount, frozen); // no frames while away
        sdltest::PushWindowEvent(*window, SDL_WINDOWEVENT_RESTORED);
        game.Step();
        game.Step();
        EXPECT_GT(e.time.frameCount, frozen);
        // The time away is not game time: the first frame back is an ordinary one.
        EXPECT_LT(e.time.unscaledTime - clock, 0.2);
    }
    std::filesystem::remove_all(dir);
}

TEST(WindowedRun, LosingTheFocusPausesAFightInProgressOnce) {
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    auto dir = TempDir("focus");
    auto o = Options(dir);
    o.level = "Environment1";
    o.timeLimit = 20;
    {
        auto session = sdltest::WindowedSession::Open(o, why);
        ASSERT_TRUE(session) << why;
        platform::sdl::Window* window = &session->window();
        platform::sdl::WindowedGame& game = session->game();
        engine::Engine& e = game.engine();
        for (int i = 0; i < 10; ++i)
            game.Step();
        auto* gm = e.FindFirstObjectOfType<rumbo::GameManager>();
        if (!gm) GTEST_SKIP() << "the fight scene is not built yet";
        // Before the first touch there is no fight to pause.
        EXPECT_FALSE(rumbo::PauseOnLeave::PauseFight(*gm));
        // Starts the fight, so the same PauseFight condition that just refused now lets the focus
        // event pause it.
        gm->PlayGame();
        game.Step();
        sdltest::PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
        game.Step();
        EXPECT_EQ(e.time.timeScale, 0);
        // An assertion rather than an expectation, because the next line dereferences the panel.
        ASSERT_TRUE(gm->pauseUI);
        EXPECT_TRUE(gm->pauseUI->activeInHierarchy());
        // Already paused: nothing more happens.
        EXPECT_FALSE(rumbo::PauseOnLeave::PauseFight(*gm));
    }
    std::filesystem::remove_all(dir);
}
