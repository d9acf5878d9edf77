#pragma once
// A small fight scene built in code: the player (combat, health, detection) at the origin and one
// enemy group whose enemies carry the animator, capsule and punch sound they have in the game.
// Frames run on the fixed 1/60 s clock with a seed.
#include "combat/BarePlayerObjects.h"
#include "combat/CombatScript.h"
#include "combat/EnemyDetection.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/ParticleSystem.h"
#include "game/PlayerHealth.h"
#include "support/Frames.h"
#include "support/TriggerLog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rumbo::test {

using testsupport::kFrame;

// The enemy rig's contract: the parameters the enemy sets and a punch clip whose impact frame
// calls HitEvent.
inline std::shared_ptr<const engine::AnimatorController> EnemyController(float punchImpact = 0.3f) {
    auto c = std::make_shared<engine::AnimatorController>("TestEnemy");
    c->AddFloat("InputMagnitude");
    c->AddFloat("StrafeDirection");
    c->AddBool("Strafe");
    c->AddTrigger("AirPunch");
    c->AddTrigger("Hit");
    c->AddTrigger("Death");
    auto idle = std::make_shared<engine::AnimationClip>("Idle", 1.0f, true);
    auto punch = std::make_shared<engine::AnimationClip>("AirPunch", 0.6f, false);
    punch->AddEvent(punchImpact, "HitEvent");
    auto hit = std::make_shared<engine::AnimationClip>("Hit", 0.4f, false);
    auto death = std::make_shared<engine::AnimationClip>("Death", 1.0f, false);
    c->AddState("Locomotion", idle);
    c->AddState("AirPunch", punch);
    c->AddState("Hit", hit);
    c->AddState("Death", death);
    c->AddAnyStateTransition("AirPunch").If("AirPunch");
    c->AddAnyStateTransition("Hit").If("Hit");
    c->AddAnyStateTransition("Death").If("Death").CanTransitionToSelf(false);
    c->AddTransition("AirPunch", "Locomotion").ExitTime(1);
    c->AddTransition("Hit", "Locomotion").ExitTime(1);
    return c;
}

using testsupport::TriggerLog;

struct FightFixture {
    engine::Engine engine;
    testsupport::FrameDriver frames{engine};
    engine::SceneObject* player = nullptr;
    CombatScript* combat = nullptr;
    PlayerHealth* health = nullptr;
    EnemyDetection* detection = nullptr;
    engine::SceneObject* group = nullptr;
    EnemyManager* director = nullptr;
    std::vector<EnemyScript*> enemies;
    std::shared_ptr<const engine::AnimatorController> controller = EnemyController();

    explicit FightFixture(uint64_t seed = 7, int playerHealth = 100000) {
        engine.random.InitState(seed);
        player = engine.CreateObject("Player");
        health = player->AddComponent<PlayerHealth>();
        health->maxHealth = playerHealth;
        combat = player->AddComponent<CombatScript>();
        detection = player->AddComponent<EnemyDetection>();
        test::GiveBarePlayerObjects(engine, *combat, *health);
        group = engine.CreateObject("EnemyGroup");
        group->SetActive(false); // the level holds its groups inactive until it picks one
        director = group->AddComponent<EnemyManager>();
    }

    // An enemy at `position`, facing the player. The group is activated by Begin().
    EnemyScript* AddEnemy(engine::Vector3 position, const std::string& name = "") {
        auto* o = engine.CreateObject(name.empty() ? "Enemy" + std::to_string(enemies.size()) : name, group);
        o->transform().SetPosition(position);
        o->AddComponent<engine::Animator>(controller);
        o->AddComponent<engine::CharacterController>();
        auto* punch = o->AddComponent<engine::AudioSource>();
        punch->playOnAwake = false;
        auto* warning = engine.CreateObject("CounterParticle", o);
        auto* particle = warning->AddComponent<engine::ParticleSystem>();
        particle->playOnAwake = false;
        auto* e = o->AddComponent<EnemyScript>();
        e->counterParticle = particle;
        enemies.push_back(e);
        return e;
    }

    engine::ParticleSystem* Warning(EnemyScript* e) const {
        return e->sceneObject()->FindChild("CounterParticle")->GetComponent<engine::ParticleSystem>();
    }

    // Activates the group and runs the first frame (every Start).
    void Begin() {
        group->SetActive(true);
        Step();
    }

    void Step(int n = 1) { frames.Step(n); }
    void RunFor(double seconds) { frames.RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        return frames.RunUntil(maxSeconds, done);
    }

    float Distance(EnemyScript* e) const {
        return engine::Vector3::Distance(e->transform().position(), player->transform().position());
    }
};

} // namespace rumbo::test
