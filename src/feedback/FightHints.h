#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/input/GamepadButton.h"
#include "engine/input/InputKind.h"
#include "engine/input/Key.h"

#include <string>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace rumbo {
class CombatScript;
class EnemyManager;
class EnemyScript;
class GameManager;
class MovementInput;
class PlayerHealth;
} // namespace rumbo

namespace rumbo::feedback {

// A newcomer's first fights: one hint at a time on the HUD, each shown until the player has done
// it once, and then never again (kept in the store): move, land a hit, counter an enemy that is
// warning, and (with keys or a pad, which have it) counter-attack one that winds up close by. A
// warning's hint comes first whenever an enemy warns. Each speaks the device in use: the keys
// once a keyboard is used ("Press J to HIT"), the pad's buttons for a pad, the on-screen buttons'
// names for a finger; the keys are read off the buttons, so the hint names what they answer to.
// Nothing shows under the bot: its play must not use up the hints of the person who plays next
// on the same save.
class FightHints : public engine::Component {
    RUMBO_COMPONENT(FightHints, engine::Component)
public:
    engine::Ref<GameManager> game;
    engine::Ref<CombatScript> combat;
    engine::Ref<MovementInput> movement;
    engine::Ref<PlayerHealth> health;
    engine::Ref<EnemyManager> enemyManager; // found among the active objects when unset
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Image> backing; // drawn behind the label while a hint shows
    engine::Ref<engine::Button> hitButton;
    engine::Ref<engine::Button> counterButton;
    // What the counter-attack answers to (the "Counter" action's bindings); a finger has none.
    engine::Key counterAttackKey = engine::Key::E;
    engine::GamepadButton counterAttackPad = engine::GamepadButton::North;

    enum class Hint { None, Move, Hit, Counter, CounterAttack };
    static constexpr const char* kMoveKey = "HintMoveDone";
    static constexpr const char* kHitKey = "HintHitDone";
    static constexpr const char* kCounterKey = "HintCounterDone";
    static constexpr const char* kCounterAttackKey = "HintCounterAttackDone";
    // Seconds of stick input that count as having moved.
    static constexpr float kMoveSeconds = 0.4f;
    // Units from the player within which a warned enemy is close enough to counter-attack.
    static constexpr float kNearDistance = 6.0f;

    // The hint's words for that device; empty for a hint the device has no control for.
    std::string TextOf(Hint h, engine::InputKind device) const;
    Hint shown() const { return shown_; }

    void Bind();
    void Awake() override { Bind(); }
    void Update() override;

private:
    Hint Wanted(engine::InputKind device);
    bool WarnedNear() const;
    void Done(const char* key);
    void Show(Hint h, engine::InputKind device);

    bool bound_ = false;
    bool wasCountering_ = false;
    float moved_ = 0;
    Hint shown_ = Hint::None;
    engine::InputKind shownFor_ = engine::InputKind::Keyboard;
};

} // namespace rumbo::feedback
