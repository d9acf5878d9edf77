/*
 * Turns enemies that block the camera's view of the player translucent, then brings them back
 * gradually. Each LateUpdate tests the manager's active enemies against the line from the camera
 * to the player's chest, moves their alpha a step and writes it to their materials. The faded_
 * list holds the enemies being dimmed or restored, along with the original colours that restoring
 * depends on.
 */
#include "content/OccluderFade.h"

#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace rumbo::content {

using engine::Vector3;

// An enemy without an entry is fully opaque, hence 1.
float OccluderFade::AlphaOf(const EnemyScript* enemy) const {
    for (const Faded& f : faded_)
        if (f.enemy.get() == enemy) return f.alpha;
    return 1;
}

bool OccluderFade::Occludes(const EnemyScript& enemy, Vector3 eye, Vector3 target) const {
    const Vector3 line = target - eye;
    const float length2 = line.sqrMagnitude();
    // With the eye on the target there is no line, and the divisions below would be by zero.
    if (length2 < 1e-6f) return false;
    const float scale = enemy.transform().lossyScale().y;
    const Vector3 chest = enemy.transform().position() + Vector3::up() * (kChestHeight * scale);
    const float t = Vector3::Dot(chest - eye, line) / length2;
    // Only what stands in front of the player, not beside or behind it.
    const float margin = kBodyRadius / std::sqrt(length2);
    if (t <= 0 || t >= 1 - margin) return false;
    const Vector3 closest = eye + line * t;
    // Large enemies block a wider strip; small ones never count as narrower than the base radius.
    return Vector3::Distance(chest, closest) < kBodyRadius * std::max(1.0f, scale);
}

void OccluderFade::LateUpdate() {
    // Searched for again whenever the reference is empty.
    if (!enemyManager) enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
    const engine::Camera* camera = engine::Camera::main();
    if (!enemyManager || !camera || !player) return;
    const Vector3 eye = camera->transform().position();
    const Vector3 target = player->transform().position() + Vector3::up() * kChestHeight;
    // Unscaled time keeps the fade's pace when the game is slowed or paused.
    const float step = kFadePerSecond * engine::Time::unscaledDeltaTime();

    for (const EnemyStruct& entry : enemyManager->allEnemies) {
        EnemyScript* enemy = entry.enemyScript.get();
        if (!enemy || !enemy->sceneObject()->activeInHierarchy()) continue;
        const bool inTheWay = Occludes(*enemy, eye, target);
        auto it = std::find_if(faded_.begin(), faded_.end(),
                               [enemy](const Faded& f) { return f.enemy.get() == enemy; });
        if (it == faded_.end()) {
            if (!inTheWay) continue;
            Faded f;
            f.enemy = enemy;
            std::vector<engine::MeshRenderer*> parts;
            enemy->sceneObject()->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
            for (auto* r : parts)
                if (r->sharedMaterial()) f.originals.emplace_back(r, r->material()->color());
            faded_.push_back(std::move(f));
            it = faded_.end() - 1;
        }
        it->alpha = inTheWay ? std::max(kFadedAlpha, it->alpha - step) : std::min(1.0f, it->alpha + step);
        // Runs before the erase below, so the step that reaches 1 still writes the original
        // colours back.
        Apply(*it);
    }
    // Back in the open (or gone): colours as they were, and forgotten.
    faded_.erase(
        std::remove_if(faded_.begin(), faded_.end(), [](const Faded& f) { return !f.enemy || f.alpha >= 1; }),
        faded_.end());
}

// Works from the original each time, so dimming doesn't compound: an original alpha of 0.8 at fade
// 0.5 gives 0.4 on every frame.
void OccluderFade::Apply(Faded& f) {
    for (auto& [renderer, original] : f.originals) {
        if (!renderer) continue;
        engine::Color c = original;
        if (f.alpha < 1) c.a = original.a * f.alpha;
        renderer->material()->SetColor(c);
    }
}

} // namespace rumbo::content
