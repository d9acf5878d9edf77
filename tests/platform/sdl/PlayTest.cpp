// The game as a player meets it in a window: real mouse clicks, keys and pad buttons through SDL's
// event queue, at the window sizes players have.
#include "platform/sdl/TestDisplay.h"
#include "platform/sdl/TestGame.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/GameManager.h"
#include "game/MenuManager.h"
#include "hud/SettingsPanel.h"
#include "platform/sdl/AdPainter.h"
#include "sdk/SdkRuntime.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::sdl::WindowedGame;

// The process id keeps test programs running side by side out of each other's directories. What an
// earlier run left under the same name is deleted first, so a test starts with nothing stored.
fs::path TempDir(const std::string& what) {
    auto d = fs::temp_directory_path() / ("rumbo-play-" + what + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A step of a twentieth of a second: the game's clock moves as far in fewer of llvmpipe's slow frames.
constexpr double kStep = 0.05;
// The division is cut to a whole number and one frame is added, so the frames cover at least the
// time asked for: 0.5 seconds gives 10 + 1 = 11 frames.
int Frames(double seconds) {
    return int(seconds / kStep) + 1;
}

// The stored data and the log both go into the test's own directory. The caller may still change
// fields before opening the session, as the advertisement test does with the level.
app::RunOptions Options(const fs::path& dir, int width, int height) {
    app::RunOptions o;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    o.windowWidth = width;
    o.windowHeight = height;
    o.fixedStep = true; // the game's clock moves one step per frame, however slowly llvmpipe draws
    o.fixedDt = kStep;
    o.maxFps = 0;
    o.timeLimit = 600;
    return o;
}

// Null counts as not shown, so the result of a Find can be passed straight in. An object under an
// inactive parent is not shown either.
bool Shown(const engine::SceneObject* o) {
    return o && o->activeInHierarchy();
}
bool Shown(const engine::Ref<engine::SceneObject>& o) {
    return Shown(o.get());
}

// The object must exist and carry a RectTransform, as neither is checked here. The rectangle is
// read at the time of the call, so a point kept from before a layout change would be stale.
engine::Vector2 CentreOf(const engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->ScreenRect().center();
}

// The menu, once the first scene has handed over to it.
bool ToMenu(WindowedGame& game) {
    engine::Engine& e = game.engine();
    // Both conditions are needed, because the button can exist while the loading screen is still
    // there to take the input.
    return sdltest::StepUntil(game, Frames(10),
                              [&] { return e.Find("playButton") && !e.Find("loadingScreen"); });
}

// The parameter is the window's width and height.
class MenuSettingsAt : public ::testing::TestWithParam<std::pair<int, int>> {};

// At 16:9 and wider the panel used to lie under the SETTINGS button: a click on DONE opened the
// panel again and reset it, and only closing the window got out.
TEST_P(MenuSettingsAt, ThePanelOpensTakesADragAndClosesByClickKeyAndPad) {
    std::string why;
    // Where no display can be had the test is skipped with the reason and does not fail.
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    const auto [width, height] = GetParam();
    auto dir = TempDir("settings-" + std::to_string(width));
    {
        // The session lives in an inner block so that it is closed before its directory, with the
        // store and the log in it, is deleted.
        auto session = sdltest::WindowedSession::Open(Options(dir, width, height), why, false);
        ASSERT_TRUE(session) << why;
        platform::sdl::Window& window = session->window();
        WindowedGame& game = session->game();
        engine::Engine& e = game.engine();
        ASSERT_TRUE(ToMenu(game)) << "no menu";
        auto* menu = e.FindFirstObjectOfType<rumbo::MenuManager>();
        ASSERT_TRUE(menu && menu->settingsPanel);
        engine::SceneObject* panel = menu->settingsPanel.get();
        engine::Slider* music = menu->musicVolumeSlider.get();
        engine::SceneObject* open = e.Find("settingsButton");
        ASSERT_TRUE(open);

        engine::Vector2 at = CentreOf(open);
        sdltest::PushClick(window, at.x, at.y);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return Shown(panel); })) << "the click did not open it";

        // Dragged to a third: heard at once, before the button comes up.
        engine::Rect track = music->rectTransform()->ScreenRect();
        const float y = track.center().y;
        // The press lands at 0.8 and the drag ends at 0.3, so a slider that only followed the
        // press would be caught. The frames in between let the game see the press and the move as
        // separate events.
        sdltest::PushMouse(window, SDL_MOUSEMOTION, track.x + track.width * 0.8f, y);
        sdltest::PushMouse(window, SDL_MOUSEBUTTONDOWN, track.x + track.width * 0.8f, y);
        sdltest::StepFrames(game, 2);
        sdltest::PushMouse(window, SDL_MOUSEMOTION, track.x + track.width * 0.3f, y);
        sdltest::StepFrames(game, 2);
        EXPECT_NEAR(music->value(), 0.3f, 0.02f);
        // The audio bus is checked as well as the slider, since a slider that moved without
        // reaching the mixer would look right and change nothing.
        EXPECT_NEAR(e.GetService<engine::AudioSystem>().busVolume(true), 0.3f, 0.02f)
            << "not heard while dragged";
        sdltest::PushMouse(window, SDL_MOUSEBUTTONUP, track.x + track.width * 0.3f, y);
        sdltest::StepFrames(game, 2);

        engine::SceneObject* doneButton = e.Find("closeSettingsButton");
        ASSERT_TRUE(doneButton);
        at = CentreOf(doneButton);
        sdltest::PushClick(window, at.x, at.y);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return !Shown(panel); })) << "DONE did not close it";
        // A few frames more give the click that closed the panel time to reach a button under it,
        // if it were passed on.
        sdltest::StepFrames(game, 3);
        EXPECT_FALSE(Shown(panel)) << "it opened again";
        // The volume is stored as a whole percentage, so 0.3 on the slider is 30 here.
        EXPECT_EQ(e.store().GetInt(rumbo::MenuManager::kMusicVolumeKey), 30);

        // Without a pointer: O opens it, right moves the picked row, Escape closes it and keeps the value.
        sdltest::PushKey(SDL_SCANCODE_O);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return Shown(panel); }));
        EXPECT_NEAR(music->value(), 0.3f, 0.02f);
        // Down picks the music row, and one press to the right adds 5 points, which takes the
        // stored 30 to 35.
        sdltest::PushKey(SDL_SCANCODE_DOWN);
        sdltest::StepFrames(game, 2);
        sdltest::PushKey(SDL_SCANCODE_RIGHT);
        sdltest::StepFrames(game, 2);
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return !Shown(panel); })) << "Escape did not close it";
        EXPECT_EQ(e.store().GetInt(rumbo::MenuManager::kMusicVolumeKey), 35);
        // One Escape may act on one layer only. If the menu had seen it too, the quit question
        // would be open now.
        EXPECT_TRUE(Shown(e.Find("playButton"))) << "Escape went on to the menu's own back";
        EXPECT_FALSE(Shown(e.Find("quitPanel")));

        // The pad comes last because a machine may not offer a virtual controller. By then the
        // mouse and the keyboard have been tested.
        sdltest::VirtualPad pad;
        if (!pad.ok()) GTEST_SKIP() << "no virtual game controller: " << SDL_GetError();
        sdltest::StepFrames(game, 3); // the controller connects
        // Set holds the button until it is set to false. It is released, with frames in between,
        // before the next button goes down.
        pad.Set(SDL_CONTROLLER_BUTTON_Y, true);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return Shown(panel); })) << "pad Y did not open it";
        pad.Set(SDL_CONTROLLER_BUTTON_Y, false);
        sdltest::StepFrames(game, 2);
        pad.Set(SDL_CONTROLLER_BUTTON_B, true);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return !Shown(panel); })) << "pad B did not close it";
        pad.Set(SDL_CONTROLLER_BUTTON_B, false);
        sdltest::StepFrames(game, 2);
    }
    fs::remove_all(dir);
}

