#pragma once
#include "engine/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

struct UIDrawItem;

// The root of a user interface drawn over the screen. Its children are laid out for
// `referenceResolution` and scaled to the screen as a whole: the scale follows the width, the
// height or a blend of the two (matchWidthOrHeight 0, 1 or between, on a logarithmic scale), so
// the layout keeps its proportions from a 1280x720 desktop window to a tall phone.
// Controls are easier to hit than they look: their touch area is widened to at least
// minTouchTargetDp density-independent pixels (1/160 inch) on every side.
class Canvas : public Component {
    RUMBO_COMPONENT(Canvas, Component)
public:
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0; // higher canvases draw over lower ones and get pointers first
    float minTouchTargetDp = 48;

    // Screen pixels per reference unit.
    float scaleFactor() const;
    // The canvas's own rectangle in reference units (the whole screen).
    Rect rect() const;
    RectTransform::Space RootSpace() const;
    // The minimum touch area, in screen pixels.
    float MinTouchTargetPixels() const;

    // Appends what this canvas shows, back to front (the hierarchy order: parents before their
    // children, siblings in order).
    void CollectDrawItems(std::vector<UIDrawItem>& out) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
