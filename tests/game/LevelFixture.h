/*
 * Builds a whole playable level in the constructor and hands tests raw pointers to its parts.
 * Static switches are cleared first, run settings and stored values are written next, and then
 * services, interface, player, enemy groups and game manager are created in that order, since
 * later steps use pointers left by earlier ones. The manager's object is switched on last, once
 * its references are filled. Tests then move time with Step, RunFor, Tap and PressKey, and read
 * results from the public pointers, AnalyticsIds and ActiveGroupCount.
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
#include "engine/audio/AudioSource.h"
#include "engine/input/InputDevices.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "game/DamageScreenController.h"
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

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace rumbo::test {

// Step and RunFor both use this value, so changing it changes how many frames a given time takes;
// 0.2 s is 12 frames here.
inline constexpr double kFrame = 1.0 / 60.0;

// Member order matters, because members are built from top to bottom and destroyed from bottom to
// top. The raw pointers below are for access only: nothing here deletes the objects, and the
// pointers must not be used once the engine is gone.
struct LevelFixture {
    // Clears static state at both ends of a fixture's life, because statics outlive the fixture
    // and would carry one test's settings into the next in the same process.
    struct Switches {
        Switches() { Reset(); }
        ~Switches() { Reset(); }
        // A new static switch that a fixture or test sets belongs in this list too, or it stays
        // set for the tests that follow.
        static void Reset() {
            AdsOnOff::admobAdsBool = false;
            AdsOnOff::velaAdsBool = false;
            AdsOnOff::statlyAdsBool = false;
            MenuManager::menuLoad = false;
            MenuManager::sceneName.clear();
            RunSettings::Reset();
        }
    } switches; // first: reset before the scene is built, and again after the engine is gone

    engine::Engine engine;
    // Initialised from engine, so it has to stay declared after it.
    engine::InputDevices& devices = engine.GetService<engine::InputDevices>();

    // Set by BuildServices; null until then, like the other pointers before their own build step
    // has run.
    MX_Manager* analytics = nullptr;
    myAdManager* ads = nullptr;

    GameManager* game = nullptr;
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
        // Seeded before anything is built, so that random draws made while components wake follow
        // from the seed as well.
        engine.random.InitState(seed);
        // Development mode is on for every fixture; a test that needs it off clears the flag after
        // construction, as the one for the L key does.
        RunSettings::dev = true;
        MenuManager::sceneName = environment;
        // A negative value leaves the key unwritten, so the default of -1 gives a store without a
        // level, which is not the same as a stored 0.
        if (storedLevel >= 0) engine.store().SetInt("Level", storedLevel);
        if (storedCoins >= 0) engine.store().SetInt("Currency", storedCoins);

        // The order follows the pointers: BuildPlayer reads healthBar from BuildInterface, and
        // BuildGameManager reads the interface, the player and the groups. Moved earlier, either
        // would pass on null pointers.
        BuildServices();
        BuildInterface();
        BuildPlayer(maxHealth);
        BuildEnemyGroups();
        BuildGameManager();
    }

    void BuildServices() {
        auto* o = engine.CreateObject("Services");
        // Held inactive until the locator's two fields are filled, so that its components wake
        // with both already set.
        o->SetActive(false);
        auto* locator = o->AddComponent<Instance>();
        analytics = o->AddComponent<MX_Manager>();
        ads = o->AddComponent<myAdManager>();
        locator->mx_Manager = analytics;
        locator->my_AdManager = ads;
        o->SetActive(true);
        // The Switches reset lowers this flag, so it has to be raised again for each fixture
        // before the analytics are initialised.
        AdsOnOff::statlyAdsBool = true;
        analytics->StatlyInitialization();
    }

    // The active argument sets the object's own flag and nothing about its parents: animateCoins
    // is created active although gameplayUI, its parent, is not.
    engine::SceneObject* Panel(const std::string& name, engine::SceneObject* parent, bool active) {
        auto* o = engine.CreateObject(name, parent);
        o->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {400, 300});
        o->SetActive(active);
        return o;
    }

    // The joystick, touch field, both buttons and health bar hang under playerUI, so switching
    // that one panel off takes them all away. The level text, start text and damage overlay hang
    // on the canvas itself and do not follow it.
    void BuildInterface() {
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        gameplayUI = Panel("gameplayUI", canvas, false);
        playerUI = Panel("playerUI", canvas, false);
        pauseUI = Panel("pauseUI", canvas, false);
        levelCompletePanel = Panel("levelCompletePanel", canvas, false);
        levelFailedPanel = Panel("levelFailedPanel", canvas, false);
        gameStartText = Panel("gameStartText", canvas, true);
        animateCoins = Panel("animateCoins", gameplayUI, true);

        auto* stick = engine.CreateObject("joystick", playerUI);
        stick->AddComponent<engine::RectTransform>()->Place({0.15f, 0.2f}, {200, 200});
        joystick = stick->AddComponent<engine::Joystick>();
        joystick->followAction.clear();
        auto* field = engine.CreateObject("touch", playerUI);
        field->AddComponent<engine::RectTransform>()->Place({0.6f, 0.6f}, {300, 300});
        touch = field->AddComponent<engine::TouchField>();
        auto* hit = engine.CreateObject("hitButton", playerUI);
        hit->AddComponent<engine::RectTransform>()->Place({0.9f, 0.2f}, {120, 120});
        hit->AddComponent<engine::Image>();
        hitButton = hit->AddComponent<engine::Button>();
        auto* counter = engine.CreateObject("counterButton", playerUI);
        counter->AddComponent<engine::RectTransform>()->Place({0.8f, 0.2f}, {120, 120});
        counter->AddComponent<engine::Image>();
        counterButton = counter->AddComponent<engine::Button>();
        auto* coins = engine.CreateObject("coinsText", gameplayUI);
        coins->AddComponent<engine::RectTransform>()->Place({0.9f, 0.9f}, {200, 60});
        coinsText = coins->AddComponent<engine::Text>();
        auto* level = engine.CreateObject("levelText", canvas);
        level->AddComponent<engine::RectTransform>()->Place({0.5f, 0.9f}, {300, 60});
        levelText = level->AddComponent<engine::Text>();
        auto* bar = engine.CreateObject("healthBar", playerUI);
        bar->AddComponent<engine::RectTransform>()->Place({0.2f, 0.9f}, {300, 30});
        healthBar = bar->AddComponent<engine::Slider>();
        auto* damage = engine.CreateObject("damageScreen", canvas);
        damage->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {1280, 720});
        overlay = damage->AddComponent<engine::Image>();
        // The 1280 by 720 overlay lies across the controls, so it is left out of pointer hits to
        // let touches through to them.
        overlay->raycastTarget = false;
        // Starts invisible, so that an alpha above zero in a test can be put down to a flash.
        overlay->SetAlpha(0);
        damageScreen = damage->AddComponent<DamageScreenController>();
        // With 0.5 a flash is still partly visible after 0.2 s and has faded out fully 0.6 s after
        // it was set off.
        damageScreen->fadeSpeed = 0.5f;

        gamePlayCamera = engine.CreateObject("gamePlayCamera");
        // The two cameras start in opposite states: this one off, the menu camera on.
        gamePlayCamera->SetActive(false);
        mainMenuCamera = engine.CreateObject("mainMenuCamera");
    }

    // Needs healthBar from BuildInterface, and leaves player, combat, movement and fixRotations
    // behind for BuildGameManager.
    void BuildPlayer(int maxHealth) {
        auto controller = std::make_shared<engine::AnimatorController>("Player");
        controller->AddFloat("InputMagnitude");
        for (const char* t : {"AirKick", "AirKick2", "AirPunch", "AirKick3", "GroundPunch", "Dodge", "Hit"})
            controller->AddTrigger(t);
        controller->AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
        // The state name is part of what the tests check: after death they read "Player Dead" back
        // through currentStateName.
        controller->AddState("Player Dead",
                             std::make_shared<engine::AnimationClip>("Player Dead", 1.0f, false));

        player = engine.CreateObject("Player");
        auto* capsule = player->AddComponent<engine::CharacterController>();
        // Lifts the centre by the skin width. For a capsule 2 units high with a skin of 0.08, the
        // centre is at 1.08 and the lower end at 0.08, one skin width above the object's origin.
        capsule->center = {0, 1 + capsule->skinWidth, 0};
        playerAnimator = player->AddComponent<engine::Animator>(controller);
        playerInput = player->AddComponent<engine::PlayerInput>();
        movement = player->AddComponent<MovementInput>();
        // Movement and combat are switched off as soon as they are added, while PlayerInput stays
        // enabled.
        movement->SetEnabled(false);
        combat = player->AddComponent<CombatScript>();
        combat->SetEnabled(false);
        health = player->AddComponent<PlayerHealth>();
        // The player object is already active, so these fields are filled after the component was
        // added. Tests run a Step before they rely on currentHealth or the bar.
        health->maxHealth = maxHealth;
        health->healthBar = healthBar;
        player->AddComponent<EnemyDetection>();
        // Takes combat and health by reference, so it has to come after both were added.
        GiveBarePlayerObjects(engine, *combat, *health);

        // The camera root is an object of its own, not a child of the player; it is tied to the
        // player only through the pointers set here.
        auto* root = engine.CreateObject("CameraRoot");
        root->AddComponent<FollowPlayerRoot>()->player = player;
        fixRotations = root->AddComponent<FixRotations>();
        fixRotations->movementInput = movement;
        fixRotations->SetEnabled(false);
    }

    void BuildEnemyGroups() {
        // One controller definition is shared by all nine enemies, so a parameter or state added
        // here reaches every one of them.
        auto controller = std::make_shared<engine::AnimatorController>("Enemy");
        controller->AddFloat("InputMagnitude");
        controller->AddFloat("StrafeDirection");
        controller->AddBool("Strafe");
        for (const char* t : {"AirPunch", "Hit", "Death"})
            controller->AddTrigger(t);
        controller->AddState("Locomotion", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
        for (int env = 0; env < 3; ++env)
            for (int i = 0; i < 3; ++i) {
                // Names count environments from 1 and entries from 0, so groups[1][2] is
                // "enemyLevels2_2".
                auto* g =
                    engine.CreateObject("enemyLevels" + std::to_string(env + 1) + "_" + std::to_string(i));
                // Switched off before its manager and enemy are added, so that they do not wake
                // until the group is activated.
                g->SetActive(false);
                g->AddComponent<EnemyManager>();
                auto* enemy = engine.CreateObject("Enemy", g);
                // Every enemy gets the same position, so two groups active at once would stand
                // inside each other.
                enemy->transform().SetPosition({0, 0, 6});
                enemy->AddComponent<engine::Animator>(controller);
                enemy->AddComponent<engine::CharacterController>();
                enemy->AddComponent<EnemyScript>();
                groups[env][i] = g;
            }
    }

    void BuildGameManager() {
        auto* o = engine.CreateObject("GameManager");
        o->SetActive(false); // the scene's references are in place before it wakes
        game = o->AddComponent<GameManager>();
        game->joystick = joystick;
        game->touch = touch;
        game->hitButton = hitButton;
        game->counterButton = counterButton;
        game->combatScript = combat;
        game->gamePlayCamera = gamePlayCamera;
        game->mainMenuCamera = mainMenuCamera;
        game->gameplayUI = gameplayUI;
        game->playerUI = playerUI;
        game->pauseUI = pauseUI;
        game->movementInput = movement;
        game->fixRotations = fixRotations;
        game->gameStartText = gameStartText;
        game->coinsText = coinsText;
        game->animateCoins = animateCoins;
        game->levelCompletePanel = levelCompletePanel;
        game->levelFailedPanel = levelFailedPanel;
        game->levelText = levelText;
        auto* click = o->AddComponent<engine::AudioSource>();
        // Without this the click would sound as soon as the object is switched on below.
        click->playOnAwake = false;
        game->buttonClick = click;
        game->damageScreen = damageScreen;
        // Each row of groups becomes the list of one environment, in entry order: groups[1][2]
        // ends up as enemyLevels2[2].
        for (int i = 0; i < 3; ++i) {
            game->enemyLevels1.push_back(groups[0][i]);
            game->enemyLevels2.push_back(groups[1][i]);
            game->enemyLevels3.push_back(groups[2][i]);
        }
        // The manager wakes here, so a newly added reference has to be assigned above this line.
        o->SetActive(true);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Step(kFrame);
    }
    // Adding a half before the cast rounds to the nearest frame. For 0.2 s the sum is about 12.5,
    // giving 12 frames, where a bare cast could give 11 if the quotient fell just below 12. Less
    // than half a frame runs nothing.
    void RunFor(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    // One finger on the screen for one frame, away from every control.
    void Tap() {
        // Down and up carry the same finger id, 7, so that they belong to one touch, and each is
        // followed by its own Step so that they fall in different frames. A tap therefore moves
        // the clock on by two frames.
        devices.QueueTouchDown(7, {640, 700});
        Step();
        devices.QueueTouchUp(7, {640, 700});
        Step();
    }
    // Press and release fall in separate frames, so the clock is two frames further on when this
    // returns, and anything the key started has already run for a while.
    void PressKey(engine::Key k) {
        devices.QueueKey(k, true);
        Step();
        devices.QueueKey(k, false);
        Step();
    }

    // Reads the SDK runtime's shared instance rather than this fixture's engine, and copies the
    // ids in the order the service lists them, so that back() gives the last one.
    std::vector<std::string> AnalyticsIds() {
        std::vector<std::string> ids;
        for (auto& e : sdk::SdkRuntime::Get().statly().sent())
            ids.push_back(e.id);
        return ids;
    }

    // Counts by each group's own flag, which is enough because the groups are created without a
    // parent.
    int ActiveGroupCount() const {
        int n = 0;
        for (auto& env : groups)
            for (auto* g : env)
                if (g->activeSelf()) ++n;
        return n;
    }
};

} // namespace rumbo::test
