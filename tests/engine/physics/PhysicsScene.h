#pragma once
// A small level builder for the physics tests: ground, boxes, ramps and characters that walk a
// fixed displacement every frame, on the fixed 1/60 s clock.
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace physics_test {

constexpr double kStep = 1.0 / 60.0;
constexpr float kDt = 1.0f / 60.0f;
// The default capsule: radius 0.5, height 2, skin 0.08. Its skin keeps it radius + skin from walls,
// and a contact leaves a further millimetre, so a capsule that landed on a floor has its pivot
// (the capsule bottom, with centre (0, 1, 0)) at skin + 1 mm above it.
constexpr float kRadius = 0.5f;
constexpr float kSkin = 0.08f;
constexpr float kGap = 0.001f;
constexpr float kReach = kRadius + kSkin; // from the axis to where the skin touches
constexpr float kRest = kSkin + kGap;     // pivot height above a floor it landed on

// Moves its character by `motion` every frame; with gravity it then falls at g while not grounded,
// the way the player's locomotion does (horizontal move first, then the fall).
class Walker : public engine::Component {
    RUMBO_COMPONENT(Walker, engine::Component)
public:
    engine::Vector3 motion;
    bool gravity = false;
    float fallSpeed = 0; // m/s, downwards negative

    std::vector<engine::Vector3> path; // position after each frame
    std::vector<bool> grounded;        // after each frame's last move

    void Update() override {
        auto* cc = GetComponent<engine::CharacterController>();
        cc->Move(motion);
        if (gravity) {
            fallSpeed = cc->isGrounded() ? 0.0f : fallSpeed - 9.81f * kDt;
            cc->Move({0, fallSpeed * kDt, 0});
        }
        path.push_back(transform().position());
        grounded.push_back(cc->isGrounded());
    }
};

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol) << "x";
    EXPECT_NEAR(a.y, b.y, tol) << "y";
    EXPECT_NEAR(a.z, b.z, tol) << "z";
}

enum class RampKind { Mesh, TiltedBox };

class PhysicsScene : public testing::Test {
protected:
    engine::Engine e;

    engine::PhysicsWorld& world() { return e.GetService<engine::PhysicsWorld>(); }
    void Frames(int n) { testsupport::FrameDriver(e).Step(n); }

    engine::PlaneCollider* Ground(float y = 0, int layer = 0) {
        auto* o = e.CreateObject("Ground");
        o->layer = layer;
        o->transform().SetPosition({0, y, 0});
        return o->AddComponent<engine::PlaneCollider>();
    }
    engine::BoxCollider* Box(engine::Vector3 centre, engine::Vector3 size, int layer = 0,
                             engine::Quaternion rotation = engine::Quaternion::identity()) {
        auto* o = e.CreateObject("Box");
        o->layer = layer;
        o->transform().SetPosition(centre);
        o->transform().SetRotation(rotation);
        auto* b = o->AddComponent<engine::BoxCollider>();
        b->SetSize(size);
        return b;
    }
    // A ramp rising along +x at `degrees`, its surface through y = 0 at x = footX, 10 m wide in z,
    // `run` metres long horizontally: two triangles, or a slab tilted about z (swept by Bullet).
    engine::Collider* Ramp(float footX, float degrees, float run = 4, RampKind kind = RampKind::Mesh,
                           float z = 0) {
        const float rad = degrees * 3.14159265f / 180;
        auto* o = e.CreateObject("Ramp");
        if (kind == RampKind::Mesh) {
            const float rise = run * std::tan(rad);
            auto* m = o->AddComponent<engine::MeshCollider>();
            m->SetMesh({{footX, 0, z - 5},
                        {footX, 0, z + 5},
                        {footX + run, rise, z + 5},
                        {footX + run, rise, z - 5}},
                       {0, 1, 2, 0, 2, 3});
            return m;
        }
        engine::Quaternion q = engine::Quaternion::Euler(0, 0, degrees);
        if ((q * engine::Vector3::right()).y < 0) q = engine::Quaternion::Euler(0, 0, -degrees);
        const engine::Vector3 along = q * engine::Vector3::right(), up = q * engine::Vector3::up();
        const float halfLength = run / std::cos(rad) / 2, halfThickness = 0.25f;
        o->transform().SetRotation(q);
        o->transform().SetPosition(engine::Vector3{footX, 0, z} + along * halfLength - up * halfThickness);
        auto* b = o->AddComponent<engine::BoxCollider>();
        b->SetSize({2 * halfLength, 2 * halfThickness, 10});
        return b;
    }
    engine::CharacterController* Character(const std::string& name, engine::Vector3 pivot, int layer = 0) {
        auto* o = e.CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(pivot);
        auto* cc = o->AddComponent<engine::CharacterController>();
        cc->center = {0, 1, 0};
        return cc;
    }
    Walker* Walk(engine::CharacterController* cc, engine::Vector3 perFrame, bool gravity = false) {
        auto* w = cc->sceneObject()->AddComponent<Walker>();
        w->motion = perFrame;
        w->gravity = gravity;
        return w;
    }
    // A character standing on the ground at `x, z`, settled so that its skin rests on it.
    engine::CharacterController* Standing(const std::string& name, float x, float z, int layer = 0) {
        auto* cc = Character(name, {x, 0.2f, z}, layer);
        cc->Move({0, -0.5f, 0});
        return cc;
    }
};

} // namespace physics_test
