#include "autoplay/AutoplayTactics.h"

#include "combat/BarePlayerObjects.h"
#include "combat/CombatScript.h"
#include "combat/EnemyDetection.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/ParticleSystem.h"
#include "game/PlayerHealth.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using rumbo::AutoplayTactics;

// Where the movement walks the player for a stick deflection: forward × y + right × x, with the
// camera axes flattened.
Vector3 Walk(Vector2 stick, Vector3 camForward, Vector3 camRight) {
    return (AutoplayTactics::Flatten(camForward) * stick.y + AutoplayTactics::Flatten(camRight) * stick.x)
        .normalized();
}

TEST(AutoplayTactics, StickWalksThePlayerTheWayAskedWhateverTheCamera) {
    struct Camera {
        const char* name;
        Quaternion rotation;
    };
    const Camera cameras[] = {
        {"straight ahead", Quaternion::Euler(0, 0, 0)},
        {"turned right, looking down", Quaternion::Euler(30, 90, 0)},
        {"turned back-left", Quaternion::Euler(14, -135, 0)},
        {"rolled", Quaternion::Euler(20, 40, 25)},
    };
    const Vector3 directions[] = {{0, 0, 1}, {1, 0, 0}, {-3, 0.5f, -4}, {0.2f, -2, 5}};
    for (const Camera& c : cameras) {
        const Vector3 f = c.rotation * Vector3::forward(), r = c.rotation * Vector3::right();
        for (Vector3 d : directions) {
            const Vector2 stick = AutoplayTactics::StickFor(d, f, r);
            EXPECT_NEAR(stick.magnitude(), 1.0f, 1e-4f) << c.name;
            const Vector3 walked = Walk(stick, f, r);
            const Vector3 wanted = AutoplayTactics::Flatten(d);
            EXPECT_GT(Vector3::Dot(walked, wanted), 0.9999f) << c.name << " towards " << d.x << "," << d.z;
        }
    }
    // Straight ahead of an unturned camera is stick up; to its right is stick right.
    const Vector2 up = AutoplayTactics::StickFor({0, 0, 5}, Vector3::forward(), Vector3::right());
    EXPECT_NEAR(up.x, 0, 1e-5f);
    EXPECT_NEAR(up.y, 1, 1e-5f);
    const Vector2 right = AutoplayTactics::StickFor({5, 0, 0}, Vector3::forward(), Vector3::right());
    EXPECT_NEAR(right.x, 1, 1e-5f);
}

TEST(AutoplayTactics, StickWithoutAWayOrWithACameraLookingStraightDown) {
    EXPECT_EQ(AutoplayTactics::StickFor({0, 3, 0}, Vector3::forward(), Vector3::right()), Vector2{});
    // Looking straight down, only the sideways axis walks: the stick pushes as near as it can.
    const Vector2 s = AutoplayTactics::StickFor({1, 0, 1}, Vector3::down(), Vector3::right());
    EXPECT_NEAR(s.x, 1, 1e-5f);
    EXPECT_NEAR(s.y, 0, 1e-5f);
    const Vector2 turned = AutoplayTactics::Rotate({0, 1}, 90);
    EXPECT_NEAR(turned.x, 1, 1e-5f);
    EXPECT_NEAR(turned.y, 0, 1e-5f);
}

// The player and one enemy group, as the fight has them (only what the enemies need to run).
struct Ring {
    engine::Engine e;
    engine::SceneObject* player = nullptr;
    rumbo::EnemyManager* group = nullptr;
    std::vector<rumbo::EnemyScript*> enemies;

