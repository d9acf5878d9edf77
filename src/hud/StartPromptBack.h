#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace rumbo {
class GameManager;
}

namespace rumbo::hud {

// The way back to the menu while the level waits for its first touch (a button with Escape and
// gamepad B): the pause button is not there yet, and a player who came in by mistake must not be
// made to fight. Sits on that button and hides it in the frame the fight starts (after every
// Update, so nothing of the fight's first frame finds it over the controls).
class StartPromptBack : public engine::Component {
    RUMBO_COMPONENT(StartPromptBack, engine::Component)
public:
    engine::Ref<GameManager> game;

    void LateUpdate() override;
};

} // namespace rumbo::hud
