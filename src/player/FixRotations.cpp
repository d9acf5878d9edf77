#include "player/FixRotations.h"

#include "player/MovementInput.h"

namespace rumbo {

void FixRotations::LateUpdate() {
    if (MovementInput* m = movementInput.get()) m->CameraRotation();
}

} // namespace rumbo