    explicit Ring(const std::vector<Vector3>& at, float attackSpeed = 8) {
        e.random.InitState(3);
        player = e.CreateObject("Player");
        auto* health = player->AddComponent<rumbo::PlayerHealth>();
        health->maxHealth = 1000;
        auto* combat = player->AddComponent<rumbo::CombatScript>();
        rumbo::test::GiveBarePlayerObjects(e, *combat, *health);
        player->AddComponent<rumbo::EnemyDetection>();
        auto* g = e.CreateObject("Group");
        g->SetActive(false);
        group = g->AddComponent<rumbo::EnemyManager>();
        for (size_t i = 0; i < at.size(); ++i) {
            auto* o = e.CreateObject("Enemy" + std::to_string(i), g);
            o->transform().SetPosition(at[i]);
            o->AddComponent<engine::CharacterController>();
            o->AddComponent<engine::Animator>();
            o->AddComponent<engine::AudioSource>()->playOnAwake = false;
            auto* warning = e.CreateObject("counterParticle", o)->AddComponent<engine::ParticleSystem>();
            warning->playOnAwake = false;
            auto* enemy = o->AddComponent<rumbo::EnemyScript>();
            enemy->counterParticle = warning;
            enemy->attackSpeed = attackSpeed;
            enemies.push_back(enemy);
        }
        g->SetActive(true);
        Step();
    }
    void Step(int frames = 1) { testsupport::FrameDriver(e).Step(frames); }
};

TEST(AutoplayTactics, TargetIsTheNearestEnemyLeftAndTheCurrentOneIsKeptWhenItIsAboutAsNear) {
    Ring ring({{0, 0, 6}, {3, 0, 0}, {0, 0, -4}});
    rumbo::EnemyScript *e0 = ring.enemies[0], *e1 = ring.enemies[1], *e2 = ring.enemies[2];
    const Vector3 origin{};
    EXPECT_EQ(AutoplayTactics::ChooseTarget(*ring.group, origin, nullptr, 1.5f), e1);
    // The one being gone for stays while it is within the margin of the nearest.
    EXPECT_EQ(AutoplayTactics::ChooseTarget(*ring.group, origin, e2, 1.5f), e2);
    EXPECT_EQ(AutoplayTactics::ChooseTarget(*ring.group, origin, e0, 1.5f), e1);
    // Height does not count: a player judges reach on the ground.
    EXPECT_EQ(AutoplayTactics::GroundDistance({0, 5, 3}, {0, 0, 0}), 3.0f);

    // Knocked out (switched off, no health): never a target again, nor kept.
    e1->health = 0;
    e1->SetEnabled(false);
    EXPECT_FALSE(AutoplayTactics::CanBeHit(e1));
    EXPECT_EQ(AutoplayTactics::ChooseTarget(*ring.group, origin, e1, 1.5f), e2);
    e0->SetEnabled(false);
    e2->SetEnabled(false);
    EXPECT_EQ(AutoplayTactics::ChooseTarget(*ring.group, origin, nullptr, 1.5f), nullptr);
}

TEST(AutoplayTactics, ArrivalCountsTheRestOfTheWarningThenTheRun) {
    Ring ring({{0, 0, 6}}, 8);
    rumbo::EnemyScript* enemy = ring.enemies[0];
    const Vector3 player{};
    EXPECT_FALSE(AutoplayTactics::TimeToArrival(*enemy, player, 0).has_value());

    enemy->SetAttack();
    // Warning just shown: 0.2 s of it, then 4 units to run at 8 units/s.
    auto eta = AutoplayTactics::TimeToArrival(*enemy, player, 0);
    ASSERT_TRUE(eta.has_value());
    EXPECT_NEAR(*eta, 0.2f + 0.5f, 1e-4f);
    EXPECT_NEAR(*AutoplayTactics::TimeToArrival(*enemy, player, 0.15f), 0.05f + 0.5f, 1e-4f);

    // Running: only the distance left counts, and it agrees with the enemy's real run.
    ring.Step(15); // 0.25 s: the warning is over and it has run a little
    ASSERT_EQ(enemy->MoveDirection(), rumbo::EnemyScript::kForward);
    const float left = *AutoplayTactics::TimeToArrival(*enemy, player, 10);
    const float distance = Vector3::Distance(enemy->transform().position(), player);
    EXPECT_NEAR(left, (distance - 2) / 8, 1e-4f);
    int frames = 0;
    while (enemy->IsMoving() && frames < 120) {
        ring.Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, left, 2.5 / 60.0);
    // There (striking): nothing left to wait for.
    ASSERT_TRUE(enemy->IsPreparingAttack());
    EXPECT_EQ(*AutoplayTactics::TimeToArrival(*enemy, player, 10), 0.0f);
}

} // namespace
