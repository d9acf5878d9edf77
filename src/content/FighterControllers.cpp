/*
 * Builds the state machines that animate the player and the enemies from the shared fighter clips.
 * Each builder declares its parameters, then its states, then the transitions that join them by
 * name, and keeps the result in a function-local static, so the first call does the work and later
 * calls return the same const controller. One-shot actions start from any state on a trigger and
 * fade back to "Locomotion" near their end; the two death states get no such return.
 */
#include "content/FighterControllers.h"

#include "content/FighterClips.h"
#include "engine/animation/AnimatorController.h"

namespace rumbo::content {

using engine::AnimatorController;

namespace {

constexpr float kAttackFade = 0.06f; // s into an attack: the blow must start at once
constexpr float kReturnFade = 0.15f; // s back to locomotion
// Below 1 so that the return fade overlaps the clip's tail: a 0.5 s clip starts to hand back at
// 0.45 s and is fully gone 0.15 s later.
constexpr float kReturnAt = 0.9f;    // normalized time an action hands back to locomotion

} // namespace

std::shared_ptr<const AnimatorController> FighterControllers::Player() {
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto a = std::make_shared<AnimatorController>("Player");
        a->AddFloat("InputMagnitude");
        // Each name is trigger and state at once, so a new attack needs an entry here, a state of
        // the same name and a place in the return list below.
        const char* attacks[] = {"AirKick", "AirKick2", "AirPunch", "AirKick3", "GroundPunch"};
        for (const char* t : attacks)
            a->AddTrigger(t);
        for (const char* t : {"Dodge", "Hit", "normal", "happy", "angry", "dead"})
            a->AddTrigger(t);

        // The input is a squared length: a stick pushed half way gives 0.25, just past the walk
        // threshold of 0.2, and a full push gives 1, beyond the run threshold of 0.8.
        a->AddBlendTree("Locomotion", "InputMagnitude",
                        {{FighterClips::Idle(), 0},
                         {FighterClips::Walk(), kWalkThreshold},
                         {FighterClips::Run(), kRunThreshold}});
        a->AddState("AirKick", FighterClips::AirKick());
        a->AddState("AirKick2", FighterClips::AirKick2());
        a->AddState("AirPunch", FighterClips::AirPunch());
        a->AddState("AirKick3", FighterClips::AirKick3());
        a->AddState("GroundPunch", FighterClips::GroundPunch());
        a->AddState("Dodge", FighterClips::Dodge());
        a->AddState("Hit", FighterClips::Hit());
        a->AddState("Player Dead", FighterClips::PlayerDead());
        a->AddState("Happy Idle", FighterClips::HappyIdle());
        a->AddState("Angry Idle", FighterClips::AngryIdle());
        a->AddState("Dead Idle", FighterClips::DeadIdle());
        a->SetDefaultState("Locomotion");

        // Any state, so that a chained attack interrupts the one before it at once, even mid-fade.
        // Triggers taken this way never linger to fire later by surprise.
        for (const char* t : attacks)
            a->AddAnyStateTransition(t).If(t).Duration(kAttackFade);
        a->AddAnyStateTransition("Dodge").If("Dodge").Duration(0.05f);
        a->AddAnyStateTransition("Hit").If("Hit").Duration(0.05f);
        for (const char* s : {"AirKick", "AirKick2", "AirPunch", "AirKick3", "GroundPunch", "Dodge", "Hit"})
            a->AddTransition(s, "Locomotion").ExitTime(kReturnAt).Duration(kReturnFade);

        // Expression idles (the development keys 1 to 4); walking off leaves them.
        a->AddAnyStateTransition("Locomotion").If("normal").Duration(0.25f);
        a->AddAnyStateTransition("Happy Idle").If("happy").Duration(0.25f);
        a->AddAnyStateTransition("Angry Idle").If("angry").Duration(0.25f);
        a->AddAnyStateTransition("Dead Idle").If("dead").Duration(0.25f);
        // 0.05 is a squared length too, so the stick must pass about 0.22 of its travel before the
        // pose ends.
        for (const char* s : {"Happy Idle", "Angry Idle", "Dead Idle"})
            a->AddTransition(s, "Locomotion").Greater("InputMagnitude", 0.05f).Duration(0.2f);
        return a;
    }();
    return c;
}

std::shared_ptr<const AnimatorController> FighterControllers::Enemy() {
    static const std::shared_ptr<const AnimatorController> c = [] {
        auto a = std::make_shared<AnimatorController>("Enemy");
        a->AddFloat("InputMagnitude");
        a->AddFloat("StrafeDirection");
        a->AddBool("Strafe");
        for (const char* t : {"AirPunch", "Hit", "Death"})
            a->AddTrigger(t);

        // The sign carries the direction: -0.2 lies half way between backing away and standing,
        // 0.8 half way between standing and running.
        a->AddBlendTree(
            "Locomotion", "InputMagnitude",
            {{FighterClips::WalkBack(), -0.4f}, {FighterClips::Idle(), 0}, {FighterClips::Run(), 1.6f}});
        a->AddBlendTree(
            "Strafe", "StrafeDirection",
            {{FighterClips::StrafeLeft(), -1}, {FighterClips::Idle(), 0}, {FighterClips::StrafeRight(), 1}});
        a->AddState("AirPunch", FighterClips::EnemyPunch());
        a->AddState("Hit", FighterClips::Hit());
        a->AddState("Death", FighterClips::Death());
        a->SetDefaultState("Locomotion");

        a->AddTransition("Locomotion", "Strafe").If("Strafe").Duration(0.2f);
        a->AddTransition("Strafe", "Locomotion").IfNot("Strafe").Duration(0.2f);
        a->AddAnyStateTransition("AirPunch").If("AirPunch").Duration(0.05f);
        a->AddAnyStateTransition("Hit").If("Hit").Duration(0.05f);
        // A repeated trigger must not restart the fall of an enemy that is already down.
        a->AddAnyStateTransition("Death").If("Death").Duration(0.08f).CanTransitionToSelf(false);
        a->AddTransition("AirPunch", "Locomotion").ExitTime(kReturnAt).Duration(kReturnFade);
        a->AddTransition("Hit", "Locomotion").ExitTime(kReturnAt).Duration(kReturnFade);
        return a;
    }();
    return c;
}

} // namespace rumbo::content
