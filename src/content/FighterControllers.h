#pragma once
#include <memory>

namespace engine {
class AnimatorController;
}

namespace rumbo::content {

// The two state machines of the fight, made once per process and shared by every animator.
struct FighterControllers {
    // The player: "Locomotion" blended by "InputMagnitude"; the attack triggers "AirKick",
    // "AirKick2", "AirPunch", "AirKick3", "GroundPunch"; "Dodge" and "Hit"; the state "Player Dead"
    // (played by name, never left); the expression triggers "normal", "happy", "angry", "dead".
    static std::shared_ptr<const engine::AnimatorController> Player();
    // An enemy: "Locomotion" blended by "InputMagnitude" (backing away -0.4, standing 0, running
    // 1.6), "Strafe" blended by "StrafeDirection" while the bool "Strafe" holds; the triggers
    // "AirPunch", "Hit" and "Death" ("Death" is never left).
    static std::shared_ptr<const engine::AnimatorController> Enemy();

    // Blend thresholds of the player's locomotion (InputMagnitude is the squared stick length).
    static constexpr float kWalkThreshold = 0.2f;
    static constexpr float kRunThreshold = 0.8f;
};

} // namespace rumbo::content
