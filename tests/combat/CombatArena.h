#pragma once
// A small fight scene built in code: the player (combat, movement, health, detection below it),
// one enemy group with its director, a level controller, a main camera and a ground plane. Tests
// place the enemies and drive the engine frame by frame on the fixed clock.
#include "combat/BarePlayerObjects.h"
#include "combat/CombatScript.h"
#include "combat/EnemyDetection.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/render/Camera.h"
#include "game/BareLevelObjects.h"
#include "game/GameManager.h"
#include "game/MenuManager.h"
#include "game/PlayerHealth.h"
#include "player/MovementInput.h"
#include "support/Frames.h"
#include "support/TriggerLog.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace combattest {

using engine::Vector3;

constexpr int kEnemyLayer = 8;
using testsupport::kFrame;

using testsupport::TriggerLog;

struct Arena {
    engine::Engine e;
    testsupport::FrameDriver frames{e};
    // Declared after the engine and so destroyed before it: the sink is gone by the time the scene
    // is taken down.
    TriggerLog triggers;

    engine::SceneObject* player = nullptr;
    rumbo::CombatScript* combat = nullptr;
    rumbo::MovementInput* movement = nullptr;
    rumbo::PlayerHealth* health = nullptr;
    rumbo::EnemyDetection* detection = nullptr;
    engine::ImpulseSource* impulse = nullptr;
    engine::AudioSource* hitSound = nullptr;
    engine::SceneObject* cover = nullptr;
    engine::SceneObject* lastHitCamera = nullptr;
    engine::SceneObject* lastHitFocus = nullptr;

    engine::SceneObject* group = nullptr;
    rumbo::EnemyManager* director = nullptr;
    std::vector<rumbo::EnemyScript*> enemies;

    engine::SceneObject* levelCompletePanel = nullptr;
    rumbo::GameManager* game = nullptr;

    // Enemies stand at `positions` (the player at the origin) with `health` hits each.
    explicit Arena(const std::vector<Vector3>& positions, int enemyHealth = 3, uint64_t seed = 7) {
        e.random.InitState(seed);
        rumbo::MenuManager::sceneName.clear();

        auto* ground = e.CreateObject("Ground");
        ground->AddComponent<engine::PlaneCollider>();

        auto* cam = e.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 3, -6});
        cam->AddComponent<engine::Camera>();

        player = e.CreateObject("Player");
        AddCapsule(player);
        player->AddComponent<engine::Animator>();
        hitSound = player->AddComponent<engine::AudioSource>();
        hitSound->playOnAwake = false;
        hitSound->clip = engine::AudioClip::FromFloat("hit", std::vector<float>(4410, 0.1f), 44100);
        movement = player->AddComponent<rumbo::MovementInput>();
        movement->movementSpeed = 4;
        combat = player->AddComponent<rumbo::CombatScript>();
        combat->attackCooldown = 0.3f;
        health = player->AddComponent<rumbo::PlayerHealth>();
        health->maxHealth = 100;
        impulse = player->AddComponent<engine::ImpulseSource>();
        auto* eyes = e.CreateObject("Detection", player);
        eyes->transform().SetLocalPosition({0, 1, 0});
        detection = eyes->AddComponent<rumbo::EnemyDetection>();
        detection->layerMask = 1u << kEnemyLayer;

        group = e.CreateObject("EnemyGroup");
        director = group->AddComponent<rumbo::EnemyManager>();
        for (size_t i = 0; i < positions.size(); ++i) {
            auto* o = e.CreateObject("Enemy" + std::to_string(i), group);
            o->layer = kEnemyLayer;
            o->transform().SetPosition(positions[i]);
            AddCapsule(o);
            o->AddComponent<engine::Animator>();
            o->AddComponent<engine::AudioSource>();
            auto* enemy = o->AddComponent<rumbo::EnemyScript>();
            enemy->health = enemyHealth;
            enemies.push_back(enemy);
        }

        auto* level = e.CreateObject("GameManager");
        levelCompletePanel = e.CreateObject("levelCompletePanel");
        levelCompletePanel->SetActive(false);
        game = level->AddComponent<rumbo::GameManager>();
        game->levelCompletePanel = levelCompletePanel;
        game->combatScript = combat;
        game->movementInput = movement;
        rumbo::test::GiveBareLevelObjects(e, *game);
        rumbo::test::GiveBarePlayerObjects(e, *combat, *health);
        cover = combat->playerCover.get();
        lastHitCamera = combat->lastHitCamera.get();
        lastHitFocus = combat->lastHitFocusObject.get();

        Step(); // first frame: every component finds its references
    }

    static void AddCapsule(engine::SceneObject* o) {
        auto* c = o->AddComponent<engine::CharacterController>();
        // The skin width is added to the 1 unit, which lifts the capsule by its skin above the
        // object's origin at ground level.
        c->center = {0, 1 + c->skinWidth, 0};
    }

    void Step(double dt = kFrame) { e.Step(dt); } // one frame (of another length when given)
    // Whole frames until `seconds` of unscaled time have passed.
    void Run(double seconds) { frames.RunFor(seconds); }
    // Frames until the attack block ends (bounded, so a broken block fails instead of hanging).
    void UntilAttackAccepted() {
        frames.RunUntil(10, [&] { return !combat->isAttackingEnemy; });
    }

    Vector3 PlayerPosition() const { return player->transform().position(); }
    std::vector<std::string> PlayerTriggers() const { return triggers.Of("Player"); }
};

} // namespace combattest
