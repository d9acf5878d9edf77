#include "platform/web/BrowserLoop.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PersistentStore.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIEventSystem.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"
#include "platform/sdl/WindowedGame.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

// The page's side (src/platform/web/page/rumbo-page.js) keeps these on Module; each is optional,
// so the module also runs in a bare page.
EM_JS(void, rumbo_js_persist, (), {
    if (Module.rumboPersist) Module.rumboPersist();
});
EM_JS(void, rumbo_js_trace, (const char* text, int console), {
    if (Module.rumboTrace) Module.rumboTrace(UTF8ToString(text), !!console);
});
EM_JS(void, rumbo_js_first_frame, (), {
    if (Module.rumboFirstFrame) Module.rumboFirstFrame();
});
EM_JS(void, rumbo_js_ended, (int status), {
    if (Module.rumboEnded) Module.rumboEnded(status);
});
EM_JS(void, rumbo_js_failed, (const char* message), {
    if (Module.rumboFailed)
        Module.rumboFailed(UTF8ToString(message));
    else
        console.error(UTF8ToString(message));
});

extern "C" EMSCRIPTEN_KEEPALIVE void rumbo_set_safe_area(float left, float top, float right, float bottom) {
    platform::web::BrowserLoop::SetSafeArea(left, top, right, bottom);
}

// The page's copy of the save to IndexedDB: 0 landed, 1 failed for want of space, 2 failed
// otherwise (the site's data cleared, storage refused). Shown by the save notice until one lands.
extern "C" EMSCRIPTEN_KEEPALIVE void rumbo_set_storage_problem(int problem) {
    platform::web::BrowserLoop::SetStorageProblem(problem);
}

// What the user interface shows where, for the page's tests and tools: the screen in pixels, the
// safe area, for every element drawn its object's name and its rectangle (pixels from the
// bottom left), and the close button of a full-screen ad when one is up. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rumbo_ui_layout();
// Where the active object of that name is in the world (x, y, z; metres), or null: lets the
// page's tests see a fighter move without a trace record for it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rumbo_object_position(const char* name);
// The game's own time per frame (its step and drawing commands, not the browser's compositing),
// in milliseconds, for the last frames, oldest first.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rumbo_frame_times();
// Where the active object of that name is on the screen (x, y in pixels from the bottom left, z
// the distance in front of the main camera), or null: lets the page's tests see what is in view.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rumbo_screen_point(const char* name);
// Frames run so far (the ring above holds the last of them).
extern "C" EMSCRIPTEN_KEEPALIVE double rumbo_frame_count();
// Where the main camera looks, in degrees about the vertical (0 along +z, 90 along +x), or NaN
// without one: lets the page's tests measure a drag's turn.
extern "C" EMSCRIPTEN_KEEPALIVE double rumbo_camera_yaw();

