#include "engine/ui/TouchField.h"

#include "engine/Engine.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControlPath.h"

namespace engine {

void TouchField::OnPointerDown(const PointerEventData& e) {
    if (holding_ && Pressed) return; // one finger drags the camera at a time
    stickHeld_ = false;              // the finger takes over from a stick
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

Vector2 TouchField::FollowedStick() const {
    if (followAction.empty()) return {};
    auto* actions = Engine::Current().FindService<InputActionSystem>();
    const InputAction* a = actions ? actions->FindEnabledAction(followAction) : nullptr;
    const InputBinding* from = a ? a->activeBinding() : nullptr;
    if (!from) return {};
    const auto device = InputControlPath::DeviceFromLayout(InputControlPath::LayoutOf(from->path));
    if (device != InputDeviceKind::Gamepad && device != InputDeviceKind::Joystick) return {};
    return a->ReadValue<Vector2>();
}

void TouchField::OnInputFrame() {
    if (holding_) {
        if (!Pressed) TouchDist = {};
        return;
    }
    const Vector2 stick = FollowedStick();
    if (stick == Vector2{}) {
        if (stickHeld_) Pressed = false;
        stickHeld_ = false;
        TouchDist = {};
        return;
    }
    // Pressed is set once per push, so code that clears it (the player's death) stops the stick
    // too until it is let go and pushed again, as with a finger.
    if (!stickHeld_) Pressed = true;
    stickHeld_ = true;
    TouchDist = Pressed ? stick * stickPixelsPerFrame : Vector2{};
}

void TouchField::OnDisable() {
    PointerTarget::OnDisable();
    holding_ = false;
    stickHeld_ = false;
    Pressed = false;
    TouchDist = {};
}

} // namespace engine
