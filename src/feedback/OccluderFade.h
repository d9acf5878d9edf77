#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace rumbo {
class EnemyManager;
class EnemyScript;
} // namespace rumbo

namespace rumbo::feedback {

// Enemies standing between the main camera and the player are drawn see-through, so the player
// (and the enemy behind) stays in view. Each enemy's renderers get their own material copies; the
// fade moves on real time and an enemy back in the open gets its colours exactly as they were.
class OccluderFade : public engine::Component {
    RUMBO_COMPONENT(OccluderFade, engine::Component)
public:
    engine::Ref<engine::SceneObject> player;
    engine::Ref<EnemyManager> enemyManager; // found among the active objects when unset

    static constexpr float kFadedAlpha = 0.3f;
    static constexpr float kFadePerSecond = 6.0f; // alpha change per real second
    static constexpr float kBodyRadius = 0.75f;   // units around the camera-player line
    static constexpr float kChestHeight = 1.1f;   // units above the feet

    // How faded `enemy` is now: 1 drawn as built, kFadedAlpha fully faded.
    float AlphaOf(const EnemyScript* enemy) const;

    void LateUpdate() override;

private:
    struct Faded {
        engine::Ref<EnemyScript> enemy;
        float alpha = 1;
        std::vector<std::pair<engine::Ref<engine::MeshRenderer>, engine::Color>> originals;
    };
    bool Occludes(const EnemyScript& enemy, engine::Vector3 eye, engine::Vector3 target) const;
    static void Apply(Faded& f);

    std::vector<Faded> faded_;
};

} // namespace rumbo::feedback
