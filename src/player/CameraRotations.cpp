/*
 * Start and Update are empty, so attaching this component changes nothing.
 */
#include "player/CameraRotations.h"

namespace rumbo {

void CameraRotations::Start() {}

void CameraRotations::Update() {}

} // namespace rumbo
