#include "engine/camera/CameraRig.h"
#include "engine/Engine.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "TestNames.h"
#include "support/Frames.h"
#include <cmath>

using namespace engine;

namespace {
constexpr double kStep = 1.0 / 60.0;
void Steps(Engine& e, int n) {
    testsupport::FrameDriver(e).Step(n);
}

struct Rig {
    Engine e;
    Camera* camera;
    CameraBrain* brain;
    Rig() {
        SceneObject* o = e.CreateObject("Main Camera");
        o->tag = "MainCamera";
        camera = o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
    }
    VirtualCamera* Fixed(const char* name, Vector3 at, int priority, bool active = true) {
        SceneObject* o = e.CreateObject(name);
        o->transform().SetPosition(at);
        o->SetActive(active);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Vector3 at() const { return camera->transform().position(); }
};
} // namespace

TEST(OrbitCameraTest, RidesBehindTheCameraRootAlongItsRotation) {
    Rig r;
    SceneObject* root = r.e.CreateObject("CameraRoot");
    root->transform().SetPosition({0, 1, 0});
    auto* orbit = r.e.CreateObject("GameplayCamera")->AddComponent<OrbitCamera>();
    orbit->follow = root;
    orbit->damping = Vector3::zero();
    // Defaults: right shoulder (0.5, -0.4, 0), arm 0.4, distance 2.
    r.e.Step(kStep);
    EXPECT_EQ(r.at(), (Vector3{0.5f, 1, -2}));
    EXPECT_EQ(r.camera->transform().forward(), Vector3::forward());

    // A yaw of 90 swings the rig round: forward is +x, right is −z (what movement reads).
    root->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    r.e.Step(kStep);
    EXPECT_EQ(r.at(), (Vector3{-2, 1, -0.5f}));
    EXPECT_EQ(Camera::main()->transform().forward(), Vector3::right());
    EXPECT_EQ(Camera::main()->transform().right(), Vector3::back());

    // A pitch of 90 (looking straight down) raises the camera above the root.
    root->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    r.e.Step(kStep);
    // Shoulder (0.5, 0.6, 0) by the heading (no yaw); the pitched arm carries up onto +z, so the
    // hand is at (0.5, 0.6, 0.4); forward is down, so 2 units back is 2 up.
    EXPECT_EQ(r.at(), (Vector3{0.5f, 2.6f, 0.4f}));
    EXPECT_EQ(r.camera->transform().forward(), Vector3::down());
}

// An upright screen keeps the view across: a wider view up to the cap, then a pull back that
// shows the same width at the root. A wide screen is left as set.
TEST(OrbitCameraTest, AnUprightScreenWidensThenPullsBackToKeepTheViewAcross) {
    Rig r;
    SceneObject* root = r.e.CreateObject("CameraRoot");
    auto* orbit = r.e.CreateObject("GameplayCamera")->AddComponent<OrbitCamera>();
    orbit->follow = root;
    orbit->damping = Vector3::zero();
    orbit->shoulderOffset = Vector3::zero();
    orbit->verticalArmLength = 0;
    orbit->fieldOfView = 55;
    orbit->cameraDistance = 6.5f;
    orbit->minHorizontalFieldOfView = 70;
    orbit->maxFieldOfView = 75;
    const auto across = [](float fov, float aspect, float distance) {
        return 2 * distance * std::tan(fov * 3.14159265f / 360) * aspect;
    };
    const float wanted = 2 * 6.5f * std::tan(35 * 3.14159265f / 180);
    struct Case {
        int w, h;
        float fov, distance; // expected; 0 distance: pulled back, checked by the width
    } cases[] = {{1280, 720, 55, 6.5f},
                 {2532, 1170, 55, 6.5f},
                 {1024, 768, 0, 6.5f},
                 {1170, 2532, 75, 0},
                 {720, 1280, 75, 0}};
    for (const Case& c : cases) {
        r.e.device.screenWidth = c.w;
        r.e.device.screenHeight = c.h;
        r.e.Step(kStep);
        const float aspect = float(c.w) / float(c.h);
        const float fov = r.camera->fieldOfView;
        const float distance = -r.at().z;
        if (c.fov > 0)
            EXPECT_NEAR(fov, c.fov, 1e-3f) << c.w << "x" << c.h;
        else
            EXPECT_NEAR(2 * std::atan(std::tan(fov * 3.14159265f / 360) * aspect) * 180 / 3.14159265f, 70,
                        1e-2f)
                << c.w << "x" << c.h << ": widened just enough";
        if (c.distance > 0)
            EXPECT_NEAR(distance, c.distance, 1e-3f) << c.w << "x" << c.h;
        else
            EXPECT_GT(distance, 6.5f) << c.w << "x" << c.h;
        EXPECT_GE(across(fov, aspect, distance), wanted - 1e-3f) << c.w << "x" << c.h;
    }
}

TEST(OrbitCameraTest, DampingMakesUpTheMoveExponentially) {
    Rig r;
    SceneObject* root = r.e.CreateObject("CameraRoot");
    auto* orbit = r.e.CreateObject("GameplayCamera")->AddComponent<OrbitCamera>();
    orbit->follow = root;
    orbit->shoulderOffset = Vector3::zero();
    orbit->verticalArmLength = 0;
    orbit->cameraDistance = 0;
    orbit->damping = {0, 0, 0.3f};
    r.e.Step(kStep); // first frame snaps
    root->transform().SetPosition({1, 0, 1});
    r.e.Step(kStep);
    // x undamped; z: 1 − exp(ln 0.01 × (1/60) / 0.3) = 1 − e^(−0.255843) = 0.225736.
    EXPECT_NEAR(r.at().x, 1, 1e-6f);
    EXPECT_NEAR(r.at().z, 0.225736f, 1e-5f);
    // Paused: damping waits.
    r.e.SetTimeScale(0);
    r.e.Step(kStep);
    EXPECT_NEAR(r.at().z, 0.225736f, 1e-5f);
    r.e.SetTimeScale(1);
    Steps(r.e, 17); // 0.3 s after the move, 99% made up
    EXPECT_NEAR(r.at().z, 0.99f, 1e-3f);
}

namespace {
class CameraBlendTiming : public ::testing::TestWithParam<float> {};
} // namespace

// The blend runs on real time: the same at full speed, in slow motion and paused.
TEST_P(CameraBlendTiming, HigherPriorityTakesTheViewWithAHalfSecondEaseInOut) {
    Rig r;
    r.Fixed("GameplayCamera", {0, 0, 0}, 10);
    VirtualCamera* lastHit = r.Fixed("lastHitCamera", {10, 0, 0}, 20, false);
    r.e.Step(kStep);
    EXPECT_EQ(r.at(), Vector3::zero()); // the first view is a cut
    r.e.SetTimeScale(GetParam());

    lastHit->sceneObject()->SetActive(true);
    Steps(r.e, 15); // 0.25 s of 0.5: ease 3u² − 2u³ at u = 0.5 is 0.5
    EXPECT_EQ(r.brain->activeVirtualCamera(), lastHit);
    EXPECT_TRUE(r.brain->isBlending());
    EXPECT_NEAR(r.at().x, 5, 1e-4f);
    Steps(r.e, 5); // u = 2/3: 0.740741
    EXPECT_NEAR(r.at().x, 7.40741f, 1e-3f);
    Steps(r.e, 10);
    EXPECT_FALSE(r.brain->isBlending());
    EXPECT_EQ(r.at(), (Vector3{10, 0, 0}));

    // Deactivating it gives the view back, blending again.
    lastHit->sceneObject()->SetActive(false);
    Steps(r.e, 15);
    EXPECT_NEAR(r.at().x, 5, 1e-4f);
    Steps(r.e, 15);
    EXPECT_EQ(r.at(), Vector3::zero());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, CameraBlendTiming, ::testing::Values(1.0f, 0.5f, 0.0f),
                         testnames::ByNumber{});

TEST(CameraBrainTest, EqualPrioritiesGoToTheLastEnabledAndNoCandidateLeavesTheCamera) {
    Rig r;
    r.brain->defaultBlend.style = CameraBlendStyle::Cut;
    VirtualCamera* a = r.Fixed("A", {1, 0, 0}, 10);
    VirtualCamera* b = r.Fixed("B", {2, 0, 0}, 10);
    r.e.Step(kStep);
    EXPECT_EQ(r.at().x, 2);
    EXPECT_TRUE(b->IsLive());
    a->SetEnabled(false);
    a->SetEnabled(true);
    r.e.Step(kStep);
    EXPECT_EQ(r.at().x, 1);
    a->SetEnabled(false);
    b->SetEnabled(false);
    r.camera->transform().SetPosition({7, 7, 7});
    r.e.Step(kStep);
    EXPECT_EQ(r.at(), (Vector3{7, 7, 7}));
    EXPECT_EQ(r.brain->activeVirtualCamera(), nullptr);
}

TEST(CameraBrainTest, LookAtAimsTheFinalBlowCameraAtTheFocus) {
    Rig r;
    SceneObject* focus = r.e.CreateObject("lastHitFocusObject");
    VirtualCamera* v = r.Fixed("lastHitCamera", {0, 0, 0}, 20);
    v->lookAt = focus;
    v->fieldOfView = 40;
    focus->transform().SetPosition({3, 0, 0});
    r.e.Step(kStep);
    EXPECT_EQ(r.camera->transform().forward(), Vector3::right());
    EXPECT_FLOAT_EQ(r.camera->fieldOfView, 40);
}

TEST(ImpulseSourceTest, ShakeDecaysToZeroAtItsDuration) {
    Rig r;
    r.Fixed("GameplayCamera", {0, 0, 0}, 10);
    auto* impulse = r.e.CreateObject("Player")->AddComponent<ImpulseSource>();
    impulse->amplitudeGain = 3; // the game's minimum: max(distance, 3)
    r.e.Step(kStep);

    impulse->GenerateImpulse(); // default velocity (0, −1, 0), 0.02 units per unit of gain
    r.e.Step(kStep);
    // t = 1/60 into a 0.25 s shake at 15 Hz: −0.06 × (1 − 1/15)² × cos(π/2) = 0.
    EXPECT_NEAR(r.at().y, 0, 1e-6f);
    r.e.Step(kStep);
    // t = 2/60: −0.06 × (13/15)² × cos(π) = +0.045067.
    EXPECT_NEAR(r.at().y, 0.0450667f, 1e-5f);
    float bound = 0.06f;
    for (int f = 3; f < 15; ++f) {
        r.e.Step(kStep);
        float left = 1 - f / 15.0f;
        EXPECT_LE(std::fabs(r.at().y), bound * left * left + 1e-6f) << "frame " << f;
    }
    r.e.Step(kStep); // t = 0.25 s: over
    EXPECT_EQ(r.at(), Vector3::zero());
    EXPECT_EQ(r.e.GetService<CameraRig>().impulseCount(), 0u);
    Steps(r.e, 10);
    EXPECT_EQ(r.at(), Vector3::zero());
}

TEST(ImpulseSourceTest, ShakesAddUpAndImpulseAtIsTheFormula) {
    CameraRig::Impulse i{1.0, {0.1f, 0, 0}, 0.5f, 2};
    EXPECT_EQ(CameraRig::ImpulseAt(i, 1.0), (Vector3{0.1f, 0, 0}));
    // t = 0.25: (1 − 0.5)² × cos(π) = −0.25
    EXPECT_EQ(CameraRig::ImpulseAt(i, 1.25), (Vector3{-0.025f, 0, 0}));
    EXPECT_EQ(CameraRig::ImpulseAt(i, 1.5), Vector3::zero());
    EXPECT_EQ(CameraRig::ImpulseAt(i, 0.5), Vector3::zero()); // not started
    Rig r;
    r.Fixed("GameplayCamera", {0, 0, 0}, 10);
    auto* impulse = r.e.CreateObject("Player")->AddComponent<ImpulseSource>();
    r.e.Step(kStep);
    impulse->GenerateImpulse({1, 0, 0});
    impulse->GenerateImpulse({1, 0, 0});
    EXPECT_EQ(r.e.GetService<CameraRig>().ImpulseOffset(r.e.time.time), (Vector3{0.04f, 0, 0}));
}
