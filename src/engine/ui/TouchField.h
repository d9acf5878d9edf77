#pragma once
#include "engine/math/Vector2.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

// An invisible area that turns a finger's drag into camera movement. The field names follow the
// touch-field script that mobile games commonly use.
class TouchField : public PointerTarget {
public:
    // Movement of the pressing pointer since the previous frame, in screen pixels (x right, y up);
    // zero while not pressed.
    Vector2 TouchDist{};
    // Set while a pointer holds the field. Code may clear it (when the player dies): the drag then
    // reads zero until the next press.
    bool Pressed = false;
    int PointerId = 0;
    Vector2 PointerOld{};

    bool expandsHitArea() const override { return false; }
    void OnDisable() override;

protected:
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerCancel(int pointerId) override;
    void OnInputFrame() override;

private:
    bool holding_ = false; // a pointer holds the field (Pressed may have been cleared meanwhile)
};

} // namespace engine
