#include "platform/sdl/WindowedGame.h"

#include "engine/ApplicationEvents.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputDevices.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/Window.h"
#include "sdk/AppStateEventNotifier.h"
#include "sdk/SdkRuntime.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace platform::sdl {
namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool TouchFirst(engine::RuntimePlatform p) {
    switch (p) {
    case engine::RuntimePlatform::Android:
    case engine::RuntimePlatform::IPhonePlayer:
        return true;
    case engine::RuntimePlatform::WebGLPlayer:
#ifdef __EMSCRIPTEN__
        // A phone's or tablet's browser: its main pointer is a finger.
        return EM_ASM_INT({ return window.matchMedia('(pointer: coarse)').matches ? 1 : 0; }) != 0;
#else
        return false;
#endif
    default:
        return false;
    }
}

} // namespace

namespace {

QualityGovernor GovernorFor(const FrontEndSettings& s, bool software) {
    // Software rasterisers start a step down: the full picture seldom keeps 60 fps there.
    const QualityTier start = s.quality     ? *s.quality
                              : s.fixedStep ? QualityTier::High
                              : software    ? QualityTier::Medium
                                            : QualityTier::High;
    const double budget = s.maxFps > 0 && s.maxFps < 60 ? 1.0 / s.maxFps : 1.0 / 60.0;
    return QualityGovernor(start, s.quality.has_value() || s.fixedStep, budget);
}

} // namespace

WindowedGame::WindowedGame(GameHost& host, const FrontEndSettings& settings, Window& window,
                           FrameRenderer& renderer)
    : host_(host), settings_(settings), window_(window), renderer_(renderer),
      quality_(GovernorFor(settings, renderer.software())) {
    engine::Engine& e = host_.engine();
    engine::Log::Info(window_.description());
    const std::string platform = SDL_GetPlatform();
    e.device.platform = platform == "Android"      ? engine::RuntimePlatform::Android
                        : platform == "iOS"        ? engine::RuntimePlatform::IPhonePlayer
                        : platform == "Emscripten" ? engine::RuntimePlatform::WebGLPlayer
                                                   : engine::RuntimePlatform::LinuxPlayer;
    SyncScreenSize();
    // Until the player uses something, the interface speaks of what the device is made for:
    // fingers on a phone (and in a phone's browser), keys on a desktop.
    e.GetService<engine::InputDevices>().SetInUse(
        TouchFirst(e.device.platform) ? engine::InputKind::Touch : engine::InputKind::Keyboard);

    std::string why;
    if (auto audio = SdlAudio::Open(why)) {
        audio_ = audio.get();
        e.GetService<engine::AudioSystem>().SetBackend(std::move(audio));
        engine::Log::Infof("audio: {} Hz, {} channels", audio_->deviceFrequency(), audio_->deviceChannels());
    } else {
        engine::Log::Warningf("audio: {}; the game plays silent", why);
    }

    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::Warningf("input: no game controllers ({})", SDL_GetError());
    input_ = std::make_unique<SdlInput>(e.GetService<engine::InputDevices>());
    input_->SetWindowSize(window_.width(), window_.height(), window_.drawableWidth(),
                          window_.drawableHeight());
    input_->OpenConnected();

    renderer_.showStats = settings_.dev;
    renderer_.SetQuality(quality_.tier());
    engine::Log::Infof("renderer: {} quality{}", QualityName(quality_.tier()),
                       quality_.fixed() ? "" : ", adjusted to the frame rate");
    clock_.SetMaxFps(settings_.maxFps > 0 ? settings_.maxFps : 0);
    if (settings_.maxFps < 0) clock_.FollowDisplay(window_.refreshRate());
}

WindowedGame::~WindowedGame() {
    input_.reset();
    // The sound device belongs to the engine's audio system; the host's engine must go before
    // SDL's audio subsystem, which the caller shuts down after the host.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void WindowedGame::SyncScreenSize() {
    engine::Device& d = host_.engine().device;
    d.screenWidth = window_.drawableWidth();
    d.screenHeight = window_.drawableHeight();
    d.dpi = window_.dpi() * window_.pixelRatio();
    d.orientation = d.screenWidth >= d.screenHeight ? engine::ScreenOrientation::LandscapeLeft
                                                    : engine::ScreenOrientation::Portrait;
    if (input_)
        input_->SetWindowSize(window_.width(), window_.height(), window_.drawableWidth(),
                              window_.drawableHeight());
}