namespace platform::web {
namespace {

struct Running {
    PageParts parts;
    PageSettings settings;
    std::FILE* trace = nullptr; // read side of the host's trace file
    std::string pending;        // a record not yet ended by its newline
    std::vector<float> frameMs; // ring of the last kFrameTimes frames
    size_t frames = 0;
    int pace = 1;                   // display frames per game frame
    double lastStart = 0;           // when the previous frame began (ms)
    double displayMs = 1000.0 / 60; // the display's frame interval, as seen at full pace
};

constexpr size_t kFrameTimes = 600;

Running* gRunning = nullptr;
engine::ScreenInsets gSafeAreaCss;
int gStorageProblem = 0;

// A screen where nothing plays (the menu, the pause and win panels, which stop the game's
// clock) draws at 30 frames a second or less, whatever the display's rate (60, 90, 120 Hz):
// a fraction of the battery for a screen that barely changes. A fight always gets every frame.
void PaceIdleScreens(Running& r, double start) {
    const double interval = start - r.lastStart;
    r.lastStart = start;
    if (r.pace == 1 && interval > 2 && interval < 200) r.displayMs += (interval - r.displayMs) * 0.1;
    engine::Engine& e = r.parts.host->engine();
    const engine::Scene* scene = e.activeScene();
    const bool idle = e.time.timeScale == 0 || (scene && scene->name() == "MainMenu");
    const int pace = idle ? std::max(2, int(std::lround(1000.0 / 30 / r.displayMs))) : 1;
    if (pace == r.pace) return;
    r.pace = pace;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, pace);
}

void ApplyStorageProblem(Running& r) {
    static const char* const kWhy[] = {"", "browser storage full", "browser storage unavailable"};
    std::string& why = r.parts.host->engine().device.saveCopyProblem;
    const char* now = kWhy[gStorageProblem >= 0 && gStorageProblem <= 2 ? gStorageProblem : 2];
    if (why == now) return;
    why = now;
    if (*now)
        engine::Log::Warningf("page: progress is not reaching the browser's storage ({})", now);
    else
        engine::Log::Info("page: progress reaches the browser's storage again");
}

// Hands the trace records written since the last call to the page.
void StreamTrace(Running& r) {
    if (r.settings.traceFile.empty()) return;
    if (!r.trace) r.trace = std::fopen(r.settings.traceFile.c_str(), "r");
    if (!r.trace) return;
    char buf[8192];
    size_t n;
    std::string complete;
    while ((n = std::fread(buf, 1, sizeof buf, r.trace)) > 0) {
        r.pending.append(buf, n);
        size_t end = r.pending.rfind('\n');
        if (end == std::string::npos) continue;
        complete.append(r.pending, 0, end + 1);
        r.pending.erase(0, end + 1);
    }
    std::clearerr(r.trace); // the host goes on appending: the end of file is not the end
    if (!complete.empty()) rumbo_js_trace(complete.c_str(), r.settings.traceOutput == TraceOutput::Console);
}

void ApplySafeArea(Running& r) {
    float ratio = r.parts.window->pixelRatio();
    engine::ScreenInsets px{gSafeAreaCss.left * ratio, gSafeAreaCss.right * ratio, gSafeAreaCss.top * ratio,
                            gSafeAreaCss.bottom * ratio};
    engine::Device& d = r.parts.host->engine().device;
    const engine::ScreenInsets& was = d.safeAreaInsets;
    if (was.left == px.left && was.right == px.right && was.top == px.top && was.bottom == px.bottom) return;
    d.safeAreaInsets = px;
    engine::Log::Infof("page: safe area insets {:.0f} {:.0f} {:.0f} {:.0f} pixels (left, top, right, bottom)",
                       px.left, px.top, px.right, px.bottom);
}

} // namespace

