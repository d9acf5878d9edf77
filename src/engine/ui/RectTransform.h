#pragma once
#include "engine/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

// Placement of a user-interface element inside its parent's rectangle, in the canvas's reference
// units (see Canvas). The anchors are fractions of the parent's rectangle (0,0 bottom-left, 1,1
// top-right); when both anchors are at one point the element has the size `sizeDelta` and its
// pivot sits `anchoredPosition` away from that point; when they are apart the element stretches
// with the parent and `sizeDelta` is what it adds to the anchored span. The object's transform
// scale (x, y) scales the element and its children about the pivot, so tweens can pop a label.
class RectTransform : public Component {
    RUMBO_COMPONENT(RectTransform, Component)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // One anchor point, a fixed size, an offset from the anchor.
    void Place(Vector2 anchor, Vector2 size, Vector2 offset = {}, Vector2 pivotPoint = {0.5f, 0.5f});
    // Fill the parent, less `inset` reference units on every side.
    void Stretch(float inset = 0);

    // In the parent's reference units.
    Rect rect() const;
    // On the screen, in pixels from the bottom-left.
    Rect ScreenRect() const;
    // Screen pixels per reference unit here (the canvas scale times the transforms' scales).
    Vector2 ScreenScale() const;
    // The nearest canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;

    // How a rectangle maps to the screen: screen point = offset + local point * scale.
    struct Space {
        Rect rect;
        Vector2 offset;
        Vector2 scale{1, 1};
    };
    Space ComputeSpace() const;
    // The space children of `o` are laid out in (the screen when no canvas is above).
    static Space SpaceFor(const SceneObject* o);
};

} // namespace engine
