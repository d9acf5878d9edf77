#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

#include <cstdint>

namespace engine {
class AudioSource;
class Slider;
} // namespace engine

namespace rumbo {

class GameManager;

// The player's health: mirrored in the health bar, every hit flashes the damage overlay and plays
// the hurt sound, and at zero the death steps stop the fight and start the loss sequence. Sits on
// the player, beside CombatScript, the animator and the player input component.
class PlayerHealth : public engine::Component {
    RUMBO_COMPONENT(PlayerHealth, engine::Component)
public:
    // ---- Scene settings
    int32_t maxHealth = 100;
    engine::Ref<engine::Slider> healthBar;
    engine::Ref<engine::AudioSource> damageSound;

    // From maxHealth down to 0 (set on the first frame).
    int32_t currentHealth = 0;

    // One enemy blow.
    void TakeDamage(int damage);
    bool IsDead() const { return dead_; }

    RUMBO_MESSAGES(RUMBO_MESSAGE(PlayerHealth, TakeDamage))

    void Start() override;

private:
    void Die();

    engine::Ref<GameManager> gameManager;
    bool dead_ = false;
};

} // namespace rumbo
