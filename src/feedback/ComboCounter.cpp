/*
 * Counts the landed blows that OnHit reports and shows the count on a label. OnBlow extends or
 * restarts the chain, Update ends it, and both finish in Refresh, which picks the label's state.
 * The chain window runs on game time, the pop and the fade on real time.
 */
#include "feedback/ComboCounter.h"

#include "combat/CombatScript.h"
#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/PlayerHealth.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace rumbo::feedback {

void ComboCounter::Bind() {
    // A repeated call must not take a popped font size as the base size.
    if (bound_) return;
    bound_ = true;
    assert(combat && health && label);
    combat->OnHit.AddListener(this, [this](EnemyScript* e) { OnBlow(e); });
    baseSize_ = label->fontSize;
    label->SetEnabled(false);
}

void ComboCounter::OnBlow(EnemyScript* enemy) {
    if (!enemy) return;
    const double now = engine::Time::time();
    chain_ = now - lastBlow_ <= kChainWindow ? chain_ + 1 : 1;
    lastBlow_ = now;
    best_ = std::max(best_, chain_);
    poppedAt_ = engine::Time::unscaledTime();
    // Drops a running fade; otherwise a new chain of 1 would keep showing the old count.
    endedAt_ = -1e9;
    Refresh();
}

void ComboCounter::Update() {
    // A blow taken breaks the chain.
    if (lastHealth_ >= 0 && health->currentHealth < lastHealth_ && chain_ > 0) End();
    lastHealth_ = health->currentHealth;
    if (chain_ > 0 && engine::Time::time() - lastBlow_ > kChainWindow) End();
    Refresh();
}

void ComboCounter::End() {
    // Only a chain that was on show fades out.
    endedAt_ = chain_ >= 2 ? engine::Time::unscaledTime() : -1e9;
    chain_ = 0;
}

void ComboCounter::Refresh() {
    const double now = engine::Time::unscaledTime();
    if (chain_ >= 2) {
        label->SetText(std::to_string(chain_) + " HITS");
        const float since = static_cast<float>(now - poppedAt_);
        // At 0.1 s after a blow the size is 1 + 0.35 * 0.5 = 1.175 times the base.
        label->fontSize = baseSize_ * (1 + kPop * std::max(0.0f, 1 - since / 0.2f));
        label->SetAlpha(1);
        label->SetEnabled(true);
        return;
    }
    // The chain just ended: what it reached fades out.
    const float since = static_cast<float>(now - endedAt_);
    if (since < kFadeSeconds) {
        label->fontSize = baseSize_;
        label->SetAlpha(1 - since / kFadeSeconds);
        label->SetEnabled(true);
        return;
    }
    label->SetEnabled(false);
}

} // namespace rumbo::feedback
