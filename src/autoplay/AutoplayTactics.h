#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <optional>

namespace rumbo {
class EnemyManager;
class EnemyScript;
} // namespace rumbo

namespace rumbo {

// The reading of the fight that the autoplay bot acts on: where to push the stick to walk a
// given way, which enemy to go for, how long before a warned enemy's blow arrives. Pure reads of
// the game's public state; nothing here changes the game or draws a random number.
struct AutoplayTactics {
    // Seconds of warning an enemy shows before it runs in, and the distance at which its run
    // ends in a punch (the enemy's own rules, seen from outside).
    static constexpr float kWarningTime = 0.2f;
    static constexpr float kStrikeDistance = 2.0f;

    // The camera axis as the movement reads it: height removed, unit length, zero when the
    // camera looks straight along the vertical.
    static engine::Vector3 Flatten(engine::Vector3 axis);

    // The stick deflection (x right, y forward, length 1, zero for no direction) that makes the
    // player walk along `worldDirection` when the movement maps the stick through these camera
    // axes (forward × y + right × x, both flattened). Solved exactly, so a camera that is rolled
    // or whose axes are not square still walks the player the intended way.
    static engine::Vector2 StickFor(engine::Vector3 worldDirection, engine::Vector3 cameraForward,
                                    engine::Vector3 cameraRight);

    // Turns a stick deflection by `degrees` (positive: clockwise on the screen, towards +x).
    static engine::Vector2 Rotate(engine::Vector2 stick, float degrees);

    // Whether the player's attacks can still go to this enemy: on an active object with its
    // component running (a knocked-out or stopped enemy is switched off) and health left.
    static bool CanBeHit(const rumbo::EnemyScript* enemy);

    // The enemy to go for from `from`: the nearest one that can be hit (distance on the ground).
    // `current` is kept unless another is closer by more than `keepMargin` units, so the player
    // does not turn back and forth between two enemies at about the same distance. None when
    // no enemy is left.
    static rumbo::EnemyScript* ChooseTarget(rumbo::EnemyManager& group, engine::Vector3 from,
                                            const rumbo::EnemyScript* current, float keepMargin);

    // Distance on the ground, the way a player judges reach.
    static float GroundDistance(engine::Vector3 a, engine::Vector3 b);

    // For an enemy that is preparing an attack: seconds until it is close enough to punch
    // (0 once it is there). `warnedFor` is how long its warning has been showing, so the rest of
    // the warning counts before the run. Nothing when it is not preparing an attack.
    static std::optional<float> TimeToArrival(const rumbo::EnemyScript& enemy, engine::Vector3 player,
                                              float warnedFor);
};

} // namespace rumbo