void WindowedGame::SetBackground(bool background) {
    if (background == background_) return;
    background_ = background;
    engine::Log::Info(background ? "window: in the background" : "window: back in the foreground");
    sdk::AppStateEventNotifier::NotifyAppStateChanged(background ? sdk::AppState::Background
                                                                 : sdk::AppState::Foreground);
    if (audio_) audio_->Pause(background);
    if (background) input_->ReleaseAll();
    host_.engine().GetService<engine::ApplicationEvents>().Raise(
        background ? engine::ApplicationEvent::Background : engine::ApplicationEvent::Foreground);
    // The time away is not game time.
    clock_.Reset();
}

void WindowedGame::SetFocus(bool focus) {
    // Keys held while the focus goes would never be released.
    if (!focus) input_->ReleaseAll();
    // Every loss is reported (a second loss without a gain in between is harmless to listeners),
    // so a game that un-paused meanwhile pauses again.
    if (focus && focus_) return;
    focus_ = focus;
    host_.engine().GetService<engine::ApplicationEvents>().Raise(focus ? engine::ApplicationEvent::FocusGained
                                                                       : engine::ApplicationEvent::FocusLost);
}

void WindowedGame::HandleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        window_.RefreshSize();
        SyncScreenSize();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        SetBackground(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        SetBackground(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetFocus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetFocus(true);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
    default:
        break;
    }
}

bool WindowedGame::HandleAdInput(const SDL_Event& ev) {
    const AdPainter::Layout& ad = renderer_.adLayout();
    sdk::SdkRuntime* sdk = sdk::SdkRuntime::Current();
    const bool overlay = sdk && sdk->overlay();
    if (!overlay && ad.banners.empty()) return false;
    // Where a press or release lands, in drawable pixels from the bottom left.
    bool press = false, release = false;
    float x = 0, y = 0;
    if ((ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) &&
        ev.button.which != SDL_TOUCH_MOUSEID) {
        engine::Vector2 p =
            SdlInput::ToPixels(float(ev.button.x), float(ev.button.y), window_.width(), window_.height(),
                               window_.drawableWidth(), window_.drawableHeight());
        x = p.x;
        y = p.y;
        press = ev.type == SDL_MOUSEBUTTONDOWN;
        release = !press && ev.button.button == SDL_BUTTON_LEFT;
    } else if (ev.type == SDL_FINGERDOWN || ev.type == SDL_FINGERUP) {
        x = ev.tfinger.x * float(window_.drawableWidth());
        y = (1.0f - ev.tfinger.y) * float(window_.drawableHeight());
        press = ev.type == SDL_FINGERDOWN;
        release = !press;
    }
    if (overlay) {
        // A full-screen ad covers the game and has every input to itself: its close button,
        // Escape (the desktop's back button) and pad B end it; nothing reaches the game behind,
        // not even a key that means something there (Enter would press NEXT under the ad).
        // Devices coming and going still reach the input layer.
        const bool back =
            (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !ev.key.repeat) ||
            (ev.type == SDL_CONTROLLERBUTTONDOWN && ev.cbutton.button == SDL_CONTROLLER_BUTTON_B);
        if (back || (release && ad.overlay && AdPainter::Contains(ad.closeButton, x, y))) sdk->CloseOverlay();
        switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_JOYAXISMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
        case SDL_JOYHATMOTION:
            return true;
        default:
            return false;
        }
    }
    // A banner sits over the game as a view of its own: a press on it is not a press on the game.
    if (press)
        for (const auto& b : ad.banners)
            if (AdPainter::Contains(b, x, y)) return true;
    return false;
}

void WindowedGame::HoldInputUnderAd() {
    sdk::SdkRuntime* sdk = sdk::SdkRuntime::Current();
    const bool overlay = sdk && sdk->overlay();
    // What was held when the ad came up is let go: its release goes to the ad, not the game.
    if (overlay && !adHeld_) input_->ReleaseAll();
    adHeld_ = overlay;
}

void WindowedGame::HandleEvent(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_QUIT:
        quit_ = true;
        return;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(ev.window);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        SetBackground(true);
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        SetBackground(false);
        return;
    case SDL_KEYDOWN: {
        const SDL_Keysym& k = ev.key.keysym;
        bool altEnter =
            (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && (k.mod & KMOD_ALT);
        if (k.scancode == SDL_SCANCODE_F11 || altEnter) {
            if (!ev.key.repeat) {
                window_.ToggleFullscreen();
                SyncScreenSize();
            }
            return;
        }
        if (k.scancode == SDL_SCANCODE_F3 && settings_.dev && !ev.key.repeat) {
            renderer_.showStats = !renderer_.showStats;
            return;
        }
        break;
    }
    default:
        break;
    }
    if (HandleAdInput(ev)) return;
    input_->Handle(ev);
}

