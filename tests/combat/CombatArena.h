/*
 * Builds a whole fight in one constructor and runs its first frame there, so a test begins with
 * components that have already found their references. The test then presses, counters or sets the
 * stick through the exposed pointers and advances time with Step, Run or UntilAttackAccepted.
 * Results are read back from the same pointers and from TriggerLog, which collects trigger names
 * from the engine's trace. Run settings and the menu's scene name are static and outlive an Arena,
 * so the constructor resets them before building anything. The random seed is fixed as well, which
 * makes enemy draws repeatable.
 */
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
#include "engine/Trace.h"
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
#include "game/RunSettings.h"
#include "player/MovementInput.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace combattest {

using engine::Vector3;

// Used both as the enemies' layer number and as the bit in the detection mask, 1 << 8. If the two
// differed, detection would look past the enemies.
constexpr int kEnemyLayer = 8;
constexpr double kFrame = 1.0 / 60.0;

// Animator triggers (and played states) in the order they were fired, per object.
class TriggerLog {
public:
    TriggerLog() {
        // The callback writes into this very object, so the log must stay where it was built and
        // take its sink out on destruction.
        sink_ = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) {
            if (ev == "trigger") events_.emplace_back(f.value("object", ""), f.value("name", ""));
        });
    }
    ~TriggerLog() { engine::Trace::RemoveSink(sink_); }
    // A copy would hold the same sink id and remove it a second time, while the callback went on
    // filling the original.
    TriggerLog(const TriggerLog&) = delete;
    TriggerLog& operator=(const TriggerLog&) = delete;

    // Matches by object name, such as "Player" or "Enemy0", and returns a copy in firing order
    // that later triggers do not change. An unknown name gives an empty list.
    std::vector<std::string> Of(const std::string& object) const {
        std::vector<std::string> out;
        for (auto& [o, n] : events_)
            if (o == object) out.push_back(n);
        return out;
    }
    void Clear() { events_.clear(); }

private:
    int sink_ = 0;
    std::vector<std::pair<std::string, std::string>> events_;
};

struct Arena {
    engine::Engine e;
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
        // Seeded before any object exists, so nothing can draw a number ahead of it.
        e.random.InitState(seed);
        rumbo::RunSettings::Reset();
        rumbo::MenuManager::sceneName.clear();

        auto* ground = e.CreateObject("Ground");
        ground->AddComponent<engine::PlaneCollider>();

        auto* cam = e.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        // Behind the player and left unrotated, so the view runs along +z. A stick value of (1, 0)
        // therefore points to +x and (-1, 0) to -x.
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

        // The test keeps its own pointers to the cover, the final blow's camera and its focus, so
        // they are made here; GiveBarePlayerObjects below fills only references that are still
        // empty.
        cover = e.CreateObject("playerCover", player);
        cover->SetActive(false);
        combat->playerCover = cover;
        lastHitCamera = e.CreateObject("lastHitCamera");
        lastHitCamera->SetActive(false);
        combat->lastHitCamera = lastHitCamera;
        lastHitFocus = e.CreateObject("lastHitFocusObject");
        combat->lastHitFocusObject = lastHitFocus;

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
        // Both helpers must run after the assignments above, or they would supply objects the
        // tests hold no pointer to, and before the first frame, when the components look for their
        // references.
        rumbo::test::GiveBareLevelObjects(e, *game);
        rumbo::test::GiveBarePlayerObjects(e, *combat, *health);

        Step(); // first frame: every component finds its references
    }
    ~Arena() { rumbo::RunSettings::Reset(); }

    static void AddCapsule(engine::SceneObject* o) {
        auto* c = o->AddComponent<engine::CharacterController>();
        // The skin width is added to the 1 unit, which lifts the capsule by its skin above the
        // object's origin at ground level.
        c->center = {0, 1 + c->skinWidth, 0};
    }

    void Step(double dt = kFrame) { e.Step(dt); }
    // Runs whole frames until `seconds` of unscaled time have passed.
    void Run(double seconds) {
        // Rounded to the nearest frame: 0.45 s is 27 frames and 0.18 s is 11. Time scale plays no
        // part, so at half speed one second here is half a second of game time.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i)
            Step();
    }
    // Frames until the attack block ends (bounded, so a broken block fails instead of hanging).
    void UntilAttackAccepted() {
        // The limit is 600 frames, 10 s, while the fixture's cooldown of 0.3 s is over after about
        // 18.
        for (int i = 0; i < 600 && combat->isAttackingEnemy; ++i)
            Step();
    }

    Vector3 PlayerPosition() const { return player->transform().position(); }
    std::vector<std::string> PlayerTriggers() const { return triggers.Of("Player"); }
};

} // namespace combattest
