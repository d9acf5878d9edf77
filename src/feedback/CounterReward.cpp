/*
 * Answers a successful counter with a sound, a word on the HUD and a glow on the countered enemy.
 * Two combat events feed OnCounter, which stamps the time and records the enemy's renderers with
 * the glow they had. LateUpdate then works out the word and the glows from the age of those
 * stamps. The recorded glows are the way back to the enemy's own look, so they must be read before
 * the first tint.
 */
#include "feedback/CounterReward.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "feedback/AttackCue.h"

#include <algorithm>
#include <cassert>

namespace rumbo::feedback {

namespace {
constexpr const char* kGlow = "_EmissionColor";

engine::Color GlowOf(const engine::Material& m) {
    return m.HasProperty(kGlow) ? m.GetColor(kGlow) : engine::Color::black();
}
} // namespace

void CounterReward::Bind() {
    // Awake and a direct call may both come here; a second pass would add the listeners again and
    // count each counter twice.
    if (bound_) return;
    bound_ = true;
    assert(combat && label && sound);
    combat->OnBlock.AddListener(this, [this](EnemyScript* e) { OnCounter(e); });
    combat->OnCounterAttack.AddListener(this, [this](EnemyScript* e) { OnCounter(e); });
    // Read before any pop: LateUpdate scales from this size, so the growth cannot build up from
    // frame to frame.
    baseSize_ = label->fontSize;
    label->SetEnabled(false);
}

// Falls in a straight line with age: 0.1 s after the counter gives 1 - 0.1 / 0.4 = 0.75, and from
// 0.4 s on it is 0.
float CounterReward::Strength(double since) {
    return since < 0 ? 0.0f : std::max(0.0f, 1 - static_cast<float>(since) / kFlashSeconds);
}

float CounterReward::FlashOf(const EnemyScript* enemy) const {
    for (const Flash& f : flashes_)
        if (f.enemy.get() == enemy) return Strength(engine::Time::unscaledTime() - f.at);
    return 0;
}

void CounterReward::OnCounter(EnemyScript* enemy) {
    if (!enemy) return;
    ++rewarded_;
    shownAt_ = engine::Time::unscaledTime();
    sound->Play();
    auto it =
        std::find_if(flashes_.begin(), flashes_.end(), [enemy](const Flash& f) { return f.enemy == enemy; });
    // The glows are not recorded again here: the materials may be tinted now, and the tint would
    // be kept as the original.
    if (it != flashes_.end()) {
        it->at = shownAt_; // flashing already: lit again from full
        return;
    }
    Flash f;
    f.enemy = enemy;
    f.at = shownAt_;
    // The warning's "!" keeps its own glow.
    std::vector<engine::MeshRenderer*> marker;
    if (const auto* cue = enemy->GetComponent<AttackCue>(); cue && cue->marker)
        cue->marker->GetComponentsInChildren<engine::MeshRenderer>(marker, true);
    std::vector<engine::MeshRenderer*> parts;
    enemy->sceneObject()->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
    for (engine::MeshRenderer* r : parts) {
        if (!r->sharedMaterial() || std::find(marker.begin(), marker.end(), r) != marker.end()) continue;
        f.glows.emplace_back(r, GlowOf(*r->material()));
    }
    flashes_.push_back(std::move(f));
}

void CounterReward::LateUpdate() {
    const double now = engine::Time::unscaledTime();
    for (Flash& f : flashes_) {
        const float k = Strength(now - f.at);
        for (auto& [ref, original] : f.glows) {
            engine::MeshRenderer* r = ref.get();
            if (!r) continue;
            const engine::Color c{original.r + (kFlashColor.r - original.r) * k,
                                  original.g + (kFlashColor.g - original.g) * k,
                                  original.b + (kFlashColor.b - original.b) * k, original.a};
            r->material()->SetColor(kGlow, c);
        }
    }
    // Erased after the loop above, whose last pass has k = 0 and so writes the original glow back;
    // erasing first would leave the enemy tinted.
    std::erase_if(flashes_, [now](const Flash& f) { return !f.enemy || Strength(now - f.at) <= 0; });

    // shownAt_ starts far in the past, so before the first counter this age is huge and the word
    // stays hidden.
    const float since = static_cast<float>(now - shownAt_);
    if (since >= kShowSeconds) {
        label->SetEnabled(false);
        return;
    }
    // The word starts at 1.5 times its size, is at 1.25 times after 0.075 s and back to normal
    // from 0.15 s.
    label->fontSize = baseSize_ * (1 + kPop * std::max(0.0f, 1 - since / 0.15f));
    // Fading starts at 0.6 s, so at 0.75 s the alpha is 1 - 0.15 / 0.3 = 0.5.
    const float fadeFrom = kShowSeconds * 2 / 3;
    label->SetAlpha(since < fadeFrom ? 1.0f : 1 - (since - fadeFrom) / (kShowSeconds - fadeFrom));
    label->SetEnabled(true);
}

} // namespace rumbo::feedback
