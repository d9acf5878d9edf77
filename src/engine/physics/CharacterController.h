#pragma once
// Physics units: metres, seconds, degrees.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

#include <cstdint>

namespace engine {

// Which sides the last move touched something on.
enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline bool HasFlag(CollisionFlags set, CollisionFlags f) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(f)) != 0;
}

// The capsule that walks a character: no forces, no momentum; it goes where it is told unless
// something is in the way, sliding along walls and other characters, climbing steps up to
// `stepOffset` and walkable slopes, and sliding down slopes steeper than `slopeLimit`.
//
// The capsule stays upright whatever the object's rotation. It keeps `skinWidth` of clearance
// from everything it touches, so a character resting on a floor has its capsule bottom that far
// above it (put `center` a skin higher if the feet must touch).
//
// The component's enabled flag is its collision switch: while disabled (or on an inactive object)
// Move does nothing, nothing collides with it and no sweep sees it. Writing the object's position
// directly (a tween does) places the capsule there for the next move or sweep. Changed fields take
// effect at the capsule's next move, or for others at the next frame (PhysicsWorld::SyncTransforms
// for at once).
class CharacterController : public Collider {
    RUMBO_COMPONENT(CharacterController, Collider)
public:
    float radius = 0.5f;      // m, before the object's x/z scale
    float height = 2.0f;      // m end to end, hemispheres included, before the object's y scale
    Vector3 center{0, 0, 0};  // m from the object's position to the capsule's middle, scaled
    float skinWidth = 0.08f;  // m of clearance kept from other colliders
    float stepOffset = 0.3f;  // m: the highest ledge climbed without jumping
    float slopeLimit = 45.0f; // degrees from level: steeper ground is slid down, not stood on

    // Moves by `motion` (m, world axes) with collisions. Sets isGrounded, velocity and the flags
    // from what this move did.
    CollisionFlags Move(Vector3 motion);

    // Whether the last move ended standing on walkable ground (or landed on it).
    bool isGrounded() const { return grounded_; }
    // Displacement actually made by the last move, over that frame's scaled delta time (m/s);
    // zero when no time passed.
    Vector3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // What the world last saw of the transform, to notice a position written from outside.
    Vector3 seenPivot_;
    Vector3 seenScale_{1, 1, 1};
    bool grounded_ = false;
    Vector3 velocity_;
    CollisionFlags flags_ = CollisionFlags::None;
    bool warnedDisabled_ = false;
    bool warnedBadShape_ = false;
};

} // namespace engine
