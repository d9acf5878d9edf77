#pragma once
#include "engine/Component.h"

namespace engine {

// Fades an element and everything under it as one: every colour drawn there (and a button's
// shortcut badge) is multiplied by `alpha`. It changes only the look; the controls still take
// pointers and shortcuts.
class CanvasGroup : public Component {
    RUMBO_COMPONENT(CanvasGroup, Component)
public:
    float alpha = 1; // 0..1
};

} // namespace engine
