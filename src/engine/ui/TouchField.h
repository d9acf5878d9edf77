#pragma once
#include "engine/math/Vector2.h"
#include "engine/ui/PointerTarget.h"

#include <string>

namespace engine {

// An invisible area that turns a finger's drag into camera movement. The field names follow the
// touch-field script that mobile games commonly use. While no finger holds it, a gamepad or
// joystick bound to `followAction` drags it instead, so a controller turns the camera through the
// same path as a finger does.
class TouchField : public PointerTarget {
    RUMBO_COMPONENT(TouchField, PointerTarget)
public:
    // An action whose stick bindings drag the field; its pointer bindings are ignored, since the
    // field reads the pointer itself. Empty: no stick.
    std::string followAction = "Look";
    // Pixels of drag per frame that a fully pushed stick stands for: a steady sweep of a thumb.
    // Per frame, not per second, because the camera scales a stick's drag by the frame time.
    float stickPixelsPerFrame = 8.0f;

    // Movement of the pressing pointer since the previous frame, in screen pixels (x right, y up);
    // zero while not pressed.
    Vector2 TouchDist{};
    // Set while a pointer holds the field. Code may clear it (when the player dies): the drag then
    // reads zero until the next press.
    bool Pressed = false;
    int PointerId = 0;
    Vector2 PointerOld{};

    // A stick, not a pointer, drags the field: its TouchDist is a rate (per frame), a pointer's a
    // distance.
    bool stickDriven() const { return stickHeld_ && !holding_; }

    bool expandsHitArea() const override { return false; }
    void OnDisable() override;

protected:
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerCancel(int pointerId) override;
    void OnInputFrame() override;

private:
    Vector2 FollowedStick() const;

    bool holding_ = false;   // a pointer holds the field (Pressed may have been cleared meanwhile)
    bool stickHeld_ = false; // a stick drags the field (Pressed may have been cleared meanwhile)
};

} // namespace engine
