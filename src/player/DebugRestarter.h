#pragma once
#include "engine/Component.h"

namespace rumbo {

// Development facility: the "Restart" action (R, gamepad Select) reloads the active scene.
class DebugRestarter : public engine::Component {
    RUMBO_COMPONENT(DebugRestarter, engine::Component)
public:
    RUMBO_MESSAGES(RUMBO_MESSAGE(DebugRestarter, OnRestart))

private:
    void OnRestart();
};

} // namespace rumbo
