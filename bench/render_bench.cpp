// Frames per second of the windowed renderer at 1280x720: a fight as the game shows it (seven
// cartoon fighters of the content rigs on a tiled floor with props, a punch burst, an attack
// trail, the fight interface), drawn and swapped with no frame cap. On a machine without a GPU run
// it on a virtual display (Mesa's software rasteriser); scripts/render-bench does that and also
// reports the peak memory.
//
// RUMBO_BENCH_QUALITY=low|medium|high draws at one of the game's tiers. To see what costs what:
// RUMBO_BENCH_SHADOWS=0, RUMBO_BENCH_OUTLINES=0, RUMBO_BENCH_OUTLINE_STYLE=hull
// or screen, RUMBO_BENCH_SHADOW_SIZE=N, RUMBO_BENCH_WIDTH=W (16:9); RUMBO_BENCH_SHOT=FILE saves the
// last frame as a PNG.
#include "content/FighterRig.h"
#include "content/MeshKit.h"
#include "content/Textures.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/Window.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace content = rumbo::content;

// Makes a new material for each prop, so a later change through sharedMaterial() stays with that
// prop; BuildFight relies on this to scale the floor's texture. With no texture the prop has just
// its colour.
engine::SceneObject* Prop(engine::Engine& e, std::shared_ptr<const engine::Mesh> mesh, Color c, Vector3 at,
                          Vector3 size, std::shared_ptr<engine::Texture> tex = nullptr) {
    auto* o = e.CreateObject("Prop");
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(size);
    auto m = std::make_shared<engine::Material>("Standard", "prop");
    m->SetColor(c);
    if (tex) m->SetMainTexture(tex);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(m));
    return o;
}

// Creates a child of parent and places it by anchor, size and offset. Offsets run inwards from an
// edge: the buttons at {1, 0} use negative x and positive y, the health bar at {0, 1} the reverse.
engine::SceneObject* Ui(engine::Engine& e, engine::SceneObject* parent, Vector2 anchor, Vector2 size,
                        Vector2 offset) {
    auto* o = e.CreateObject("ui", parent);
    o->AddComponent<engine::RectTransform>()->Place(anchor, size, offset);
    return o;
}

// Plain pointers into the scene, valid while its engine lives. The player is fighters[0] and the
// six enemies follow, an order the frame loop depends on.
struct Fight {
    std::vector<engine::SceneObject*> fighters;
    engine::SceneObject* trailHand = nullptr;
    engine::ParticleSystem* punch = nullptr;
};

