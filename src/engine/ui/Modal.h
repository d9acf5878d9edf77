#pragma once
#include "engine/Component.h"

namespace engine {

// A panel that has the whole interface to itself while it is open (its object active, this
// enabled): a pointer reaches only its own controls (a press anywhere else goes to nothing), only
// its buttons' keyboard and gamepad shortcuts work, the input actions rest (those in progress are
// canceled), and it is drawn over every canvas, whatever the hierarchy order. With several open,
// the one opened last is in charge and drawn on top.
//
// Put it on a full-screen element under a canvas: the element's own image is the backdrop that
// hides the screen behind. Give the panel a button with the Escape / gamepad B shortcuts, so the
// player can always leave it without a pointer.
class Modal : public Component {
    RUMBO_COMPONENT(Modal, Component)
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
