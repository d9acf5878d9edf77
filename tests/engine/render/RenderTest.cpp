/*
 * Checks the engine's materials, textures, meshes, particles, trails, cameras and per-scene render
 * settings by reading back their state; no drawn picture is compared. The component tests build an
 * Engine, hang components on scene objects, advance it by frames and then look at counts,
 * positions or colours. Materials and textures can also be tested alone, without an engine. Mesh
 * shapes and particle lifetimes are parameterised, so a new case needs just another entry in their
 * value lists. Expected numbers depend on how many frames have run, so adding or removing a step
 * shifts the checks after it.
 */
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "TestNames.h"
#include "support/Frames.h"
#include <cmath>
#include <functional>

using namespace engine;

namespace {
// Frame length in seconds for the tests that call Engine::Step themselves, where something has to
// change between frames.
constexpr double kStep = 1.0 / 60.0;
void Steps(Engine& e, int n) {
    testsupport::FrameDriver(e).Step(n);
}
} // namespace

// Both renderers start on one material, so a write through the left one's copy must leave the
// original and the right renderer untouched. The order matters: the sharedMaterial() checks have
// to come before the first material() call, which is what makes the copy.
TEST(MaterialTest, RendererGetsItsOwnCopyOnFirstAccessOnly) {
    Engine e;
    auto shared = std::make_shared<Material>("Standard", "Eyes");
    shared->SetMainTexture(Texture::Create("sheet", 4, 4));
    auto* left = e.CreateObject("LeftEye")->AddComponent<MeshRenderer>(Mesh::Sphere(), shared);
    auto* right = e.CreateObject("RightEye")->AddComponent<MeshRenderer>(Mesh::Sphere(), shared);

    EXPECT_EQ(left->sharedMaterial(), shared); // looking does not copy
    EXPECT_FALSE(left->hasOwnMaterial());

    auto own = left->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name, "Eyes (Instance)");
    EXPECT_EQ(own->mainTexture(), shared->mainTexture()); // textures are shared, not copied
    EXPECT_EQ(left->material(), own);                     // the same copy from then on
    EXPECT_EQ(left->sharedMaterial(), own);               // and it is what the renderer draws with

    own->SetTextureOffset("_MainTex", {0.33f, 0.66f});
    EXPECT_EQ(own->mainTextureOffset(), (Vector2{0.33f, 0.66f}));
    EXPECT_EQ(shared->mainTextureOffset(), (Vector2{0, 0}));
    EXPECT_EQ(right->sharedMaterial()->mainTextureOffset(), (Vector2{0, 0}));

    // A renderer without a material still gets one to change.
    auto* bare = e.CreateObject("Bare")->AddComponent<MeshRenderer>();
    EXPECT_TRUE(bare->material());
    EXPECT_EQ(bare->material()->color(), Color::white());
}

TEST(MaterialTest, PropertiesByName) {
    Material m;
    EXPECT_EQ(m.color(), Color::white());
    Color c = m.color();
    c.a = 0.25f;
    m.SetColor(c);
    EXPECT_FLOAT_EQ(m.GetColor("_Color").a, 0.25f);
    m.SetColor("_EmissionColor", {0, 1, 0.5f, 1});
    EXPECT_EQ(m.GetColor("_EmissionColor"), (Color{0, 1, 0.5f, 1}));
    m.SetTextureScale("_MainTex", {0.33f, 0.33f});
    EXPECT_EQ(m.GetTextureScale("_MainTex"), (Vector2{0.33f, 0.33f}));
    // The texture scale set above was stored although no texture is assigned, so the two can be
    // set in either order.
    EXPECT_EQ(m.mainTexture(), nullptr);
    m.SetFloat("_Glossiness", 0.2f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.2f);
    // Missing properties read neutral values; bad values are refused.
    EXPECT_FALSE(m.HasProperty("_Nothing"));
    EXPECT_EQ(m.GetColor("_Nothing"), Color::black());
    EXPECT_EQ(m.GetTextureScale("_Nothing"), (Vector2{1, 1}));
    // The capture has to exist before the refused call, or the message would be logged with nobody
    // listening. NaN must leave the earlier 0.2 in place.
    LogCapture log;
    m.SetFloat("_Glossiness", NAN);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.2f);
    EXPECT_TRUE(log.Contains("float _Glossiness cannot be"));
}