Fight BuildFight(engine::Engine& e) {
    Fight f;
    auto floorTex =
        content::Textures::Tiles("floor", Color(0.55f, 0.6f, 0.68f), Color(0.35f, 0.38f, 0.45f), 8, 0.06f, 7);
    auto* floor = Prop(e, content::MeshKit::Ground(), Color::white(), {0, 0, 0}, {40, 1, 40}, floorTex);
    floor->GetComponent<engine::MeshRenderer>()->sharedMaterial()->SetTextureScale("_MainTex", {6, 6});
    // Two rings of twelve, boxes at radius 11 and cylinders at 13. The cylinders are turned by
    // 0.26 rad, about half of the 30° step, so each stands in the gap between two boxes as seen
    // from the centre.
    for (int i = 0; i < 12; ++i) {
        float a = float(i) / 12 * 6.2832f;
        Prop(e, content::MeshKit::Box(), Color(0.75f, 0.5f, 0.3f), {std::cos(a) * 11, 0.6f, std::sin(a) * 11},
             {1.2f, 1.2f, 1.2f});
        Prop(e, content::MeshKit::Cylinder(), Color(0.3f, 0.6f, 0.85f),
             {std::cos(a + 0.26f) * 13, 1.5f, std::sin(a + 0.26f) * 13}, {0.8f, 1.5f, 0.8f});
    }
    content::FighterLook player;
    player.top = Color(0.95f, 0.3f, 0.2f);
    player.playerEyes = true;
    auto* p = e.CreateObject("Player");
    f.fighters.push_back(p);
    auto rig = content::BuildFighterRig(p, player);
    f.trailHand = rig.rightHand;
    for (int i = 0; i < 6; ++i) {
        content::FighterLook enemy;
        enemy.top = Color(0.2f, 0.35f, 0.85f);
        enemy.gloves = Color(0.1f, 0.1f, 0.1f);
        auto* o = e.CreateObject("Enemy");
        // Six places 60° apart on a circle of radius 4 around (0, 0, 2): i = 0 gives (4, 0, 2), i
        // = 3 about (-4, 0, 2). The position is set before LookAt, which turns the enemy towards
        // the origin from where it stands.
        float a = float(i) / 6 * 6.2832f;
        o->transform().SetPosition({std::cos(a) * 4, 0, std::sin(a) * 4 + 2});
        o->transform().LookAt({0, 0, 0});
        content::BuildFighterRig(o, enemy);
        f.fighters.push_back(o);
    }

    auto* trail = f.trailHand->AddComponent<engine::TrailRenderer>();
    trail->time = 0.3f;
    trail->startWidth = 0.25f;
    trail->startColor = Color(1, 0.9f, 0.5f, 0.9f);
    trail->SetSharedMaterial(std::make_shared<engine::Material>("Particles/Additive", "trail"));
    auto* burst = e.CreateObject("Punch");
    burst->transform().SetPosition({0, 1.3f, 1});
    f.punch = burst->AddComponent<engine::ParticleSystem>();
    f.punch->looping = true;
    f.punch->duration = 0.5f;
    // 60 particles a second living 0.5 s each keep about 30 alive at once; looping carries the
    // emission on past the 0.5 s duration.
    f.punch->rateOverTime = 60;
    f.punch->startLifetime = 0.5f;
    f.punch->startSpeed = 3;
    f.punch->startSize = 0.25f;
    f.punch->shape = engine::ParticleShape::Sphere;
    f.punch->startColor = Color(1, 0.8f, 0.3f, 1);
    f.punch->colorOverLifetime = true;
    // The renderer is fetched, not added: adding the ParticleSystem must already have put one on
    // the same object.
    burst->GetComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>("Particles/Additive", "spark"));

    auto* sun = e.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<engine::Light>();
    auto* cam = e.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 5, -8});
    cam->transform().LookAt({0, 1, 1.5f});
    cam->AddComponent<engine::Camera>()->fieldOfView = 50;
    auto& rs = engine::RenderSettings::Active();
    rs.skybox = engine::RenderSettings::GradientSky("sky", Color(0.2f, 0.45f, 0.9f),
                                                    Color(0.85f, 0.9f, 0.95f), Color(0.4f, 0.4f, 0.4f));

    // The fight interface: stick, two buttons with shortcuts, health bar, coins, level.
    auto* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    auto* stick = Ui(e, canvas, {0, 0}, {220, 220}, {200, 200});
    stick->AddComponent<engine::Image>()->shape = engine::ImageShape::Ring;
    Ui(e, stick, {0.5f, 0.5f}, {90, 90}, {})->AddComponent<engine::Image>()->shape =
        engine::ImageShape::Circle;
    for (int i = 0; i < 2; ++i) {
        // i = 0 gives the offset (-150, 150), i = 1 gives (-340, 210). The 190 step is wider than
        // a button's 150, so the two do not overlap.
        auto* b = Ui(e, canvas, {1, 0}, {150, 150}, {-150.0f - 190 * float(i), 150.0f + 60 * float(i)});
        auto* img = b->AddComponent<engine::Image>();
        img->shape = engine::ImageShape::Circle;
        img->color = i == 0 ? Color(0.95f, 0.55f, 0.1f) : Color(0.25f, 0.6f, 0.95f);
        b->AddComponent<engine::Button>()->keyboardShortcut = i == 0 ? engine::Key::J : engine::Key::K;
        auto* t = Ui(e, b, {0.5f, 0.5f}, {150, 60}, {})->AddComponent<engine::Text>();
        t->SetText(i == 0 ? "HIT" : "COUNTER");
        t->fontSize = i == 0 ? 40 : 26;
        t->bold = true;
    }
    auto* bar = Ui(e, canvas, {0, 1}, {420, 34}, {250, -50});
    auto* back = bar->AddComponent<engine::Image>();
    back->shape = engine::ImageShape::RoundedRectangle;
    back->color = Color(0, 0, 0, 0.5f);
    // 10 units smaller than the bar both ways and centred, which leaves a dark border of 5 round
    // it.
    auto* fill = Ui(e, bar, {0.5f, 0.5f}, {410, 24}, {})->AddComponent<engine::Image>();
    fill->shape = engine::ImageShape::RoundedRectangle;
    fill->type = engine::ImageType::Filled;
    fill->SetFillAmount(0.7f);
    fill->color = Color(0.3f, 0.9f, 0.35f);
    auto* coins = Ui(e, canvas, {1, 1}, {240, 60}, {-150, -50})->AddComponent<engine::Text>();
    coins->SetText("120 $");
    coins->bold = true;
    auto* level = Ui(e, canvas, {0.5f, 1}, {300, 60}, {0, -50})->AddComponent<engine::Text>();
    level->SetText("LEVEL 7");
    level->fontSize = 44;
    level->bold = true;
    return f;
}

