/*
 * Screens each move before handing it to the physics world, and enters or leaves that world as the
 * component is switched on or off.
 */
#include "engine/physics/CharacterController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/physics/CapsuleMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!world_) {
        // As with any switched-off collider: nothing happens, but a caller that forgot is told once.
        if (!warnedDisabled_)
            Log::Warningf("CharacterController.Move called on {} while its collision is off; ignored",
                          name());
        // Stays set until the next OnEnable, so each disabled spell can warn again.
        warnedDisabled_ = true;
        return CollisionFlags::None;
    }
    if (!physics::IsFinite(motion)) {
        Log::Errorf("CharacterController.Move on {}: motion ({}, {}, {}) is not finite; ignored", name(),
                    motion.x, motion.y, motion.z);
        // Only the return value says None here; the stored flags, grounded state and velocity keep
        // their earlier values.
        return CollisionFlags::None;
    }
    return world_->MoveCharacter(*this, motion);
}

void CharacterController::OnEnable() {
    warnedDisabled_ = false;
    Engine::Current().GetService<PhysicsWorld>().AddCharacter(*this);
}

void CharacterController::OnDisable() {
    if (world_) world_->RemoveCharacter(*this);
    // Otherwise velocity() would go on reporting the last move while disabled.
    velocity_ = Vector3::zero();
}

} // namespace engine
