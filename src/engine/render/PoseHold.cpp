/*
 * Freezes the drawn pose of an object's meshes by storing each renderer's chain of local
 * placements with an end on the unscaled clock. Hold records the chains and Held looks them up;
 * neither touches a transform.
 */
#include "engine/render/PoseHold.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <vector>

namespace engine {

void PoseHold::Hold(SceneObject* root, double realSeconds) {
    const double now = engine_.time.unscaledTime;
    // Expired entries go first, so a renderer held again after its time is captured afresh.
    for (auto it = held_.begin(); it != held_.end();)
        it = (it->second.until <= now || !it->second.renderer) ? held_.erase(it) : ++it;
    if (!root || !(realSeconds > 0)) return;
    std::vector<MeshRenderer*> renderers;
    root->GetComponentsInChildren<MeshRenderer>(renderers, true);
    for (MeshRenderer* r : renderers) {
        auto [it, added] = held_.try_emplace(r);
        Entry& e = it->second;
        // A mismatch means a new renderer sits at a destroyed one's address, so the old chain must
        // not be reused.
        if (added || e.renderer.get() != r) {
            e.renderer = r;
            e.chain.clear();
            for (const Transform* t = &r->transform(); t; t = t->parent())
                e.chain.push_back({t->localPosition(), t->localRotation(), t->localScale()});
        }
        e.until = std::max(e.until, now + realSeconds);
    }
}

const PoseHold::Chain* PoseHold::Held(const MeshRenderer& renderer) const {
    auto it = held_.find(&renderer);
    if (it == held_.end() || it->second.renderer.get() != &renderer) return nullptr;
    // Checked here too, since ended entries stay in the map until the next Hold.
    return engine_.time.unscaledTime < it->second.until ? &it->second.chain : nullptr;
}

size_t PoseHold::heldCount() const {
    const double now = engine_.time.unscaledTime;
    return static_cast<size_t>(std::count_if(held_.begin(), held_.end(), [now](const auto& kv) {
        return kv.second.renderer && now < kv.second.until;
    }));
}

} // namespace engine
