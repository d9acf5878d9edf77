#include "engine/ui/TouchField.h"

namespace engine {

void TouchField::OnPointerDown(const PointerEventData& e) {
    if (holding_ && Pressed) return; // one finger drags the camera at a time
    holding_ = true;
    Pressed = true;
    PointerId = e.pointerId;
    // From the press point, so a drag that starts and moves within one frame counts in full.
    TouchDist = e.position - e.pressPosition;
    PointerOld = e.position;
}

void TouchField::OnPointerDrag(const PointerEventData& e) {
    if (!holding_ || e.pointerId != PointerId) return;
    if (Pressed) {
        TouchDist = e.position - PointerOld;
        PointerOld = e.position;
    } else {
        TouchDist = {};
    }
}

void TouchField::OnPointerUp(const PointerEventData& e) {
    OnPointerCancel(e.pointerId);
}

void TouchField::OnPointerCancel(int pointerId) {
    if (!holding_ || pointerId != PointerId) return;
    holding_ = false;
    Pressed = false;
    TouchDist = {};
}

void TouchField::OnInputFrame() {
    if (!holding_ || !Pressed) TouchDist = {};
}

void TouchField::OnDisable() {
    PointerTarget::OnDisable();
    holding_ = false;
    Pressed = false;
    TouchDist = {};
}

} // namespace engine
