/*
 * Shows each landed blow with a flash, an optional shake and a short freeze of both fighters.
 * OnBlow does it all when combat reports a hit, and must run before the enemy's health drops,
 * because BlowStrength reads the state before the blow.
 */
#include "feedback/HitFeedback.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PoseHold.h"

#include <cassert>

namespace rumbo::feedback {

using engine::Vector3;

void HitFeedback::Bind() {
    if (bound_) return;
    bound_ = true;
    assert(combat && shake && impact);
    combat->OnHit.AddListener(this, [this](EnemyScript* e) { OnBlow(e); });
}

Vector3 HitFeedback::ContactPoint(const EnemyScript& enemy) const {
    const engine::Transform& t = enemy.transform();
    const float scale = t.lossyScale().y;
    Vector3 toPlayer = combat->transform().position() - t.position();
    toPlayer.y = 0;
    toPlayer = toPlayer.normalized();
    // Both offsets grow with the enemy: at scale 2 the point is 2.5 units up and 0.8 towards the
    // player. The pull to the camera below is not scaled.
    Vector3 point =
        t.position() + Vector3::up() * (kContactHeight * scale) + toPlayer * (kContactReach * scale);
    if (const engine::Camera* cam = engine::Camera::main())
        point += (cam->transform().position() - point).normalized() * kTowardsCamera;
    return point;
}

float HitFeedback::BlowStrength(const EnemyScript& enemy) const {
    // Health of 1 means this blow knocks the enemy out. That enemy is still among the living, so a
    // count of 1 makes it the last. Without a manager it passes for a plain knock-out.
    if (enemy.health > 1) return kBlowShake;
    EnemyManager* director = combat->enemyManager.get();
    return director && director->AliveEnemyCount() == 1 ? kFinalBlowShake : kKnockOutShake;
}

void HitFeedback::OnBlow(EnemyScript* enemy) {
    if (!enemy) return;
    impact->transform().SetPosition(ContactPoint(*enemy));
    impact->Clear();
    impact->Play();
    if (cameraShake) shake->GenerateImpulse(shake->defaultVelocity * BlowStrength(*enemy));
    auto& hold = engine::Engine::Current().GetService<engine::PoseHold>();
    hold.Hold(enemy->sceneObject(), kHitStopSeconds);
    hold.Hold(combat->sceneObject(), kHitStopSeconds);
}

} // namespace rumbo::feedback
