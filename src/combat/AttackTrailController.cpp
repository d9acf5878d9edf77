#include "combat/AttackTrailController.h"

#include "engine/SceneObject.h"
#include "engine/render/TrailRenderer.h"

#include <cassert>

namespace rumbo {

void AttackTrailController::Start() {
    assert(trail);
    assert(rightHand && leftHand && rightFoot && leftFoot);
}

void AttackTrailController::SetTrailParent(int type) {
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
