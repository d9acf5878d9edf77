#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Text;
}

namespace rumbo {
class CombatScript;
class EnemyScript;
class PlayerHealth;
} // namespace rumbo

namespace rumbo::feedback {

// The HUD's count of chained landed blows: each blow that lands within the chain window of the
// one before adds to the chain, a blow taken or a lapse ends it. From two blows on it shows
// "N HITS", popping at every blow and fading once the chain is over.
class ComboCounter : public engine::Component {
    RUMBO_COMPONENT(ComboCounter, engine::Component)
public:
    engine::Ref<CombatScript> combat;
    engine::Ref<PlayerHealth> health;
    engine::Ref<engine::Text> label;

    static constexpr double kChainWindow = 1.3; // game seconds from one landed blow to the next
    static constexpr float kFadeSeconds = 0.4f; // real seconds the count fades after the chain ends
    static constexpr float kPop = 0.35f;        // extra size at a blow, settling within 0.2 s

    int chain() const { return chain_; }
    // The longest chain of this level.
    int best() const { return best_; }

    void Bind();
    void Awake() override { Bind(); }
    void Update() override;

private:
    void OnBlow(EnemyScript* enemy);
    void Refresh();
    void End();

    bool bound_ = false;
    int chain_ = 0, best_ = 0;
    double lastBlow_ = -1e9; // game time
    double poppedAt_ = -1e9; // real time
    double endedAt_ = -1e9;  // real time the chain ended
    int lastHealth_ = -1;
    float baseSize_ = 0;
};

} // namespace rumbo::feedback
