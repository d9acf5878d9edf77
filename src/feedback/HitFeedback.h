#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class ImpulseSource;
class ParticleSystem;
} // namespace engine

namespace rumbo {
class CombatScript;
class EnemyScript;
} // namespace rumbo

namespace rumbo::feedback {

// What a landed blow looks like beside the punch effect: a flash at the point of contact, pulled
// towards the camera so neither body hides it; a camera shake that grows with the blow (a
// knock-out, the final blow); and a hit-stop: the striker and the struck are drawn frozen for a
// moment of real time while the game, its clock and its trace run on untouched.
class HitFeedback : public engine::Component {
    RUMBO_COMPONENT(HitFeedback, engine::Component)
public:
    engine::Ref<CombatScript> combat;
    engine::Ref<engine::ImpulseSource> shake;
    engine::Ref<engine::ParticleSystem> impact;
    // Off in the settings: no shake at all.
    bool cameraShake = true;

    static constexpr double kHitStopSeconds = 0.07; // real seconds the pair is drawn still
    static constexpr float kContactHeight = 1.25f;  // units above the enemy's feet
    static constexpr float kContactReach = 0.4f;    // units from the enemy's centre towards the player
    static constexpr float kTowardsCamera = 0.7f;   // units the flash is pulled to the camera
    // Shake strength by blow, times the impulse source's own gain.
    static constexpr float kBlowShake = 1.0f;
    static constexpr float kKnockOutShake = 1.7f;
    static constexpr float kFinalBlowShake = 2.6f;

    // Where the flash of a blow on `enemy` shows.
    engine::Vector3 ContactPoint(const EnemyScript& enemy) const;
    // How hard the camera shakes for a blow on `enemy` (read before the blow counts).
    float BlowStrength(const EnemyScript& enemy) const;

    // Listens to the combat's impact: at Awake in a scene build (ahead of the enemies, which
    // listen from their first frame, so a blow is seen before it counts), or when called.
    void Bind();
    void Awake() override { Bind(); }

private:
    void OnBlow(EnemyScript* enemy);
    bool bound_ = false;
};

} // namespace rumbo::feedback
