/*
 * Fades enemies that block the view from the camera to the player's chest, and brings them back
 * once clear. LateUpdate tests each active enemy with Occludes, opens a record when one first
 * blocks the view, moves its alpha a step and lets Apply write the colours. A record holds the
 * colours from before the fade, and lasts until the alpha is back at 1 or the enemy is gone.
 */
#include "feedback/OccluderFade.h"

#include "feedback/AttackCue.h"

#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace rumbo::feedback {

using engine::Vector3;

float OccluderFade::AlphaOf(const EnemyScript* enemy) const {
    for (const Faded& f : faded_)
        if (f.enemy.get() == enemy) return f.alpha;
    return 1;
}

bool OccluderFade::Occludes(const EnemyScript& enemy, Vector3 eye, Vector3 target) const {
    const Vector3 line = target - eye;
    const float length2 = line.sqrMagnitude();
    // Eye and target almost in one place give no line to test, and the divisions below need a
    // length.
    if (length2 < 1e-6f) return false;
    const float scale = enemy.transform().lossyScale().y;
    // Only what stands in front of the player, not beside or behind it.
    const float margin = kBodyRadius / std::sqrt(length2);
    // The body from the knees to the top of the head, a few points up its axis.
    for (float h : {0.5f, 0.9f, 1.3f, 1.7f}) {
        const Vector3 p = enemy.transform().position() + Vector3::up() * (h * scale);
        // Where the point falls along the line: 0 at the eye, 1 at the target.
        const float t = Vector3::Dot(p - eye, line) / length2;
        if (t <= 0 || t >= 1 - margin) continue;
        // The radius widens for large enemies, 1.5 units at scale 2, but does not shrink for small
        // ones.
        if (Vector3::Distance(p, eye + line * t) < kBodyRadius * std::max(1.0f, scale)) return true;
    }
    return false;
}

void OccluderFade::LateUpdate() {
    if (!enemyManager) enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
    const engine::Camera* camera = engine::Camera::main();
    if (!enemyManager || !camera || !player) return;
    const Vector3 eye = camera->transform().position();
    const Vector3 target = player->transform().position() + Vector3::up() * kChestHeight;
    // At 60 frames a second a step is 0.1, so the fade from 1 to 0.3 takes about 0.12 s.
    const float step = kFadePerSecond * engine::Time::unscaledDeltaTime();

    for (const EnemyStruct& entry : enemyManager->allEnemies) {
        EnemyScript* enemy = entry.enemyScript.get();
        // An inactive enemy keeps its record and alpha, and the fade goes on from there if it
        // becomes active again.
        if (!enemy || !enemy->sceneObject()->activeInHierarchy()) continue;
        const bool inTheWay = Occludes(*enemy, eye, target);
        auto it = std::find_if(faded_.begin(), faded_.end(),
                               [enemy](const Faded& f) { return f.enemy.get() == enemy; });
        if (it == faded_.end()) {
            // Enemies that have not blocked the view get no record, and their materials are not
            // touched here.
            if (!inTheWay) continue;
            Faded f;
            f.enemy = enemy;
            std::vector<engine::MeshRenderer*> parts, marker;
            enemy->sceneObject()->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
            // The attack marker stays in full: it is what the player must see.
            if (auto* cue = enemy->GetComponent<AttackCue>(); cue && cue->marker)
                cue->marker->GetComponentsInChildren<engine::MeshRenderer>(marker, true);
            for (auto* r : parts)
                if (r->sharedMaterial() && std::find(marker.begin(), marker.end(), r) == marker.end())
                    f.originals.emplace_back(r, r->material()->color());
            faded_.push_back(std::move(f));
            // Taken after push_back, which may move the vector's storage and would leave an
            // earlier iterator invalid.
            it = faded_.end() - 1;
        }
        it->alpha = inTheWay ? std::max(kFadedAlpha, it->alpha - step) : std::min(1.0f, it->alpha + step);
        Apply(*it);
    }
    // Back in the open (or gone): colours as they were, and forgotten.
    faded_.erase(
        std::remove_if(faded_.begin(), faded_.end(), [](const Faded& f) { return !f.enemy || f.alpha >= 1; }),
        faded_.end());
}

void OccluderFade::Apply(Faded& f) {
    for (auto& [renderer, original] : f.originals) {
        if (!renderer) continue;
        engine::Color c = original;
        // Worked out from the original alpha, so repeated frames do not multiply up: 0.5 at a fade
        // of 0.3 gives 0.15. At 1 the original colour is written back unchanged, just before
        // LateUpdate drops the record.
        if (f.alpha < 1) c.a = original.a * f.alpha;
        renderer->material()->SetColor(c);
    }
}

} // namespace rumbo::feedback
