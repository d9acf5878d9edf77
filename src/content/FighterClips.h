#pragma once
#include <memory>

namespace engine {
class AnimationClip;
}

namespace rumbo::content {

// The fighter rig's clips: keyed poses of named bones, made once per process and shared by every
// animator. Player attack clips call SetTrailParent with their striking limb at their start and
// HitEvent at their impact; the enemy punch calls HitEvent.
struct FighterClips {
    // Impact times (s from the clip's start). A chained attack dashes for 0.65 s and blocks the next
    // press for the attack cooldown; each impact lands inside both, when the dash has covered about
    // nine tenths of the way.
    static constexpr float kAirKickImpact = 0.42f;
    static constexpr float kAirKick2Impact = 0.44f;
    static constexpr float kAirPunchImpact = 0.40f;
    static constexpr float kAirKick3Impact = 0.46f;
    static constexpr float kGroundPunchImpact = 0.16f;
    // The enemy's punch lands 0.3 s into its 0.5 s lunge.
    static constexpr float kEnemyPunchImpact = 0.30f;

    using Clip = std::shared_ptr<const engine::AnimationClip>;
    // Locomotion
    static Clip Idle(); // guard stance, breathing
    static Clip Walk();
    static Clip Run();
    static Clip WalkBack();   // the enemy backing away
    static Clip StrafeLeft(); // the enemy circling
    static Clip StrafeRight();
    // Player attacks, by trigger
    static Clip AirKick();     // leaping front kick, right foot
    static Clip AirKick2();    // spinning roundhouse, left foot
    static Clip AirPunch();    // leaping superman punch, right fist
    static Clip AirKick3();    // jumping axe kick, right foot
    static Clip GroundPunch(); // jab on the spot, left fist
    // Defence and damage
    static Clip Dodge();
    static Clip Hit();
    static Clip PlayerDead(); // to the knees, then face down
    static Clip Death();      // an enemy knocked flat on its back
    // Expression idles
    static Clip HappyIdle();
    static Clip AngryIdle();
    static Clip DeadIdle();
    // The enemy's punch ("AirPunch" state of the enemy controller)
    static Clip EnemyPunch();
};

} // namespace rumbo::content
