#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Color.h"

#include <utility>
#include <vector>

namespace engine {
class AudioSource;
class MeshRenderer;
class Text;
} // namespace engine

namespace rumbo {
class CombatScript;
class EnemyScript;
} // namespace rumbo

namespace rumbo::feedback {

// What a successful counter earns on every difficulty, beside what it does in the fight: a
// "COUNTER!" that pops on the HUD, a bright chime, and a flash on the countered enemy (its glow
// lit and let fade). A counter is the shield turning an attack away or the counter-attack taking
// an attacker on. All of it runs on real time and only draws and plays: the fight's timing, its
// random numbers and its trace are untouched.
class CounterReward : public engine::Component {
    RUMBO_COMPONENT(CounterReward, engine::Component)
public:
    engine::Ref<CombatScript> combat;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::AudioSource> sound;

    static constexpr float kShowSeconds = 0.9f;  // real seconds the word shows, fading in its last third
    static constexpr float kPop = 0.5f;          // extra size at the counter, settling within 0.15 s
    static constexpr float kFlashSeconds = 0.4f; // real seconds the enemy's glow takes to fade
    static constexpr engine::Color kFlashColor{0.55f, 1.0f, 0.85f, 1};

    // Counters rewarded in this level.
    int rewarded() const { return rewarded_; }
    // The enemy's flash now, 0..1 (1 at the counter).
    float FlashOf(const EnemyScript* enemy) const;

    void Bind();
    void Awake() override { Bind(); }
    void LateUpdate() override;

private:
    struct Flash {
        engine::Ref<EnemyScript> enemy;
        std::vector<std::pair<engine::Ref<engine::MeshRenderer>, engine::Color>> glows; // and what they were
        double at = 0;
    };
    void OnCounter(EnemyScript* enemy);
    static float Strength(double since);

    bool bound_ = false;
    int rewarded_ = 0;
    double shownAt_ = -1e9; // real time
    float baseSize_ = 0;
    std::vector<Flash> flashes_;
};

} // namespace rumbo::feedback
