/*
 * Works out the geometry behind the bot's decisions: which enemy to go for, how to hold the stick
 * to walk there, and when a warned attacker will arrive. Nothing is kept between calls, so the
 * caller passes in its current target and the time since the warning. Target choice and stick
 * directions ignore height.
 */
#include "autoplay/AutoplayTactics.h"

#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rumbo {

using engine::Vector2;
using engine::Vector3;

Vector3 AutoplayTactics::Flatten(Vector3 axis) {
    axis.y = 0;
    return axis.normalized();
}

Vector2 AutoplayTactics::StickFor(Vector3 worldDirection, Vector3 cameraForward, Vector3 cameraRight) {
    const Vector3 d = Flatten(worldDirection);
    if (d == Vector3::zero()) return {};
    const Vector3 f = Flatten(cameraForward);
    const Vector3 r = Flatten(cameraRight);
    // d = f * y + r * x on the ground plane: two equations (x and z) in two unknowns.
    const float det = r.x * f.z - f.x * r.z;
    Vector2 stick;
    if (std::fabs(det) > 1e-4f) {
        // Cramer's rule. With the camera facing +z and right at +x, det is 1, and a flattened
        // direction of (0.6, 0.8) in x and z gives the stick (0.6, 0.8).
        stick.x = (d.x * f.z - f.x * d.z) / det;
        stick.y = (r.x * d.z - d.x * r.z) / det;
    } else {
        // One axis lost (a camera looking straight down has no ground forward): the remaining one
        // walks as near to the way as it can.
        stick.x = Vector3::Dot(d, r);
        stick.y = Vector3::Dot(d, f);
    }
    return stick.normalized();
}

Vector2 AutoplayTactics::Rotate(Vector2 stick, float degrees) {
    // The sign is flipped so that positive degrees turn clockwise: (0, 1) rotated by 90 becomes
    // (1, 0).
    const float a = -degrees * engine::Mathf::Deg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {stick.x * c - stick.y * s, stick.x * s + stick.y * c};
}

bool AutoplayTactics::CanBeHit(const rumbo::EnemyScript* enemy) {
    return enemy && enemy->isActiveAndEnabled() && enemy->IsAttackable();
}

float AutoplayTactics::GroundDistance(Vector3 a, Vector3 b) {
    a.y = 0;
    b.y = 0;
    return Vector3::Distance(a, b);
}

rumbo::EnemyScript* AutoplayTactics::ChooseTarget(rumbo::EnemyManager& group, Vector3 from,
                                                  const rumbo::EnemyScript* current, float keepMargin) {
    rumbo::EnemyScript* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    float currentDistance = std::numeric_limits<float>::max();
    rumbo::EnemyScript* kept = nullptr;
    // Roster order breaks ties, so the same scene always gives the same choice.
    for (const rumbo::EnemyStruct& entry : group.allEnemies) {
        rumbo::EnemyScript* e = entry.enemyScript.get();
        // The current target passes the same filter, so once it can't be hit it is never kept.
        if (!entry.enemyAvailability || !CanBeHit(e)) continue;
        const float d = GroundDistance(e->transform().position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
        if (e == current) {
            kept = e;
            currentDistance = d;
        }
    }
    // The margin stops flipping between enemies at similar distances. With a margin of 1.5 and the
    // current one at 5, a rival at 4 changes nothing (5 <= 5.5), but one at 3 takes over (5 >
    // 4.5).
    if (kept && currentDistance <= bestDistance + keepMargin) return kept;
    return best;
}

std::optional<float> AutoplayTactics::TimeToArrival(const rumbo::EnemyScript& enemy, Vector3 player,
                                                    float warnedFor) {
    if (!enemy.IsPreparingAttack()) return std::nullopt;
    const float distance = Vector3::Distance(enemy.transform().position(), player);
    // The floor on speed avoids dividing by zero.
    const float run = std::max(0.0f, distance - kStrikeDistance) / std::max(enemy.attackSpeed, 0.1f);
    if (distance < kStrikeDistance) return 0.0f;
    const bool running = enemy.IsMoving() && enemy.MoveDirection() == rumbo::EnemyScript::kForward;
    if (running) return run;
    // Still standing: what is left of the warning comes before the run, and an overdue warning
    // counts as zero.
    return std::max(0.0f, kWarningTime - warnedFor) + run;
}

} // namespace rumbo
