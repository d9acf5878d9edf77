#pragma once

namespace engine {
class Button;
class Joystick;
class PlayerInput;
class Scene;
class SceneObject;
class Slider;
class Text;
class TouchField;
} // namespace engine

namespace rumbo {
class CombatScript;
class DamageScreenController;
class GameManager;
class MovementInput;
class PlayerHealth;
} // namespace rumbo

namespace rumbo::hud {
class SettingsPanel;
} // namespace rumbo::hud

namespace rumbo::feedback {
class ComboCounter;
class CounterReward;
class FightHints;
} // namespace rumbo::feedback

namespace rumbo::content {

// The fight's interface, in the state the level controller expects at load: the play controls,
// the in-fight group, the pause panel and both result panels inactive; the start prompt shown.
// Every object a field of the level controller refers to is named as that field.
struct FightInterface {
    engine::Joystick* joystick = nullptr;
    engine::TouchField* touch = nullptr;
    engine::Button* hitButton = nullptr;
    engine::Button* counterButton = nullptr;
    engine::SceneObject* gameplayUI = nullptr; // coins, pause button
    engine::SceneObject* playerUI = nullptr;   // stick, touch field, hit and counter, health bar
    engine::SceneObject* pauseUI = nullptr;
    engine::SceneObject* gameStartText = nullptr;
    engine::SceneObject* animateCoins = nullptr;
    engine::SceneObject* levelCompletePanel = nullptr;
    engine::SceneObject* levelFailedPanel = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Slider* healthBar = nullptr;
    DamageScreenController* damageScreen = nullptr;

    engine::Button* startButton = nullptr;     // the prompt, also started by Enter, Space, gamepad A
    engine::Button* startMenuButton = nullptr; // back to the menu before the fight starts (Escape, B)
    engine::Button* pauseButton = nullptr;
    engine::Button* resumeButton = nullptr;
    engine::Button* pauseSettingsButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* pauseMenuButton = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* completeMenuButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::Button* failedMenuButton = nullptr;

    // Cues beside the fight's own interface.
    feedback::ComboCounter* combo = nullptr;
    feedback::FightHints* hints = nullptr;
    feedback::CounterReward* counterReward = nullptr;
    hud::SettingsPanel* settings = nullptr;
};

// With the left-handed layout stored, the stick sits bottom right and hit and counter bottom left.
FightInterface BuildFightInterface(engine::Scene& s);
// Points the cues (combo count, hints, the counter's reward) at the player.
void BindFightCues(const FightInterface& ui, CombatScript* combat, PlayerHealth* health,
                   MovementInput* movement);

// Binds the panel buttons to the level controller. Pausing also takes the fight controls out of
// play (the hit and counter buttons, the player's input actions), so that a shortcut pressed
// behind the pause panel does not start an attack that would run on resume; resuming gives them
// back unless the player has died meanwhile.
void WireFightInterface(const FightInterface& ui, GameManager* game, PlayerHealth* health,
                        engine::PlayerInput* input);

} // namespace rumbo::content