// Two sizes are exactly 16:9, 2560x1080 is wider than that, and 720x1280 is upright.
INSTANTIATE_TEST_SUITE_P(Windows, MenuSettingsAt,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080},
                                           std::pair{720, 1280}),
                         [](const auto& p) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes are joined with an x, as in 1280x720.
                             return std::to_string(p.param.first) + "x" + std::to_string(p.param.second);
                         });

// An open full-screen ad has every input: Enter behind it used to press RETRY and load the next
// level under the ad, and a pad could not close it.
TEST(PlayInAWindow, AFullScreenAdHoldsEveryInputAndClosesByPadKeyAndItsButton) {
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    auto dir = TempDir("ad");
    auto o = Options(dir, 1280, 720);
    // The level is opened directly, without going through the menu.
    o.level = "Environment1";
    {
        auto session = sdltest::WindowedSession::Open(o, why, false);
        ASSERT_TRUE(session) << why;
        platform::sdl::Window& window = session->window();
        WindowedGame& game = session->game();
        engine::Engine& e = game.engine();
        rumbo::GameManager* gm = nullptr;
        // The condition stores what it finds, so gm is set once the wait succeeds. It is good only
        // while this scene is loaded.
        ASSERT_TRUE(sdltest::StepUntil(game, Frames(5),
                                       [&] { return (gm = e.FindFirstObjectOfType<rumbo::GameManager>()); }));
        sdk::SdkRuntime& sdk = sdk::SdkRuntime::Get();
        int closed = 0;
        // The callback counts the ads opened here as they close. An ASSERT that fails inside the
        // lambda leaves the lambda and not the whole test.
        auto showAd = [&] {
            // The start is taken from the unscaled clock, which goes on while the game's own time
            // is slowed or stopped.
            sdk::AdOverlay ad{"AdMob", "interstitial", "test-unit", e.time.unscaledTime, 5, 1e9};
            ASSERT_TRUE(sdk.ShowOverlay(ad, [&](bool) { ++closed; }));
            sdltest::StepFrames(game, 2);
        };

        // The lost level's panel with its ad over it, as the loss sequence leaves them.
        sdltest::StepFrames(game, 3);
        // The level waits for the player, so Enter has to start the fight before it can be lost.
        sdltest::PushKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return gm->hasStarted(); }));
        // The loss is started directly, so the player need not be beaten first.
        gm->StartLevelFailed(0);
        ASSERT_TRUE(sdltest::StepUntil(game, 10, [&] { return Shown(gm->levelFailedPanel); }));
        // The loss sequence may have opened an ad of its own by now. Another is added only if
        // there is none.
        if (!sdk.overlay()) showAd();
        ASSERT_TRUE(sdk.overlay());
        const int before = closed;

        sdltest::PushKey(SDL_SCANCODE_RETURN);
        // The click goes to the middle of RETRY, where it would press the button if the ad let it
        // through.
        engine::Vector2 retry = CentreOf(e.Find("retryButton"));
        sdltest::PushClick(window, retry.x, retry.y);
        sdltest::StepFrames(game, 5);
        EXPECT_TRUE(sdk.overlay()) << "Enter or a click closed the ad";
        // The flag is the trace that RETRY leaves, so it shows a press even before another scene
        // has loaded.
        EXPECT_FALSE(rumbo::MenuManager::menuLoad) << "RETRY was pressed behind the ad";
        EXPECT_TRUE(Shown(gm->levelFailedPanel));

        sdltest::VirtualPad pad;
        // Without a virtual controller only this part is left out, and the keyboard and mouse
        // checks below still run.
        if (pad.ok()) {
            sdltest::StepFrames(game, 3);
            pad.Set(SDL_CONTROLLER_BUTTON_B, true);
            EXPECT_TRUE(sdltest::StepUntil(game, 5, [&] { return !sdk.overlay(); }))
                << "pad B did not close it";
            pad.Set(SDL_CONTROLLER_BUTTON_B, false);
            sdltest::StepFrames(game, 3);
            // The press that closes the ad must be used up by it. Passed on, it would count as
            // back on the result panel and leave the level.
            EXPECT_TRUE(Shown(gm->levelFailedPanel)) << "pad B went on to the panel behind";
            showAd();
        }

        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(sdltest::StepUntil(game, 5, [&] { return !sdk.overlay(); })) << "Escape did not close it";
        sdltest::StepFrames(game, 3);
        EXPECT_TRUE(Shown(gm->levelFailedPanel)) << "Escape went on to the panel behind";

        showAd();
        // The painter is asked for the button's place at the current drawable size, so the click
        // follows the layout if that changes.
        platform::sdl::UiDrawList::Rect x =
            platform::sdl::AdPainter::CloseButtonRect(window.drawableWidth(), window.drawableHeight());
        sdltest::PushClick(window, x.x + x.width / 2, x.y + x.height / 2);
        EXPECT_TRUE(sdltest::StepUntil(game, 5, [&] { return !sdk.overlay(); }))
            << "its close button did not";
        // With a pad three ads are closed, but the first may be the loss sequence's own, which
        // this counter does not see. That leaves at least two.
        EXPECT_GE(closed - before, 2);

        // With the ad gone, Enter is RETRY again.
        sdltest::StepFrames(game, 2);
        sdltest::PushKey(SDL_SCANCODE_RETURN);
        // Either sign will do, because the wait may look after the flag was set or after the scene
        // with the GameManager has already gone.
        EXPECT_TRUE(sdltest::StepUntil(game, 10, [&] {
            return rumbo::MenuManager::menuLoad || !e.FindFirstObjectOfType<rumbo::GameManager>();
        }));
    }
    // The flag is static and outlives the session, so it is cleared for the tests that follow in
    // the same process.
    rumbo::MenuManager::menuLoad = false;
    fs::remove_all(dir);
}

