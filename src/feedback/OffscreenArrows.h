#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <optional>
#include <vector>

namespace engine {
class Camera;
class Image;
} // namespace engine

namespace rumbo {
class EnemyManager;
}

namespace rumbo::feedback {

// For every enemy that prepares an attack out of the player's sight (off the screen or behind the
// camera), an arrow at the screen's edge that points the way it comes from. The arrows are a pool of images
// on the fight canvas, shown by their enabled switch.
class OffscreenArrows : public engine::Component {
    RUMBO_COMPONENT(OffscreenArrows, engine::Component)
public:
    std::vector<engine::Ref<engine::Image>> arrows; // each with its pointer as a child image
    engine::Ref<EnemyManager> enemyManager;         // found among the active objects when unset

    // Pixels kept between an arrow's centre and the screen's edge, and the inset within which an
    // enemy counts as seen.
    static constexpr float kEdgeMargin = 70;
    static constexpr float kSeenInset = 40;
    static constexpr float kChestHeight = 1.2f; // units above the feet: the point followed

    // Where on a screen of `screen` pixels the arrow for a world point goes and which way it
    // points (degrees counter-clockwise from up), or none while the point is in sight.
    struct Placement {
        engine::Vector2 pixel;
        float degrees = 0;
    };
    static std::optional<Placement> PlacementFor(const engine::Camera& camera, engine::Vector3 world,
                                                 engine::Vector2 screen);

    void LateUpdate() override;
};

} // namespace rumbo::feedback
