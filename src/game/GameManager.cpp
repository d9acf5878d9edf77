#include "game/GameManager.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "engine/ui/UIEventSystem.h"
#include "game/DamageScreenController.h"
#include "game/GauntletDirector.h"
#include "game/MenuManager.h"
#include "game/PlayerHealth.h"
#include "game/RunSettings.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"
#include "player/FixRotations.h"
#include "player/MovementInput.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace rumbo {

namespace {

constexpr int kMainMenuBuildIndex = 1;
constexpr int kGroupsPerEnvironment = 3; // only the first three entries of a group array are drawn

// Null when there is no locator or it holds no ad manager. Callers test the result each time, so a
// level also runs without advertisements.
myAdManager* Ads() {
    Instance* locator = Instance::GetInstance();
    return locator ? locator->my_AdManager.get() : nullptr;
}

MX_Manager* Analytics() {
    Instance* locator = Instance::GetInstance();
    return locator ? locator->mx_Manager.get() : nullptr;
}

} // namespace

void GameManager::Awake() {
    // A level starts at full speed whatever the one before left: a development restart during the
    // final blow's slow motion reloads this scene without passing the menu.
    if (engine::Time::timeScale() != 1) engine::Time::SetTimeScale(1);
    if (!gauntlet) SetupEnemy();
    // Only after the activation: the director of the chosen group is the first one active.
    enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
}

void GameManager::Start() {
    // The level's interface, always in the gameplay scene. The play components (combat, movement,
    // camera orbit) and the director are looked at before each use: a level runs without a
    // director when its environment had no group to activate.
    assert(joystick && touch && hitButton && counterButton);
    assert(gamePlayCamera && mainMenuCamera);
    assert(gameplayUI && playerUI && pauseUI && gameStartText);
    assert(coinsText && animateCoins && levelText);
    assert(levelCompletePanel && levelFailedPanel);
    assert(buttonClick && damageScreen);
    SetupButtons();
    SetupLevelText();
    if (auto* ads = Ads()) ads->hideBanner();
}

void GameManager::Update() {
    SetupInputKeys();
    if (RunSettings::Current().dev && engine::Keyboard::WasPressedThisFrame(engine::Key::F5) && enemyManager)
        enemyManager->StartAI();
}

// The environment name set by the menu selects the array, so the strings here must match the
// entries of MenuManager::loadEnvironment.
void GameManager::SetupEnemy() {
    const std::string& environment = MenuManager::sceneName;
    std::vector<engine::Ref<engine::SceneObject>>* groups = nullptr;
    if (environment == "Environment1")
        groups = &enemyLevels1;
    else if (environment == "Environment2")
        groups = &enemyLevels2;
    else if (environment == "Environment3")
        groups = &enemyLevels3;
    // Also reached when the gameplay scene opens before any menu has drawn an environment. The
    // level then goes on without enemies.
    if (!groups) {
        engine::Log::Warningf("GameManager: no enemy group for environment \"{}\"", environment);
        return;
    }
    // The draw covers a fixed three entries, not the array's size. With only two groups in the
    // array, a drawn 2 ends in the error below and no group is activated.
    const int index = engine::Random::Range(0, kGroupsPerEnvironment);
    if (index >= static_cast<int>(groups->size()) || !(*groups)[index]) {
        engine::Log::Errorf("GameManager: enemy group {} of {} is not set in the scene", index, environment);
        return;
    }
    (*groups)[index]->SetActive(true);
}

void GameManager::SetupButtons() {
    // The listeners hold their own Ref instead of `this` and test it at each click, so a click
    // without a live combat component does nothing.
    engine::Ref<CombatScript> combat = combatScript;
    hitButton->onClick.AddListener([combat] {
        if (combat) combat->AttackCheck();
    });
    counterButton->onClick.AddListener([combat] {
        if (combat) combat->MyCounter();
    });
}

void GameManager::SetupLevelText() {
    levelIndex = static_cast<int32_t>(engine::Engine::Current().store().GetInRange(kLevelKey, 0, kMaxCount));
    if (gauntlet) return;
    levelText->SetText("LEVEL " + std::to_string(int64_t{levelIndex} + 1));
    if (auto* analytics = Analytics()) analytics->TriggerMissionStart(levelIndex);
}

void GameManager::SetupInputKeys() {
    if (tutorialBool) return;
    auto* ui = engine::Engine::Current().FindService<engine::UIEventSystem>();
    for (int i = 0; i < engine::Touchscreen::TouchCount(); ++i) {
        // A finger that went down on another button of the start screen (the way back to the
        // menu) is pressing that button; any other touch, the prompt's own included, starts.
        engine::PointerTarget* under =
            ui ? ui->Raycast(engine::Touchscreen::GetTouch(i).startPosition) : nullptr;
        auto* button = under ? under->GetComponent<engine::Button>() : nullptr;
        if (button == under && button && button->sceneObject() != gameStartText.get()) continue;
        PlayGame();
        return;
    }
}

// Start, pause and resume all go through here, so the three components switch together. A
// component that is not set is skipped.
void GameManager::SetPlayComponentsEnabled(bool on) {
    if (combatScript) combatScript->SetEnabled(on);
    if (movementInput) movementInput->SetEnabled(on);
    if (fixRotations) fixRotations->SetEnabled(on);
}