void WindowedGame::MaybeScreenshot() {
    if (screenshotTaken_ || settings_.screenshotFile.empty()) return;
    if (host_.engine().time.unscaledTime + 1e-9 < settings_.screenshotAt) return;
    screenshotTaken_ = true;
    std::string why;
    if (Screenshot::Capture(settings_.screenshotFile, window_.drawableWidth(), window_.drawableHeight(), why))
        engine::Log::Infof("screenshot: {} at {:.2f} s", settings_.screenshotFile.string(),
                           host_.engine().time.unscaledTime);
    else
        engine::Log::Errorf("screenshot: {}", why);
}

engine::Engine& WindowedGame::engine() {
    return host_.engine();
}

int WindowedGame::exitStatus() const {
    return host_.ExitStatus();
}

bool WindowedGame::Step() {
    if (host_.Finished()) return false;
    HoldInputUnderAd();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        HandleEvent(ev);
    if (quit_ || window_.displayLost()) {
        host_.CloseRequested();
        return false;
    }
    if (background_ || window_.minimised()) {
        // Nothing to show and no game time passes: wait for the window to come back. (A page
        // must never block; the browser calls again on its next frame, or when it is shown.)
#ifndef __EMSCRIPTEN__
        SDL_WaitEventTimeout(nullptr, 100);
#endif
        lastStart_ = 0;
        lastWait_ = 0;
        return true;
    }
    double start = Now();
    if (lastStart_ > 0) {
        clock_.ObserveFrame(start - lastStart_);
        if (quality_.Observe(start - lastStart_ - lastWait_)) {
            renderer_.SetQuality(quality_.tier());
            engine::Log::Infof("renderer: quality {} for {:.0f} fps", QualityName(quality_.tier()),
                               1.0 / quality_.budget());
        }
    }
    lastStart_ = start;
    double dt = clock_.Tick(start);
    // The clock still keeps the pacing; only the game's step stops depending on the machine.
    if (settings_.fixedStep) dt = settings_.fixedDt;
    if (window_.RefreshSize()) SyncScreenSize();
    host_.Frame(dt);
    const double logic = Now() - start;
    renderer_.logicSeconds = logic;
    renderer_.Draw(host_.engine(), window_.drawableWidth(), window_.drawableHeight());
    if (logicCost_.size() < kCostFrames) {
        logicCost_.push_back(float(logic));
        listCost_.push_back(float(renderer_.listSeconds()));
    } else {
        logicCost_[costAt_] = float(logic);
        listCost_[costAt_] = float(renderer_.listSeconds());
        costAt_ = (costAt_ + 1) % kCostFrames;
    }
    MaybeScreenshot();
    if (onFrameDrawn) onFrameDrawn();
    window_.Swap();

    ++fpsFrames_;
    double now = Now();
    if (fpsStart_ == 0) fpsStart_ = start;
    if (now - fpsStart_ >= 0.5) {
        renderer_.framesPerSecond = float(fpsFrames_ / (now - fpsStart_));
        fpsStart_ = now;
        fpsFrames_ = 0;
    }
#ifndef __EMSCRIPTEN__
    // In a page the browser paces the frames (requestAnimationFrame); sleeping would block it.
    double wait = clock_.WaitAfter(now);
    lastWait_ = 0;
    if (wait > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        lastWait_ = Now() - now;
    }
#endif
    return !host_.Finished();
}

void WindowedGame::LogCost() const {
    if (logicCost_.empty()) return;
    auto median = [](std::vector<float> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return double(v[v.size() / 2]) * 1000;
    };
    engine::Log::Infof(
        "frames: the game's CPU a frame over the last {}: median {:.2f} ms of logic, {:.2f} ms "
        "building what to draw ({} quality)",
        logicCost_.size(), median(logicCost_), median(listCost_), QualityName(quality_.tier()));
}

int WindowedGame::Run() {
    while (Step()) {
    }
    LogCost();
    if (!settings_.screenshotFile.empty() && !screenshotTaken_)
        engine::Log::Warningf("screenshot: the run ended at {:.2f} s, before --screenshot-at {:.2f}",
                              host_.engine().time.unscaledTime, settings_.screenshotAt);
    return exitStatus();
}

} // namespace platform::sdl
