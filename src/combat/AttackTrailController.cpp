#include "combat/AttackTrailController.h"

#include "engine/SceneObject.h"
#include "engine/render/TrailRenderer.h"

namespace rumbo {

void AttackTrailController::SetTrailParent(int type) {
    if (!trail) return;
    engine::SceneObject* limb = nullptr;
    switch (type) {
    case 0:
        limb = rightHand.get();
        break;
    case 1:
        limb = leftHand.get();
        break;
    case 2:
    case 3:
        limb = rightFoot.get();
        break; // 3 is the right foot as well, as the clips expect
    default:
        limb = leftFoot.get();
        break;
    }
    // Keeps its world placement at the moment of the switch, then rides the new limb.
    trail->sceneObject()->SetParent(limb, true);
}

} // namespace rumbo
