/*
 * Gives gameplay tests a complete level to play. The constructor writes the inputs a run starts
 * from, then builds services, controls, player, enemy groups and finally the level controller,
 * which is handed references to what came before and is activated last. Tests drive it with Step,
 * RunFor, Tap and PressKey, and read the outcome through the public pointers, FinishedLevels,
 * AnalyticsIds and ActiveGroupCount. The constructor runs no frame, so a test can still change
 * settings or components before its first Step.
 */
#pragma once
// The gameplay scene of one level, built in code: the level controller with its interface, the
// player, the camera root, and three one-enemy groups per environment, all in the state the scene
// holds them at load (groups, panels and play interface inactive; play components disabled).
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
#include "engine/input/InputDevices.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/BareLevelObjects.h"
#include "game/GameManager.h"
#include "game/MenuManager.h"
#include "game/PlayerHealth.h"
#include "game/RunSettings.h"
#include "monetisation/AdsOnOff.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"
#include "player/FixRotations.h"
#include "player/FollowPlayerRoot.h"
#include "player/MovementInput.h"
#include "sdk/SdkRuntime.h"
#include "sdk/StatlyService.h"
#include "support/Frames.h"

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rumbo::test {

using testsupport::kFrame;

// Member order matters: members are built from the top down and destroyed from the bottom up. The
// engine has to precede devices and frames, whose initialisers use it. The plain pointers are
// filled by the Build methods and never deleted by the fixture.
struct LevelFixture {
    // These flags are static and outlive any one fixture, so a value left by one test would carry
    // into the next. Clearing them at both ends also covers tests that don't use this fixture.
    struct Switches {
        Switches() { Reset(); }
        ~Switches() { Reset(); }
        static void Reset() {
            AdsOnOff::admobAdsBool = false;
            AdsOnOff::velaAdsBool = false;
            AdsOnOff::statlyAdsBool = false;
            MenuManager::menuLoad = false;
            MenuManager::sceneName.clear();
        }
    } switches; // first: reset before the scene is built, and again after the engine is gone

    engine::Engine engine;
    engine::InputDevices& devices = engine.GetService<engine::InputDevices>();
    testsupport::FrameDriver frames{engine};

    MX_Manager* analytics = nullptr;
    myAdManager* ads = nullptr;

    GameManager* game = nullptr;
    // The level controller's interface. Only the touch controls are placed, on a canvas, where a
    // finger would find them (Tap touches none of them); the rest are bare objects.
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* playerUI = nullptr;
    engine::SceneObject* gameplayUI = nullptr;
    engine::SceneObject* pauseUI = nullptr;
    engine::SceneObject* gameStartText = nullptr;
    engine::SceneObject* animateCoins = nullptr;
    engine::SceneObject* levelCompletePanel = nullptr;
    engine::SceneObject* levelFailedPanel = nullptr;
    engine::SceneObject* gamePlayCamera = nullptr;
    engine::SceneObject* mainMenuCamera = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Button* hitButton = nullptr;
    engine::Button* counterButton = nullptr;
    engine::Joystick* joystick = nullptr;
    engine::TouchField* touch = nullptr;
    engine::Slider* healthBar = nullptr;
    engine::Image* overlay = nullptr;
    DamageScreenController* damageScreen = nullptr;

    engine::SceneObject* player = nullptr;
    CombatScript* combat = nullptr;
    MovementInput* movement = nullptr;
    PlayerHealth* health = nullptr;
    engine::Animator* playerAnimator = nullptr;
    engine::PlayerInput* playerInput = nullptr;
    FixRotations* fixRotations = nullptr;

    // groups[environment 0..2][entry 0..2]
    std::array<std::array<engine::SceneObject*, 3>, 3> groups{};

    // `environment` as the menu passes it; `storedLevel`/`storedCoins` are written before the
    // scene is built, as a previous run would have left them.
    explicit LevelFixture(const std::string& environment = "Environment1", uint64_t seed = 5,
                          int storedLevel = -1, int storedCoins = -1, int maxHealth = 100) {
        // Seeding comes before any building, so that random draws made while the level is built or
        // woken repeat for the same seed.
        engine.random.InitState(seed);
        settings().dev = true;
        MenuManager::sceneName = environment;
        // A negative argument leaves the key unwritten, which is not the same as storing 0: by
        // default the store has no level key, while storedLevel 0 writes one.
        if (storedLevel >= 0) engine.store().SetInt("Level", storedLevel);
        if (storedCoins >= 0) engine.store().SetInt("Currency", storedCoins);

        // The order follows the references: BuildPlayer needs healthBar from BuildControls, and
        // BuildGameManager needs the controls, the player's components and the filled groups.
        // Moved earlier, a step would hand over null pointers.
        BuildServices();
        BuildControls();
        BuildPlayer(maxHealth);
        BuildEnemyGroups();
        BuildGameManager();
    }

    RunSettings& settings() { return engine.GetService<engine::RunContext>().Get<RunSettings>(); }
    // The run's finished levels: (environment, won, coins of the level, stored level).
    std::vector<std::tuple<std::string, bool, int, int>> FinishedLevels() {
        std::vector<std::tuple<std::string, bool, int, int>> out;
        for (auto& l : engine.GetService<engine::RunContext>().Get<RunResults>().levels)
            out.emplace_back(l.environment, l.won, l.coins, l.storedLevel);
        return out;
    }

    void BuildServices() {
        auto* o = engine.CreateObject("Services");
        // Held inactive until the locator has both references, so that no component here wakes
        // while they are still null.
        o->SetActive(false);
        auto* locator = o->AddComponent<Instance>();
        analytics = o->AddComponent<MX_Manager>();
        ads = o->AddComponent<myAdManager>();
        locator->mx_Manager = analytics;
        locator->my_AdManager = ads;
        o->SetActive(true);
        AdsOnOff::statlyAdsBool = true;
        analytics->StatlyInitialization();
    }

    void BuildControls() {
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        playerUI = engine.CreateObject("playerUI", canvas);
        playerUI->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {400, 300});
        // Switched off before the controls are added beneath it, so they stay inactive with it
        // until playerUI is shown.
        playerUI->SetActive(false);
        auto place = [&](const char* name, engine::Vector2 anchor, engine::Vector2 size) {
            auto* o = engine.CreateObject(name, playerUI);
            o->AddComponent<engine::RectTransform>()->Place(anchor, size);
            return o;
        };
        joystick = place("joystick", {0.15f, 0.2f}, {200, 200})->AddComponent<engine::Joystick>();
        joystick->followAction.clear();
        touch = place("touch", {0.6f, 0.6f}, {300, 300})->AddComponent<engine::TouchField>();
        auto* hit = place("hitButton", {0.9f, 0.2f}, {120, 120});
        hit->AddComponent<engine::Image>();
        hitButton = hit->AddComponent<engine::Button>();
        auto* counter = place("counterButton", {0.8f, 0.2f}, {120, 120});
        counter->AddComponent<engine::Image>();
        counterButton = counter->AddComponent<engine::Button>();
        healthBar = place("healthBar", {0.2f, 0.9f}, {300, 30})->AddComponent<engine::Slider>();

        auto* damage = engine.CreateObject("damageScreen", canvas);
        damage->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {1280, 720});
        overlay = damage->AddComponent<engine::Image>();
        // Centred and 1280 by 720 in size, the overlay lies across the controls; it must not be a
        // raycast target or it could take their touches.
        overlay->raycastTarget = false;
        overlay->SetAlpha(0);
        damageScreen = damage->AddComponent<DamageScreenController>();
        damageScreen->fadeSpeed = 0.5f;
    }

    void BuildGameManager() {
        auto* o = engine.CreateObject("GameManager");
        o->SetActive(false); // the scene's references are in place before it wakes
        game = o->AddComponent<GameManager>();
        game->playerUI = playerUI;
        game->joystick = joystick;
        game->touch = touch;
        game->hitButton = hitButton;
        game->counterButton = counterButton;
        game->damageScreen = damageScreen;
        game->combatScript = combat;
        game->movementInput = movement;
        game->fixRotations = fixRotations;
        // The outer index of groups is the environment and each list keeps the entry order, so
        // groups[1][2] becomes enemyLevels2[2].
        for (int i = 0; i < 3; ++i) {
            game->enemyLevels1.push_back(groups[0][i]);
            game->enemyLevels2.push_back(groups[1][i]);
            game->enemyLevels3.push_back(groups[2][i]);
        }
        // The helper fills in references on game and TakeLevelObjects copies them from there, so
        // these two calls can't be swapped. Both come before activation, so the references are
        // there when the GameManager wakes.
        GiveBareLevelObjects(engine, *game);
        TakeLevelObjects();
        o->SetActive(true);
    }

    // Keeps plain pointers to objects the GameManager refers to, so that tests can reach them
    // directly. They are copies taken once: a later change to one of game's fields doesn't show
    // here.
    void TakeLevelObjects() {
        gameplayUI = game->gameplayUI.get();
        pauseUI = game->pauseUI.get();
        gameStartText = game->gameStartText.get();
        animateCoins = game->animateCoins.get();
        levelCompletePanel = game->levelCompletePanel.get();
        levelFailedPanel = game->levelFailedPanel.get();
        gamePlayCamera = game->gamePlayCamera.get();
        mainMenuCamera = game->mainMenuCamera.get();
        coinsText = game->coinsText.get();
        levelText = game->levelText.get();
    }

    void BuildPlayer(int maxHealth) {
        auto controller = std::make_shared<engine::AnimatorController>("Player");
        controller->AddFloat("InputMagnitude");
        for (const char* t : {"AirKick", "AirKick2", "AirPunch", "AirKick3", "GroundPunch", "Dodge", "Hit"})
            controller->AddTrigger(t);
        controller->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
        controller->AddState("Player Dead",
                             std::make_shared<engine::AnimationClip>("Player Dead", 1.0f, false));

        player = engine.CreateObject("Player");
        auto* capsule = player->AddComponent<engine::CharacterController>();
        // The centre is set to 1 plus the component's own skin width, read from it rather than
        // written as a number, so the offset follows if that width changes.
        capsule->center = {0, 1 + capsule->skinWidth, 0};
        playerAnimator = player->AddComponent<engine::Animator>(controller);
        playerInput = player->AddComponent<engine::PlayerInput>();
        movement = player->AddComponent<MovementInput>();
        movement->SetEnabled(false);
        combat = player->AddComponent<CombatScript>();
        combat->SetEnabled(false);
        health = player->AddComponent<PlayerHealth>();
        health->maxHealth = maxHealth;
        health->healthBar = healthBar;
        player->AddComponent<EnemyDetection>();
        GiveBarePlayerObjects(engine, *combat, *health);

        auto* root = engine.CreateObject("CameraRoot");
        root->AddComponent<FollowPlayerRoot>()->player = player;
        fixRotations = root->AddComponent<FixRotations>();
        fixRotations->movementInput = movement;
        fixRotations->SetEnabled(false);
    }

    void BuildEnemyGroups() {
        // One controller is shared by the Animators of all nine enemies, so a parameter added here
        // reaches every group.
        auto controller = std::make_shared<engine::AnimatorController>("Enemy");
        controller->AddFloat("InputMagnitude");
        controller->AddFloat("StrafeDirection");
        controller->AddBool("Strafe");
        for (const char* t : {"AirPunch", "Hit", "Death"})
            controller->AddTrigger(t);
        controller->AddState("Locomotion", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
        for (int env = 0; env < 3; ++env)
            for (int i = 0; i < 3; ++i) {
                // Names count environments from 1 and entries from 0: env 0 with i 2 gives
                // enemyLevels1_2.
                auto* g =
                    engine.CreateObject("enemyLevels" + std::to_string(env + 1) + "_" + std::to_string(i));
                // Inactive before anything is added, so the EnemyManager doesn't wake until the
                // group is activated, by which time its enemy is in place beneath it.
                g->SetActive(false);
                g->AddComponent<EnemyManager>();
                auto* enemy = engine.CreateObject("Enemy", g);
                // Every group puts its enemy on this same spot, 6 units along z, so the starting
                // position doesn't depend on the group chosen. Enemies of two groups activated
                // together would start inside each other.
                enemy->transform().SetPosition({0, 0, 6});
                enemy->AddComponent<engine::Animator>(controller);
                enemy->AddComponent<engine::CharacterController>();
                enemy->AddComponent<EnemyScript>();
                groups[env][i] = g;
            }
    }

    void Step(int n = 1) { frames.Step(n); }
    void RunFor(double seconds) { frames.RunFor(seconds); }

    // One finger on the screen for one frame, away from every control.
    void Tap() {
        // Down and up are queued a frame apart, so a Tap costs two frames, or 1/30 s. Both use
        // finger id 7, which ties the release to the press.
        devices.QueueTouchDown(7, {640, 700});
        Step();
        devices.QueueTouchUp(7, {640, 700});
        Step();
    }
    void PressKey(engine::Key k) {
        // The release is queued a frame after the press, so the key is held while the first of the
        // two frames runs.
        devices.QueueKey(k, true);
        Step();
        devices.QueueKey(k, false);
        Step();
    }

    // Reads from the process-wide SDK runtime rather than from engine, keeping the order of sent()
    // and any repeated ids.
    std::vector<std::string> AnalyticsIds() {
        std::vector<std::string> ids;
        for (auto& e : sdk::SdkRuntime::Get().statly().sent())
            ids.push_back(e.id);
        return ids;
    }

    int ActiveGroupCount() const {
        int n = 0;
        for (auto& env : groups)
            for (auto* g : env)
                if (g->activeSelf()) ++n;
        return n;
    }
};

} // namespace rumbo::test