TEST(TextureTest, PixelsAreRgba8RowsFromTheBottom) {
    Texture t("sheet", 3, 2, Color::black());
    EXPECT_EQ(t.pixels().size(), 24u);
    t.SetPixel(2, 1, {1, 0.5f, 0, 1});
    // Row 1, column 2 of a texture 3 wide is pixel 1 * 3 + 2 = 5; at 4 bytes a pixel it starts at
    // byte 20, and + 1 picks green. 0.5 * 255 = 127.5 is stored as 128, which is why the value
    // read back is 128/255 and not exactly 0.5.
    EXPECT_EQ(t.pixels()[(1 * 3 + 2) * 4 + 1], 128);
    EXPECT_NEAR(t.GetPixel(2, 1).g, 128 / 255.0f, 1e-6f);
    // A read outside the 3x2 area gives the clear colour, not the black fill and not the nearest
    // edge pixel.
    EXPECT_EQ(t.GetPixel(5, 5), Color::clear());
    LogCapture log;
    Texture bad("huge", 0, 100000);
    EXPECT_EQ(bad.width(), 1);
    EXPECT_TRUE(log.Contains("Texture 'huge' cannot be 0x100000"));
}

TEST(TextureTest, DeferredTexturePaintsOnceWhenFirstReadOrChanged) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    int paints = 0;
    // The callback changes the very texture being painted. That SetPixel must not set off another
    // paint, or the count below would pass 1.
    auto paint = [&](Texture& t) {
        ++paints;
        t.SetPixel(0, 0, red);
    };
    auto t = Texture::Deferred("late", 4, 2, blue, paint);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 2);
    EXPECT_FALSE(t->painted());
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(t->GetPixel(0, 0), red);
    EXPECT_EQ(t->GetPixel(3, 1), blue); // the fill under what was painted
    EXPECT_EQ(t->pixels().size(), 32u);
    EXPECT_EQ(paints, 1);
    // A change before any read paints first, so it lands on top.
    auto u = Texture::Deferred("changed", 2, 2, Color::black(), paint);
    u->SetPixel(0, 0, green);
    EXPECT_EQ(u->GetPixel(0, 0), green);
    // Both textures share the callback and its counter: one paint for the first, one for this one.
    // Had the paint run after the green write, red would have covered it.
    EXPECT_EQ(paints, 2);
    LogCapture log;
    auto bad = Texture::Deferred("huge", 5000, 1, Color::white(), paint);
    EXPECT_EQ(bad->width(), 1);
    EXPECT_TRUE(log.Contains("Texture 'huge' cannot be 5000x1"));
}

namespace {
// Holds a function rather than a finished mesh, so the mesh is built inside the running test and
// not while the cases are being registered.
struct MeshCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size; // of the bounds
};
class MeshPrimitives : public ::testing::TestWithParam<MeshCase> {};
} // namespace

