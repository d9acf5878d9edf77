#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

#include <string>

namespace engine {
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
// warning. The counter hint comes first whenever an enemy warns. Nothing shows under the bot:
// its play must not use up the hints of the person who plays next on the same save.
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

    enum class Hint { None, Move, Hit, Counter };
    static constexpr const char* kMoveKey = "HintMoveDone";
    static constexpr const char* kHitKey = "HintHitDone";
    static constexpr const char* kCounterKey = "HintCounterDone";
    // Seconds of stick input that count as having moved.
    static constexpr float kMoveSeconds = 0.4f;

    static std::string TextOf(Hint h);
    Hint shown() const { return shown_; }

    void Bind();
    void Awake() override { Bind(); }
    void Update() override;

private:
    Hint Wanted();
    void Done(const char* key);
    void Show(Hint h);

    bool bound_ = false;
    bool wasCountering_ = false;
    float moved_ = 0;
    Hint shown_ = Hint::None;
};

} // namespace rumbo::feedback