std::string UiLayoutJson() {
    nlohmann::json out = nlohmann::json::object();
    if (!gRunning || !gRunning->parts.host) return out.dump();
    engine::Engine& e = gRunning->parts.host->engine();
    const engine::Device& d = e.device;
    const engine::ScreenInsets& in = d.safeAreaInsets;
    out["screen"] = {d.screenWidth, d.screenHeight};
    out["pixelRatio"] = gRunning->parts.window->pixelRatio();
    out["safeArea"] = {in.left, in.top, in.right, in.bottom};
    std::vector<engine::UIDrawItem> items;
    if (auto* ui = e.FindService<engine::UIEventSystem>()) ui->CollectDrawItems(items);
    nlohmann::json list = nlohmann::json::array();
    std::set<const engine::SceneObject*> seen;
    for (const auto& it : items) {
        if (!it.object || !seen.insert(it.object).second) continue;
        nlohmann::json item = {{"name", it.object->name},
                               {"kind", it.kind == engine::UIDrawItem::Kind::Text ? "text" : "image"},
                               {"rect", {it.rect.x, it.rect.y, it.rect.width, it.rect.height}}};
        // A button's shortcut badge, as drawn for the device in use.
        if (!it.shortcutLabel.empty()) item["badge"] = it.shortcutLabel;
        list.push_back(std::move(item));
    }
    out["items"] = std::move(list);
    // A full-screen ad covers the game until its close button is pressed (as on a phone).
    const sdl::AdPainter::Layout& ad = gRunning->parts.renderer->adLayout();
    if (ad.overlay)
        out["adClose"] = {ad.closeButton.x, ad.closeButton.y, ad.closeButton.width, ad.closeButton.height};
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PersistFiles() {
    rumbo_js_persist();
}

void ShowFailure(const std::string& message) {
    rumbo_js_failed(message.c_str());
}

void BrowserLoop::SetSafeArea(float left, float top, float right, float bottom) {
    gSafeAreaCss = {left, right, top, bottom};
}

void BrowserLoop::SetStorageProblem(int problem) {
    gStorageProblem = problem;
}

void BrowserLoop::Run(PageParts parts, const PageSettings& settings) {
    gRunning = new Running();
    gRunning->parts = std::move(parts);
    gRunning->settings = settings;
    // Every acknowledged write leaves the page's memory for IndexedDB.
    gRunning->parts.host->engine().store().onCommitted = PersistFiles;
    ApplySafeArea(*gRunning);
    // 0 frames per second: the browser's own pace (requestAnimationFrame). Not simulating an
    // infinite loop, so this returns and the page stays responsive.
    emscripten_set_main_loop_arg(&BrowserLoop::Frame, gRunning, 0, false);
}

void BrowserLoop::Frame(void* self) {
    Running& r = *static_cast<Running*>(self);
    ApplySafeArea(r);
    ApplyStorageProblem(r);
    const double start = emscripten_get_now();
    bool more = false;
    try {
        more = r.parts.game->Step();
    } catch (const std::exception& e) {
        // The page would otherwise stop with a bare "Exception": say what went wrong, then end
        // the run as any other (the trace's end record, the store closed, the save copied out).
        engine::Log::Errorf("the game stopped: {}", e.what());
        ShowFailure(std::string("rumbo: the game stopped: ") + e.what());
    }
    const float ms = float(emscripten_get_now() - start);
    if (r.frameMs.size() < kFrameTimes)
        r.frameMs.push_back(ms);
    else
        r.frameMs[r.frames % kFrameTimes] = ms;
    if (r.frames++ == 0) rumbo_js_first_frame();
    StreamTrace(r);
    if (more) {
        PaceIdleScreens(r, start);
        return;
    }

    emscripten_cancel_main_loop();
    const int status = r.parts.game->exitStatus();
    r.parts.host->engine().store().onCommitted = nullptr;
    r.parts.game.reset();
    r.parts.host.reset(); // writes the trace's end record and closes the store
    r.parts.renderer.reset();
    r.parts.window.reset();
    SDL_Quit();
    StreamTrace(r);
    if (r.trace) std::fclose(r.trace);
    PersistFiles();
    gRunning = nullptr;
    delete &r;
    rumbo_js_ended(status);
}

} // namespace platform::web

const char* rumbo_frame_times() {
    static std::string text;
    nlohmann::json list = nlohmann::json::array();
    if (auto* r = platform::web::gRunning) {
        const size_t n = r->frameMs.size();
        const size_t first = n < platform::web::kFrameTimes ? 0 : r->frames % platform::web::kFrameTimes;
        for (size_t i = 0; i < n; ++i)
            list.push_back(r->frameMs[(first + i) % n]);
    }
    text = list.dump();
    return text.c_str();
}

double rumbo_frame_count() {
    return platform::web::gRunning ? double(platform::web::gRunning->frames) : 0;
}

double rumbo_camera_yaw() {
    engine::Camera* cam = platform::web::gRunning ? engine::Camera::main() : nullptr;
    if (!cam) return std::nan("");
    const engine::Vector3 f = cam->transform().forward();
    return std::atan2(f.x, f.z) * 180.0 / 3.14159265358979323846;
}

const char* rumbo_screen_point(const char* name) {
    static std::string text;
    text = "null";
    engine::Camera* cam = platform::web::gRunning ? engine::Camera::main() : nullptr;
    if (cam && name)
        if (engine::SceneObject* o = platform::web::gRunning->parts.host->engine().Find(name)) {
            engine::Vector3 p = cam->WorldToScreenPoint(o->transform().position());
            text = nlohmann::json::array({p.x, p.y, p.z}).dump();
        }
    return text.c_str();
}

const char* rumbo_object_position(const char* name) {
    static std::string text;
    text = "null";
    if (auto* r = platform::web::gRunning; r && r->parts.host && name)
        if (engine::SceneObject* o = r->parts.host->engine().Find(name)) {
            engine::Vector3 p = o->transform().position();
            text = nlohmann::json::array({p.x, p.y, p.z}).dump();
        }
    return text.c_str();
}

const char* rumbo_ui_layout() {
    static std::string text;
    text = platform::web::UiLayoutJson();
    return text.c_str();
}
