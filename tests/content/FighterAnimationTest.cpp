/*
 * Checks the fighters' animation data without running a scene. The first test asks the player's
 * and the enemy's controllers for the parameters and states the game looks up by name, and the
 * second compares the times and arguments of the events in the attack clips with the fight's
 * timing.
 */
#include "content/FightTuning.h"
#include "content/FighterClips.h"
#include "content/FighterControllers.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rumbo::contenttest {
namespace {

using content::FighterClips;
using content::FighterControllers;
using engine::AnimatorController;
using engine::AnimatorParameterType;

// FindParameter gives a negative index for an unknown name. The ASSERT then leaves this helper
// before the index is used, and the caller goes on to its next name.
void ExpectParameter(const AnimatorController& c, const char* name, AnimatorParameterType type) {
    const int i = c.FindParameter(name);
    ASSERT_GE(i, 0) << c.name() << " lacks " << name;
    EXPECT_EQ(c.parameters()[i].type, type) << c.name() << " " << name;
}

TEST(FighterAnimation, ControllersOfferEveryNameTheGameUses) {
    const auto player = FighterControllers::Player();
    ExpectParameter(*player, "InputMagnitude", AnimatorParameterType::Float);
    for (const char* t : {"AirKick", "AirKick2", "AirPunch", "AirKick3", "GroundPunch", "Dodge", "Hit",
                          "normal", "happy", "angry", "dead"})
        ExpectParameter(*player, t, AnimatorParameterType::Trigger);
    EXPECT_GE(player->FindState("Player Dead"), 0);

    const auto enemy = FighterControllers::Enemy();
    ExpectParameter(*enemy, "InputMagnitude", AnimatorParameterType::Float);
    ExpectParameter(*enemy, "StrafeDirection", AnimatorParameterType::Float);
    ExpectParameter(*enemy, "Strafe", AnimatorParameterType::Bool);
    for (const char* t : {"AirPunch", "Hit", "Death"})
        ExpectParameter(*enemy, t, AnimatorParameterType::Trigger);

    for (const auto& c : {player, enemy})
        for (const auto& t : c->transitions())
            EXPECT_TRUE(t.valid) << c->name() << " has a transition that never fires";
}

struct AttackCase {
    FighterClips::Clip clip;
    int limb; // the trail code of the striking limb
};

// Returns the first event of that name. An empty result keeps a missing event apart from one
// placed at time 0.
std::optional<float> EventTime(const engine::AnimationClip& c, const std::string& name) {
    for (const auto& e : c.events())
        if (e.functionName == name) return e.time;
    return std::nullopt;
}

// A chained attack dashes for 0.65 s and blocks the next press for the attack cooldown: its blow
// must land inside both, or quick presses would cut every attack off before it hits.
TEST(FighterAnimation, EveryAttackLandsInsideItsDashAndCooldownWithItsLimb) {
    // Each code from 0 to 4 appears once, so two attacks with their limbs swapped both fail.
    const AttackCase attacks[] = {{FighterClips::AirKick(), 2},
                                  {FighterClips::AirKick2(), 4},
                                  {FighterClips::AirPunch(), 0},
                                  {FighterClips::AirKick3(), 3},
                                  {FighterClips::GroundPunch(), 1}};
    for (const auto& a : attacks) {
        SCOPED_TRACE(a.clip->name);
        auto hit = EventTime(*a.clip, "HitEvent");
        ASSERT_TRUE(hit);
        EXPECT_LT(*hit, content::FightTuning::kAttackCooldown);
        EXPECT_LT(*hit, 0.65f);
        // An event placed at or past the clip's end might not be reached in playback.
        EXPECT_LT(*hit, a.clip->length);
        // Without this flag a clip with no SetTrailParent event would pass, as the loop would have
        // nothing to check.
        bool trail = false;
        for (const auto& e : a.clip->events())
            if (e.functionName == "SetTrailParent") {
                trail = true;
                EXPECT_EQ(e.intParameter, a.limb);
                // The trail must be on the striking limb by the time the blow lands.
                EXPECT_LE(e.time, *hit);
            }
        EXPECT_TRUE(trail);
    }
    // The enemy's punch speaks only to the enemy.
    const auto punch = FighterClips::EnemyPunch();
    // A single event leaves no room for a SetTrailParent, which the player's attacks carry.
    ASSERT_EQ(punch->events().size(), 1u);
    EXPECT_EQ(punch->events()[0].functionName, "HitEvent");
}

} // namespace
} // namespace rumbo::contenttest