TEST_P(MeshPrimitives, ValidOutwardFacingWithUnitNormalsAndTheirSize) {
    auto m = GetParam().make();
    ASSERT_TRUE(m->IsValid());
    ASSERT_GT(m->triangleCount(), 0u);
    Bounds b = m->bounds();
    EXPECT_EQ(b.size(), GetParam().size);
    EXPECT_EQ(b.center(), Vector3::zero());
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        EXPECT_NEAR(m->normals[i].magnitude(), 1.0f, 1e-5f);
        EXPECT_TRUE(m->uv[i].x >= 0 && m->uv[i].x <= 1 && m->uv[i].y >= 0 && m->uv[i].y <= 1);
    }
    // Three consecutive indices make one triangle. The cross product of two of its edges points to
    // the side its winding faces, and the dot product with the summed corner normals is positive
    // when winding and normals agree. A triangle with no area gives 0 and fails as well, so the
    // primitives may not contain collapsed ones, for example at a sphere's poles.
    for (size_t t = 0; t < m->triangles.size(); t += 3) {
        uint32_t a = m->triangles[t], b2 = m->triangles[t + 1], c = m->triangles[t + 2];
        Vector3 face = Vector3::Cross(m->vertices[b2] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        Vector3 n = m->normals[a] + m->normals[b2] + m->normals[c];
        ASSERT_GT(Vector3::Dot(face, n), 0) << "triangle " << t / 3 << " faces inward";
    }
}

// The sizes pin down what the arguments mean: a capsule made with 0.5 and 2 measures 1 x 2 x 1, so
// its height includes the round caps, and a plane has no thickness in y. The case names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    All, MeshPrimitives,
    ::testing::Values(MeshCase{"Box",
                               [] {
                                   return Mesh::Box({2, 1, 3});
                               },
                               {2, 1, 3}},
                      MeshCase{"Sphere", [] { return Mesh::Sphere(0.5f, 24, 16); }, {1, 1, 1}},
                      MeshCase{"Capsule", [] { return Mesh::Capsule(0.5f, 2, 16, 4); }, {1, 2, 1}},
                      MeshCase{"Cylinder", [] { return Mesh::Cylinder(0.5f, 2, 4); }, {1, 2, 1}},
                      MeshCase{"Plane", [] { return Mesh::Plane(10, 4, 2); }, {10, 0, 4}}),
    [](const auto& c) { return std::string(c.param.name); });

namespace {
// A one-shot effect whose particles come from a single burst at time 0: the rate is zero and
// looping is off, so the count is predictable. It does not start by itself; the test calls Play(),
// after any further settings. Its 0.1 s cycle is over long before particles that live 0.5 s or 1
// s.
ParticleSystem* Burst(Engine& e, int count, float lifetime) {
    auto* p = e.CreateObject("Punch")->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->duration = 0.1f;
    p->rateOverTime = 0;
    p->startLifetime = lifetime;
    p->bursts = {{0, count}};
    return p;
}
struct LifeCase {
    float timeScale;
    int lastAliveFrame; // frames after the spawning one
};
class ParticleLifetime : public ::testing::TestWithParam<LifeCase> {};
} // namespace

TEST_P(ParticleLifetime, ParticlesLiveTheirStartLifetimeOfScaledTime) {
    Engine e;
    e.SetTimeScale(GetParam().timeScale);
    auto* p = Burst(e, 10, 0.5f);
    EXPECT_TRUE(p->GetComponent<ParticleSystemRenderer>()); // added for it
    p->Play();
    Steps(e, 1); // the burst: 10 particles of age 0
    EXPECT_EQ(p->particleCount(), 10);
    // The age is now 29/60 = 0.483 s at scale 1 and 59/120 = 0.492 s at scale 0.5, both just short
    // of the 0.5 s lifetime.
    Steps(e, GetParam().lastAliveFrame);
    EXPECT_EQ(p->particleCount(), 10);
    // The 0.1 s cycle ended many frames ago; living particles are what keep the system playing.
    EXPECT_TRUE(p->isPlaying());
    Steps(e, 1);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying()); // a one-cycle system stops with its last particle
    EXPECT_TRUE(p->isStopped());
}

// 0.5 s is 30 frames of 1/60 s at scale 1, 60 at scale 0.5: the particle dies in that frame.
INSTANTIATE_TEST_SUITE_P(TimeScales, ParticleLifetime, ::testing::Values(LifeCase{1, 29}, LifeCase{0.5f, 59}),
                         [](const ::testing::TestParamInfo<LifeCase>& p) {
                             // A gtest name may hold only letters, digits and underscores, so 0.5
                             // cannot go in with its decimal point.
                             return "Scale" + testnames::Number(p.param.timeScale);
                         });

