#pragma once
// One CharacterController::Move: collide and slide in three passes, as character controllers
// commonly do it (lift by the step height, move sideways, come back down and land). Internal.
//
// Costs are kept to what the move can reach: one broadphase query of the static tree and one
// grid query for the whole move, then closed-form tests against neighbouring capsules and
// Bullet convex casts only against static shapes whose bounds the pass touches.
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

class CharacterMotion {
public:
    CharacterMotion(PhysicsWorld::Impl& world, CharacterController& c);
    CollisionFlags Run(Vector3 motion);

    // Gap left between the skin and what it touched, so the next sweep does not start in contact (m).
    static constexpr float kContactOffset = 0.001f;
    // How far below the feet ground still counts as touched when nothing else asks to go down (m).
    static constexpr float kGroundProbe = 0.005f;

private:
    struct Contact {
        float t = 2;
        Vector3 normal;
        Vector3 point;
        int staticId = -1;
        physics::StaticHit staticHit;
    };
    bool Sweep(Vector3 from, Vector3 delta, Contact& hit) const;
    bool IsGround(const Contact& k) const;
    Vector3 SideSlide(Vector3 c, Vector3 motion);
    // Down by `distance`; with `snap`, also further down to walkable ground within it.
    Vector3 Descend(Vector3 c, float distance, float snap);
    // The three passes from c: up by `lift` (or the rise), sideways, down again.
    Vector3 Attempt(Vector3 c, Vector3 side, float sideLen, float rise, float fall, float lift, float snap,
                    float step);

    PhysicsWorld::Impl& w_;
    CharacterController& c_;
    physics::MoverShape shape_;
    float skinRadius_ = 0; // the capsule's radius grown by its skin
    float cosSlope_ = 0;
    Vector3 lo_, hi_; // bounds of everything this move can reach
    CollisionFlags flags_ = CollisionFlags::None;
    bool grounded_ = false;
    bool touchedSteep_ = false; // the way down met something too steep or too high to stand on
    float groundCeiling_ = 0;   // contacts above this height are not ground
};

} // namespace engine
