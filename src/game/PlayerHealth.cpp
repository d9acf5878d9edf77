/*
 * Takes blows off the player's health, shows and sounds them, and runs the death steps once when
 * the health is used up. Start has to come before the first blow, since it fills currentHealth
 * from maxHealth. TakeDamage then leads to Die, which sets the flag that turns later blows away.
 */
#include "game/PlayerHealth.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/PlayerInput.h"
#include "engine/ui/Slider.h"
#include "game/DamageScreenController.h"
#include "game/GameManager.h"

#include <cassert>

namespace rumbo {

void PlayerHealth::Start() {
    gameManager = engine::Engine::Current().FindFirstObjectOfType<GameManager>();
    currentHealth = maxHealth;
    assert(healthBar && damageSound);
    healthBar->SetMaxValue(static_cast<float>(maxHealth));
    healthBar->SetValue(static_cast<float>(maxHealth));
}

void PlayerHealth::TakeDamage(int damage) {
    // Dead is final within a level: a blow still in flight (an enemy's punch event after the
    // death) must not run the death steps and the loss sequence a second time.
    if (dead_) return;
    currentHealth -= damage;
    // The bar gets the raw value, which a large blow takes below zero: 3 health less a blow of 5
    // gives -2, and Die sets the field to 0 only afterwards.
    healthBar->SetValue(static_cast<float>(currentHealth));
    if (gameManager) gameManager->damageScreen->SetupDamageImage();
    damageSound->Play();
    if (currentHealth > 0) return;
    Die();
}

void PlayerHealth::Die() {
    // Set before the other steps, so a blow that arrives while they run is already ignored.
    dead_ = true;
    if (gameManager) {
        gameManager->ResetJoystickAndTouch();
        gameManager->playerUI->SetActive(false);
    }
    currentHealth = 0;
    if (auto* director = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>())
        director->StopAllEnemy();
    auto* combat = GetComponent<CombatScript>();
    if (combat) combat->AnimationStop = true;
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play("Player Dead");
    if (combat) combat->SetEnabled(false);
    if (auto* input = GetComponent<engine::PlayerInput>()) input->SetEnabled(false);
    if (gameManager) gameManager->StartLevelFailed(3);
    engine::Log::Info("PlayerDead");
}

} // namespace rumbo