TEST(ParticleSystemTest, PausedTimeFreezesParticles) {
    Engine e;
    auto* p = Burst(e, 4, 0.5f);
    p->Play();
    Steps(e, 1);
    e.SetTimeScale(0);
    Steps(e, 100);
    EXPECT_EQ(p->particleCount(), 4);
    EXPECT_FLOAT_EQ(p->particles()[0].age, 0);
}

TEST(ParticleSystemTest, PlayStopClearAndTheCap) {
    Engine e;
    // Seeding, drawing once and seeding again with the same value tells the test which number the
    // game would get next. If the effect drew from the same sequence, the later comparison would
    // fail.
    e.random.InitState(3);
    float nextGameDraw = Random::value();
    e.random.InitState(3);
    auto* p = Burst(e, 50, 1);
    p->maxParticles = 20;
    p->startColor = {1, 0, 0, 1};
    p->colorOverLifetime = true;
    p->endColor = {1, 1, 1, 0};
    p->Play();
    Steps(e, 1);
    // The burst asks for 50, but the cap of 20 cuts it short.
    EXPECT_EQ(p->particleCount(), 20);
    EXPECT_EQ(Random::value(), nextGameDraw); // the spread used the effect's own numbers

    // A second play restarts the burst (a new punch) and keeps the live particles.
    p->maxParticles = 100;
    Steps(e, 30);
    EXPECT_NEAR(p->particles()[0].color.a, 0.5f, 1e-4f); // halfway through a 1 s life
    EXPECT_FALSE(p->isEmitting());
    p->Play();
    Steps(e, 1);
    // The 20 older particles are about half a second into their 1 s lives, and the new burst adds
    // its full 50 under the raised cap of 100.
    EXPECT_EQ(p->particleCount(), 70);

    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->particleCount(), 70); // they finish their lives
    p->Clear();
    EXPECT_TRUE(p->isStopped());

    // World-space particles stay where they were born when the emitter moves.
    p->simulationSpace = ParticleSimulationSpace::World;
    // Without speed a particle stays at its birth point, so any shift in x could come only from
    // the emitter's move back to 0.
    p->startSpeed = 0;
    p->transform().SetPosition({5, 0, 0});
    p->Play();
    Steps(e, 1);
    p->transform().SetPosition({0, 0, 0});
    Steps(e, 1);
    EXPECT_NEAR(p->particles()[0].position.x, 5, 1.01f); // within the cone's radius of 1
}

TEST(ParticleSystemTest, LoopingRateEmitsPerSecondAndChildrenFollowPlay) {
    Engine e;
    SceneObject* o = e.CreateObject("Sparks");
    auto* p = o->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->rateOverTime = 30;
    p->startLifetime = 10;
    auto* child = e.CreateObject("Embers", o)->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    p->Play();
    EXPECT_TRUE(child->isPlaying());
    Steps(e, 60);
    // One second at 30 per second; the 10 s lifetime means none has died yet. The margin of 1
    // allows for rounding at the frame boundaries.
    EXPECT_NEAR(p->particleCount(), 30, 1);
    Steps(e, 300); // several 5 s cycles later, still playing
    // Asks about emitting, not playing: the long-lived particles would keep the system playing
    // even if it had stopped looping.
    EXPECT_TRUE(p->isEmitting());
}