// A fresh player at 1280x720 with the keyboard alone: the settings, a fight, a pause during the
// final blow, the win, the menu and out.
TEST(PlayInAWindow, AKeyboardAloneGoesFromTheMenuThroughAFightAndOut) {
    std::string why;
    if (!sdltest::EnsureDisplay(why)) GTEST_SKIP() << why;
    auto dir = TempDir("keys");
    auto o = Options(dir, 1280, 720);
    {
        auto session = sdltest::WindowedSession::Open(o, why, false);
        ASSERT_TRUE(session) << why;
        WindowedGame& game = session->game();
        engine::Engine& e = game.engine();
        // Configure takes a complete set of settings. The lambda changes one field in a copy of
        // the current ones and so keeps what the game set up at its start.
        sdk::SdkRuntime::Get().Configure([] {
            sdk::SdkSettings s = sdk::SdkRuntime::Get().settings();
            s.autoCloseAds = true; // the ads have a test of their own
            return s;
        }());
        ASSERT_TRUE(ToMenu(game));

        sdltest::PushKey(SDL_SCANCODE_O);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return Shown(e.Find("settingsPanel")); }));
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return !Shown(e.Find("settingsPanel")); }));

        sdltest::PushKey(SDL_SCANCODE_RETURN);
        rumbo::GameManager* gm = nullptr;
        // gm is looked up again on each frame, and the wait ends only when the loading screen has
        // gone too, so the next key reaches the level.
        ASSERT_TRUE(sdltest::StepUntil(game, Frames(10), [&] {
            gm = e.FindFirstObjectOfType<rumbo::GameManager>();
            return gm && !Shown(e.Find("loadingScreen"));
        })) << "Enter did not start a level";
        sdltest::StepFrames(game, 5);
        // This is the second Enter: the first left the menu, and the level then waits for one of
        // its own.
        sdltest::PushKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return gm->hasStarted(); }))
            << "Enter did not start the fight";

        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return gm->isPaused(); })) << "Escape did not pause";
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return !gm->isPaused(); })) << "Escape did not resume";
        // Resuming has to put the clock back to full speed as well as close the panel.
        EXPECT_EQ(e.time.timeScale, 1);

        // The last enemy on its last hit point, struck with J.
        auto& enemies = gm->enemyManager->allEnemies;
        ASSERT_FALSE(enemies.empty());
        // The others are taken out of the manager's count and out of the scene, which makes the
        // first enemy the last one standing.
        for (size_t i = 1; i < enemies.size(); ++i) {
            gm->enemyManager->SetEnemyAvailiability(enemies[i].enemyScript.get(), false);
            enemies[i].enemyScript->sceneObject()->SetActive(false);
        }
        // With one hit point left a single punch is enough, so one press of J brings on the final
        // blow.
        enemies[0].enemyScript->health = 1;
        sdltest::StepFrames(game, 2);
        sdltest::PushKey(SDL_SCANCODE_J);
        // The slow motion shows as a time scale of 0.5, a value a float holds exactly, so
        // comparing with == is sound.
        ASSERT_TRUE(sdltest::StepUntil(game, 10, [&] { return e.time.timeScale == 0.5f; }))
            << "no final blow";
        // Half a second in, the slow motion is still running, so the pause falls inside it.
        sdltest::StepFrames(game, Frames(0.5));
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return gm->isPaused(); }));
        sdltest::StepFrames(game, Frames(4)); // well past the slow motion's two seconds
        // The pause and the final blow both set the time scale. While the pause lasts its 0 must
        // stand, even when the slow motion's end comes due.
        EXPECT_EQ(e.time.timeScale, 0) << "the final blow's end un-paused the game";
        EXPECT_FALSE(Shown(gm->levelCompletePanel)) << "the result opened over the pause panel";
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        // The result was only held back by the pause, so it must still arrive after resuming.
        ASSERT_TRUE(sdltest::StepUntil(game, Frames(4), [&] { return Shown(gm->levelCompletePanel); }));

        // Back (Escape) from the result is the menu, once its ad has gone; from the menu, Quit
        // after a question.
        ASSERT_TRUE(sdltest::StepUntil(game, Frames(20), [&] { return !sdk::SdkRuntime::Get().overlay(); }));
        sdltest::StepFrames(game, Frames(0.5));
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, Frames(10), [&] {
            return e.Find("playButton") && !e.FindFirstObjectOfType<rumbo::GameManager>();
        }));
        sdltest::StepFrames(game, 5);
        // Escape opens the question and the next Escape withdraws it. It is then opened once more
        // so that Enter can confirm it.
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return Shown(e.Find("quitPanel")); }));
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return !Shown(e.Find("quitPanel")); }))
            << "no way back from the question";
        sdltest::PushKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(sdltest::StepUntil(game, 5, [&] { return Shown(e.Find("quitPanel")); }));
        sdltest::PushKey(SDL_SCANCODE_RETURN);
        // Step returns false once the game has ended. The limit of five frames keeps a game that
        // will not quit from hanging the test, and the checks below then fail.
        for (int i = 0; i < 5 && game.Step(); ++i) {
        }
        EXPECT_TRUE(session->session().Finished());
        EXPECT_EQ(session->session().endReason(), app::EndReason::PlayerQuit);
        // The data directory was new, so this 1 was written during the run. It is read while the
        // session still holds the store.
        EXPECT_EQ(e.store().GetInt("Level"), 1);
    }
    fs::remove_all(dir);
}

} // namespace
