#pragma once
#include "engine/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

// A pointer (finger or mouse) as a control sees it. Positions are screen pixels from the
// bottom-left, y up.
struct PointerEventData {
    int pointerId = 0; // finger id; UIEventSystem::kMousePointerId for the mouse
    Vector2 position{};
    Vector2 delta{};         // movement during this frame
    Vector2 pressPosition{}; // where it went down
};

// Base of the controls that take pointers (buttons, sliders, the joystick, the touch field). The
// UI event system gives a pointer that goes down on the control to it until the pointer is
// lifted, wherever it moves meanwhile; so a finger on the stick, one dragging the camera and one
// on a button each stay with their own control. A control that is hidden or disabled while held
// gets OnPointerCancel, and the finger then belongs to nothing until it is lifted.
// A control needs a RectTransform on its object. Subclasses that override OnEnable or OnDisable
// must call these.
class PointerTarget : public Component {
    RUMBO_COMPONENT(PointerTarget, Component)
public:
    bool interactable = true;

    RectTransform* rectTransform() const;
    // Where a pointer going down reaches this control: its screen rectangle, widened to the
    // canvas's minimum touch target when expandsHitArea.
    Rect HitRect() const;
    virtual bool expandsHitArea() const { return true; }
    // Number of pointers it holds now.
    int heldPointers() const { return held_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class UIEventSystem;
    virtual void OnPointerDown(const PointerEventData&) {}
    // Every frame the pointer stays down after the frame it went down in, moved or not.
    virtual void OnPointerDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerCancel(int /*pointerId*/) {}
    // Once per frame, after the pointers, while the control is enabled on an active object.
    virtual void OnInputFrame() {}

private:
    int held_ = 0;
};

} // namespace engine