TEST(TrailRendererTest, KeepsRecentPositionsForItsTime) {
    Engine e;
    SceneObject* hand = e.CreateObject("RightHand");
    auto* trail = e.CreateObject("Trail", hand)->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        hand->transform().SetPosition({i * 0.05f, 0, 0}); // a point every other frame
        e.Step(kStep);
    }
    // Points are laid at x = 0, 0.1, 0.2, 0.3 and 0.4, and ten frames are too short for one to
    // expire. Index 0 is the oldest, so index 1 is at 0.1.
    EXPECT_EQ(trail->positionCount(), 5);
    EXPECT_EQ(trail->GetPosition(1), (Vector3{0.1f, 0, 0}));
    EXPECT_FLOAT_EQ(trail->WidthAt(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(trail->ColorAt(0.5f).a, 0);
    trail->emitting = false;
    Steps(e, 30); // the newest point was laid 0.5 s ago: all gone
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Steps(e, 1);
    // The hand has not moved, yet a point appears: an empty trail takes its first point without
    // regard to the minimum distance.
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

// The untagged camera stays enabled throughout, which shows that main() gives null rather than
// falling back to it when the tagged one is switched off.
TEST(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    Engine e;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* other = e.CreateObject("Minimap")->AddComponent<Camera>();
    SceneObject* mainObj = e.CreateObject("Main Camera");
    mainObj->tag = "MainCamera";
    auto* cam = mainObj->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    (void)other;
    EXPECT_EQ(Camera::main(), cam);
}

TEST(CameraTest, ScreenPointsAndRays) {
    Engine e;
    e.device.screenWidth = 200;
    e.device.screenHeight = 100;
    auto* cam = e.CreateObject("Cam")->AddComponent<Camera>();
    cam->fieldOfView = 90; // tan 45° = 1: at distance d the screen spans ±d high, ±2d wide
    cam->transform().SetPosition({0, 1, 0});
    EXPECT_EQ(cam->WorldToScreenPoint({0, 1, 5}), (Vector3{100, 50, 5}));
    // At depth 5 the view reaches 5 up and 10 to the right of the camera at height 1, so this
    // point lands exactly on the top right corner. The z of the result is the depth.
    EXPECT_EQ(cam->WorldToScreenPoint({10, 6, 5}), (Vector3{200, 100, 5}));
    // The reverse at depth 2: the bottom left corner is 4 to the left and 2 below the camera,
    // hence y = 1 - 2 = -1.
    EXPECT_EQ(cam->ScreenToWorldPoint({0, 0, 2}), (Vector3{-4, -1, 2}));
    cam->transform().SetRotation(Quaternion::Euler(0, 90, 0)); // looking along +x
    Ray r = cam->ScreenPointToRay({100, 50});
    EXPECT_EQ(r.direction, Vector3::right());
    // The ray begins 0.3 in front of the camera along its view, not at the camera's own position.
    EXPECT_EQ(r.origin, (Vector3{0.3f, 1, 0}));
}

TEST(RenderSettingsTest, EachSceneHasItsOwnSky) {
    Engine e;
    e.SetBuildList({{"Menu",
                     [](Scene& s) {
                         RenderSettings::For(s).skybox = RenderSettings::GradientSky(
                             "Dusk", {0, 0, 1, 1}, {1, 0.5f, 0, 1}, {0.2f, 0.2f, 0.2f, 1});
                     }},
                    {"Arena", [](Scene& s) { RenderSettings::For(s).fog = true; }}});
    e.LoadScene("Menu");
    e.Step(kStep);
    ASSERT_TRUE(RenderSettings::Active().skybox);
    EXPECT_EQ(RenderSettings::Active().skybox->shader, "Skybox/Gradient");
    EXPECT_EQ(RenderSettings::Active().skybox->GetColor("_HorizonColor"), (Color{1, 0.5f, 0, 1}));
    // A weak pointer, because a shared one held here would itself keep the sky alive and the
    // expiry check at the end could not pass.
    std::weak_ptr<Material> menuSky = RenderSettings::Active().skybox;
    e.LoadScene("Arena");
    e.Step(kStep);
    // Arena sets only fog, so a sky here would have leaked over from the menu.
    EXPECT_FALSE(RenderSettings::Active().skybox);
    EXPECT_TRUE(RenderSettings::Active().fog);
    // The unloaded menu's settings went with it: a long run does not keep every level's sky.
    EXPECT_TRUE(menuSky.expired());
}
