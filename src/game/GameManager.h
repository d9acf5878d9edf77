#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class Joystick;
class SceneObject;
class Text;
class TouchField;
} // namespace engine

namespace rumbo {

class CombatScript;
class DamageScreenController;
class EnemyManager;
class FixRotations;
class GauntletDirector;
class MovementInput;

// The controller of one level in the gameplay scene: picks the enemy group for the environment,
// waits for the first touch, starts the fight, pauses and resumes, counts the level's coins and
// runs the win and loss sequences that store progress and ask for advertisements. A new one comes
// with every load of the gameplay scene.
class GameManager : public engine::Component {
    RUMBO_COMPONENT(GameManager, engine::Component)
public:
    // Store keys shared with the main menu.
    static constexpr const char* kLevelKey = "Level";
    static constexpr const char* kCurrencyKey = "Currency";
    // Both count up from 0 and stop here instead of wrapping; a stored value beyond reads as this.
    static constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();

    // ---- Scene references (all must be set; the groups, panels and play UI start inactive)
    engine::Ref<engine::Joystick> joystick; // movement stick (read by MovementInput)
    engine::Ref<engine::TouchField> touch;  // camera drag area (read by MovementInput)
    engine::Ref<engine::Button> hitButton;
    engine::Ref<engine::Button> counterButton;
    engine::Ref<CombatScript> combatScript;
    engine::Ref<engine::SceneObject> gamePlayCamera;
    engine::Ref<engine::SceneObject> mainMenuCamera;
    engine::Ref<engine::SceneObject> gameplayUI;
    engine::Ref<engine::SceneObject> playerUI; // hidden by PlayerHealth on death
    engine::Ref<engine::SceneObject> pauseUI;
    // Director of the activated group; looked up at creation, after the activation.
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<MovementInput> movementInput;
    engine::Ref<FixRotations> fixRotations;
    engine::Ref<engine::SceneObject> gameStartText;
    engine::Ref<engine::Text> coinsText;
    engine::Ref<engine::SceneObject> animateCoins; // restarted on every reward
    engine::Ref<engine::SceneObject> levelCompletePanel;
    engine::Ref<engine::SceneObject> levelFailedPanel;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::AudioSource> buttonClick;
    engine::Ref<DamageScreenController> damageScreen; // flashed by PlayerHealth
    // Enemy groups per environment; at least three entries each, only the first three are drawn.
    std::vector<engine::Ref<engine::SceneObject>> enemyLevels1;
    std::vector<engine::Ref<engine::SceneObject>> enemyLevels2;
    std::vector<engine::Ref<engine::SceneObject>> enemyLevels3;
    // Set in a gauntlet only: its director brings the enemies and takes the fight's end; the
    // level's texts, analytics and stored Level are left alone.
    engine::Ref<GauntletDirector> gauntlet;

    // Starts the fight (first touch).
    void PlayGame();
    // Calls PlayGame on the first frame a finger touches the screen.
    void SetupInputKeys();
    void GamePause();
    void SetupResumeGame();
    // Time scale back to 1, then the scene with that build index in place of all loaded ones.
    void LoadScene(int sceneIndex);
    // Adds coins earned in this level and shows them.
    void RewardHit(int reward);
    // Starts the win sequence on this component: waits `time` s of game time, then panel, coins
    // and level stored, freeze, analytics and ads. Nothing is won by a player who fell meanwhile.
    void StartLevelComplete(float time);
    // Starts the loss sequence on this component: waits `time` s of game time, then panel,
    // analytics and ads; stores nothing.
    void StartLevelFailed(float time);
    void PanelTrue(engine::SceneObject* panel);
    void PanelFalse(engine::SceneObject* panel);
    // Back through the main menu, which loads the next level at once.
    void SetupNextLevel();
    void RetryLevel();
    void ButtonClick();
    // Stops the stick and the camera drag from driving the character (the player died).
    void ResetJoystickAndTouch();

    int32_t coinsEarned() const { return coins; }
    int32_t currentLevelIndex() const { return levelIndex; }
    bool hasStarted() const { return tutorialBool; }
    // Between GamePause and SetupResumeGame.
    bool isPaused() const { return paused_; }

    RUMBO_MESSAGES(RUMBO_MESSAGE(GameManager, PlayGame), RUMBO_MESSAGE(GameManager, GamePause),
                   RUMBO_MESSAGE(GameManager, SetupResumeGame), RUMBO_MESSAGE(GameManager, LoadScene),
                   RUMBO_MESSAGE(GameManager, SetupNextLevel), RUMBO_MESSAGE(GameManager, RetryLevel),
                   RUMBO_MESSAGE(GameManager, ButtonClick), RUMBO_MESSAGE(GameManager, RewardHit))

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine LevelComplete(float time);
    engine::Routine LevelFailed(float time);
    void SetupEnemy();
    void SetupButtons();
    void SetupLevelText();
    void SaveCoins();
    void SetPlayComponentsEnabled(bool on);

    int32_t coins = 0;
    bool tutorialBool = false;
    int32_t levelIndex = 0;
    // A level has one result: the first sequence to show its panel decides it.
    bool resultShown_ = false;
    bool paused_ = false;
    float scaleBeforePause_ = 1;
};

} // namespace rumbo
