#pragma once
#include "engine/Ref.h"
#include "engine/UIEvent.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum, shown by a fill rectangle and a handle that it places
// (children stretched along its length). Every change of the value, whoever makes it, is reported
// to onValueChanged and to the trace as `slider` {object, value}. An interactable slider also
// follows a pointer dragged along it.
class Slider : public PointerTarget {
    RUMBO_COMPONENT(Slider, PointerTarget)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false; // values are rounded to whole numbers
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // 0 at the minimum, 1 at the maximum (0 when the range is empty).
    float normalizedValue() const;

    // Changing the range keeps the value inside it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    // Clamped to the range; a value that is not a number is ignored.
    void SetValue(float v);
    void SetNormalizedValue(float t);

    void Start() override;

protected:
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;

private:
    void Apply(float v);
    void FollowPointer(Vector2 screenPoint);
    void UpdateVisuals();

    float min_ = 0, max_ = 1, value_ = 0;
};

} // namespace engine