// The once-only check sits in SetupInputKeys, not here: a direct call or a message repeats every
// step, StartAI included.
void GameManager::PlayGame() {
    playerUI->SetActive(true);
    gamePlayCamera->SetActive(true);
    mainMenuCamera->SetActive(false);
    gameplayUI->SetActive(true);
    if (enemyManager) enemyManager->StartAI();
    SetPlayComponentsEnabled(true);
    gameStartText->SetActive(false);
    tutorialBool = true;
}

void GameManager::RewardHit(int reward) {
    // The sum is made in 64 bits and only then clamped, so a huge reward cannot wrap around. A
    // negative reward stops at zero: 10 coins and a reward of -25 leave 0.
    coins = static_cast<int32_t>(std::clamp<int64_t>(int64_t{coins} + reward, 0, kMaxCount));
    // Off and on again, so the coin animation starts over on every reward.
    animateCoins->SetActive(false);
    animateCoins->SetActive(true);
    coinsText->SetText(std::to_string(coins) + " $");
}

// Adds the level's whole count and does not reset it, so a second call would pay the same coins
// again. The resultShown_ check in LevelComplete prevents that.
void GameManager::SaveCoins() {
    // Added inside the store's transaction: another game on the same save adds its coins too.
    engine::Engine::Current().store().AddInt(kCurrencyKey, coins, 0, kMaxCount);
}

void GameManager::StartLevelComplete(float time) {
    StartRoutine(LevelComplete(time));
}

void GameManager::StartLevelFailed(float time) {
    StartRoutine(LevelFailed(time));
}

engine::Routine GameManager::LevelComplete(float time) {
    if (gauntlet) co_return; // a cleared wave is no won level: the director sends the next one
    co_await engine::WaitForSeconds(time);
    // One result per level: a second win sequence (or a win after the loss panel) would store
    // the coins and the level twice.
    if (resultShown_) {
        engine::Log::Warning("GameManager: level result already decided; win sequence ignored");
        co_return;
    }
    // A blow that lands after the knock-out can still fell the player: the loss follows, not a win.
    if (combatScript && combatScript->playerHealth && combatScript->playerHealth->IsDead()) {
        engine::Log::Warning("GameManager: the player fell; win sequence ignored");
        co_return;
    }
    resultShown_ = true;
    levelCompletePanel->SetActive(true);
    SaveCoins();
    engine::Time::SetTimeScale(0);
    if (auto* analytics = Analytics()) analytics->TriggerMissionComplete(levelIndex);
    auto& store = engine::Engine::Current().store();
    const int64_t reached = std::min(store.GetInRange(kLevelKey, 0, kMaxCount) + 1, kMaxCount);
    // The larger of the two: another game on the same save may have gone further meanwhile.
    levelIndex = static_cast<int32_t>(std::min(store.MaxInt(kLevelKey, reached), kMaxCount));
    RunResults::LevelFinished(MenuManager::sceneName, true, coins, levelIndex);
    if (auto* ads = Ads()) {
        ads->showBothInterstitial();
        ads->showBanner();
    }
}

engine::Routine GameManager::LevelFailed(float time) {
    co_await engine::WaitForSeconds(time);
    if (resultShown_) {
        engine::Log::Warning("GameManager: level result already decided; loss sequence ignored");
        co_return;
    }
    resultShown_ = true;
    if (gauntlet) {
        gauntlet->RunOver();
        co_return;
    }
    levelFailedPanel->SetActive(true);
    if (auto* analytics = Analytics()) analytics->TriggerMissionFailed(levelIndex);
    RunResults::LevelFinished(
        MenuManager::sceneName, false, coins,
        static_cast<int32_t>(engine::Engine::Current().store().GetInRange(kLevelKey, 0, kMaxCount)));
    if (auto* ads = Ads()) {
        ads->showBothInterstitial();
        ads->showBanner();
    }
}

void GameManager::GamePause() {
    paused_ = true;
    pauseUI->SetActive(true);
    scaleBeforePause_ = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    SetPlayComponentsEnabled(false);
    if (auto* ads = Ads()) ads->showBanner();
}

void GameManager::SetupResumeGame() {
    paused_ = false;
    pauseUI->SetActive(false);
    // Paused during the final blow, play resumes in its slow motion (which ends on its own).
    engine::Time::SetTimeScale(scaleBeforePause_ > 0 ? scaleBeforePause_ : 1);
    SetPlayComponentsEnabled(true);
    if (auto* ads = Ads()) ads->hideBanner();
}

void GameManager::LoadScene(int sceneIndex) {
    // A pause or a win leaves the scale at 0, and the next scene would otherwise begin frozen.
    engine::Time::SetTimeScale(1);
    engine::Engine::Current().LoadScene(sceneIndex, engine::LoadSceneMode::Single);
}

void GameManager::PanelTrue(engine::SceneObject* panel) {
    assert(panel);
    panel->SetActive(true);
}

void GameManager::PanelFalse(engine::SceneObject* panel) {
    assert(panel);
    panel->SetActive(false);
}

void GameManager::SetupNextLevel() {
    // Set before the load because the menu's Start reads it, clears it and goes straight on to a
    // level. That Start also sets the time scale back to 1.
    MenuManager::menuLoad = true;
    engine::Engine::Current().LoadScene(kMainMenuBuildIndex, engine::LoadSceneMode::Single);
}

void GameManager::RetryLevel() {
    // A loss stores no progress, so the same path leads to the same level number, though the
    // environment and the enemy group are drawn anew.
    SetupNextLevel();
}

void GameManager::ButtonClick() {
    buttonClick->Play();
}

void GameManager::ResetJoystickAndTouch() {
    joystick->input = engine::Vector2{0, 0};
    touch->Pressed = false;
}

} // namespace rumbo
