#pragma once
// One move of an upright capsule: collide and slide in three passes, as character controllers
// commonly do it (lift by the step height, move sideways, come back down and land). It knows
// nothing of the world but what its CollisionQuery answers, and changes nothing but its result:
// the caller places the capsule where the result says.
//
// Costs stay with what the move can reach: reach() bounds everything the three passes can touch,
// so a world can gather its candidates once for the whole move before Run sweeps among them.
#include "engine/physics/CharacterController.h"
#include "engine/physics/CollisionQuery.h"

namespace engine {

class CharacterMotion {
public:
    // What is asked of one move. The settings are CharacterController's fields as set (m and
    // degrees), made sane here: non-finite or negative values fall back as documented there.
    struct Request {
        physics::Capsule capsule; // where the capsule is now, its radius and half segment
        Vector3 motion;           // m, world axes
        float skinWidth = 0.08f;
        float stepOffset = 0.3f;
        float slopeLimit = 45.0f;
        bool grounded = false; // whether the previous move ended on walkable ground
    };
    struct Result {
        Vector3 center; // where the capsule's centre ends
        bool grounded = false;
        CollisionFlags flags = CollisionFlags::None;
    };

    explicit CharacterMotion(const Request& r);

    // Bounds of everything the move can touch (m, world axes).
    Vector3 reachLow() const { return lo_; }
    Vector3 reachHigh() const { return hi_; }

    Result Run(const physics::CollisionQuery& query);

    // Gap left between the skin and what it touched, so the next sweep does not start in contact (m).
    static constexpr float kContactOffset = 0.001f;
    // How far below the feet ground still counts as touched when nothing else asks to go down (m).
    static constexpr float kGroundProbe = 0.005f;

private:
    bool Sweep(Vector3 from, Vector3 delta, physics::SweepHit& hit) const;
    bool IsGround(const physics::SweepHit& k) const;
    Vector3 SideSlide(Vector3 c, Vector3 motion);
    // Down by `distance`; with `snap`, also further down to walkable ground within it.
    Vector3 Descend(Vector3 c, float distance, float snap);
    // The three passes from c: up by `lift` (or the rise), sideways, down again.
    Vector3 Attempt(Vector3 c, Vector3 side, float sideLen, float rise, float fall, float lift, float snap,
                    float step);

    const physics::CollisionQuery* query_ = nullptr;
    physics::Capsule shape_;
    bool wasGrounded_ = false;
    Vector3 side_;
    float sideLen_ = 0, rise_ = 0, fall_ = 0;
    float step_ = 0;  // the step offset as made sane
    float climb_ = 0; // what a walking move may rise and snap down by
    bool walking_ = false;
    float skinRadius_ = 0; // the capsule's radius grown by its skin
    float cosSlope_ = 0;
    Vector3 lo_, hi_; // bounds of everything this move can reach
    CollisionFlags flags_ = CollisionFlags::None;
    bool grounded_ = false;
    bool touchedSteep_ = false; // the way down met something too steep or too high to stand on
    float groundCeiling_ = 0;   // contacts above this height are not ground
};

} // namespace engine
