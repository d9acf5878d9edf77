/*
 * Forwards each LateUpdate to MovementInput::CameraRotation, so movementInput must be set before
 * Start.
 */
#include "player/FixRotations.h"

#include "player/MovementInput.h"

#include <cassert>

namespace rumbo {

void FixRotations::Start() {
    assert(movementInput);
}

void FixRotations::LateUpdate() {
    movementInput->CameraRotation();
}

} // namespace rumbo
