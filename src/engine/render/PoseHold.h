#pragma once
#include "engine/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class MeshRenderer;
class SceneObject;

// A hit-stop that the picture shows and the game never sees (an engine service): the meshes under
// a held object are drawn where they stood when the hold began, for a span of real time, while
// the game, its clock and its animation run on. Nothing game-side reads what is held.
class PoseHold {
public:
    explicit PoseHold(Engine& engine) : engine_(engine) {}

    // One local placement of a transform.
    struct Placement {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
    };
    // A renderer's local placement first, then each parent's up to the top: composed, they give
    // the exact world placement (a non-uniform parent scale shears its children).
    using Chain = std::vector<Placement>;

    // Holds every mesh renderer on `root` and below (active or not) where it is now, until
    // `realSeconds` of unscaled time have passed. A renderer already held keeps its first
    // placement and the later end.
    void Hold(SceneObject* root, double realSeconds);
    // Where to draw `renderer` now, or none when it is drawn where it is.
    const Chain* Held(const MeshRenderer& renderer) const;
    size_t heldCount() const;

private:
    struct Entry {
        Ref<MeshRenderer> renderer; // a destroyed renderer's address may be reused
        Chain chain;
        double until = 0;
    };
    Engine& engine_;
    std::unordered_map<const MeshRenderer*, Entry> held_;
};

} // namespace engine
