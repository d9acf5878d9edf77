#pragma once
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerTarget.h"

#include <string>

namespace engine {

class RectTransform;

// The on-screen stick. A finger that goes down on it deflects it by its offset from the centre,
// measured in half the stick's size; the deflection is kept to length 1, and one no longer than
// deadZone reads zero. With no finger on it, the stick follows the enabled input action named
// followAction ("Move": WASD, the arrow keys, a gamepad stick), so a desktop drives the same path.
// The handle child is placed to show the deflection.
class Joystick : public PointerTarget {
    RUMBO_COMPONENT(Joystick, PointerTarget)
public:
    float deadZone = 0.05f; // fraction of the full deflection
    float handleRange = 1;  // how far the handle travels, in half the stick's size
    std::string followAction = "Move";
    Ref<RectTransform> handle;

    // The deflection: x right, y up, length at most 1, zero when released. Code may set it (to
    // zero, say, when the player dies); a finger or the followed action sets it again when next
    // it moves.
    Vector2 input{};

    Vector2 Direction() const { return input; }
    float Horizontal() const { return input.x; }
    float Vertical() const { return input.y; }
    void ResetInput();
    bool IsDragged() const { return pointer_ != kNoPointer; }

    // The screen point a finger must be at for this deflection (scripted input, bots, tests).
    Vector2 ScreenPointFor(Vector2 deflection) const;

    void OnDisable() override;

protected:
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerCancel(int pointerId) override;
    void OnInputFrame() override;

private:
    static constexpr int kNoPointer = -1000000;
    void SetFrom(Vector2 raw);
    void FollowPointer(Vector2 screenPoint);
    void PlaceHandle();

    int pointer_ = kNoPointer;
};

} // namespace engine