// The benchmark library may call this several times while it looks for an iteration count, so a
// call opens its own window, builds its own scene and closes both at the end.
void BM_FightFrame(benchmark::State& state) {
    std::string why;
    platform::sdl::WindowSettings ws;
    // With vsync the swap would wait for the display's refresh, and the figure would show that
    // rate instead of the drawing cost.
    ws.vsync = false;
    // RUMBO_BENCH_WIDTH=W: another 16:9 size.
    if (const char* w = std::getenv("RUMBO_BENCH_WIDTH"))
        ws.width = std::max(320, std::atoi(w)), ws.height = ws.width * 9 / 16;
    // A width that is not a number reads as 0 and becomes 320, which gives 320x180.
    auto window = platform::sdl::Window::Open(ws, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    {
        // Created after the window, whose GL context it needs; the enclosing block ends its life
        // before window.reset() takes that context away.
        platform::sdl::FrameRenderer renderer;
        if (!renderer.Init(platform::sdl::GlShader::Dialect::Desktop330, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        // RUMBO_BENCH_QUALITY=low|medium|high: one of the game's tiers (high by default).
        if (const char* q = std::getenv("RUMBO_BENCH_QUALITY")) {
            auto tier = platform::sdl::QualityFromName(q);
            if (!tier) {
                state.SkipWithError("RUMBO_BENCH_QUALITY is low, medium or high");
                return;
            }
            // Comes before the single switches below, so that they have the last word over the
            // tier.
            renderer.SetQuality(*tier);
        }
        // What costs what: RUMBO_BENCH_SHADOWS=0 and RUMBO_BENCH_OUTLINES=0 leave them out.
        if (const char* v = std::getenv("RUMBO_BENCH_SHADOWS"); v && *v == '0')
            renderer.scene().settings.shadowStrength = 0;
        // As with the shadows, a value has to start with 0 to act; unset or 1 leaves the setting
        // as it was.
        if (const char* v = std::getenv("RUMBO_BENCH_OUTLINES"); v && *v == '0')
            renderer.scene().settings.outlines = false;
        // RUMBO_BENCH_OUTLINE_STYLE=hull or screen overrides the renderer's own choice.
        if (const char* v = std::getenv("RUMBO_BENCH_OUTLINE_STYLE"))
            renderer.scene().settings.screenSpaceOutlines = std::string(v) == "screen";
        if (const char* v = std::getenv("RUMBO_BENCH_SHADOW_SIZE"))
            renderer.scene().settings.shadowMapSize = std::atoi(v);
        engine::Engine e;
        // Set before BuildFight and the first step, so the scene starts with the real surface
        // size. The drawable size is in pixels and can exceed the window size on high-density
        // displays.
        e.device.screenWidth = window->drawableWidth();
        e.device.screenHeight = window->drawableHeight();
        Fight fight = BuildFight(e);
        double t = 0;
        // Time advances by a fixed 1/60 s whatever the real speed, so slow and fast machines go
        // through the same sequence of poses.
        auto frame = [&] {
            // Things move every frame, as in a fight: the fighters sway, the hand swings.
            t += 1.0 / 60;
            // Starts at 1 to leave the player as built; each enemy turns 0.5° a frame, 30° per
            // simulated second.
            for (size_t i = 1; i < fight.fighters.size(); ++i)
                fight.fighters[i]->transform().Rotate(Vector3::up(), 0.5f);
            // A circle of radius 0.4 at 9 rad/s, one turn in about 42 frames, which keeps the
            // trail drawn out behind the hand.
            fight.trailHand->transform().SetLocalPosition(
                {float(std::sin(t * 9)) * 0.4f, 0, float(std::cos(t * 9)) * 0.4f});
            SDL_Event ev;
            // Events are taken and dropped: the system goes on seeing a responsive window, while
            // stray input stays out of the scene.
            while (SDL_PollEvent(&ev)) {
            }
            e.Step(1.0 / 60);
            renderer.Draw(e, window->drawableWidth(), window->drawableHeight());
            window->Swap();
        };
        // 30 frames make 0.5 s, one particle lifetime and more than the trail's 0.3 s, so both
        // have filled up when timing begins.
        for (int i = 0; i < 30; ++i)
            frame(); // uploads and caches out of the way
        for (auto _ : state)
            frame();
        // RUMBO_BENCH_SHOT=FILE: a picture of the last frame, to see what was measured.
        if (const char* shot = std::getenv("RUMBO_BENCH_SHOT")) {
            // Draws again because the back buffer's contents are undefined after a swap. No step
            // comes between, so the picture shows the last frame's state.
            renderer.Draw(e, window->drawableWidth(), window->drawableHeight());
            std::string err;
            platform::sdl::Screenshot::Capture(shot, window->drawableWidth(), window->drawableHeight(), err);
        }
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        // These are the counts of the latest Draw, not a sum or mean over the run.
        const auto& st = renderer.scene().stats();
        state.counters["draws"] = st.drawCalls;
        state.counters["triangles"] = st.triangles;
        state.SetLabel(std::to_string(window->drawableWidth()) + "x" +
                       std::to_string(window->drawableHeight()));
    }
    // The window goes before SDL_Quit, since closing it still needs SDL's video system.
    window.reset();
    SDL_Quit();
}
// Wall time, because work done by a GPU or by rasteriser threads does not show in this thread's
// CPU time.
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
