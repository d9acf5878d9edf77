#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace rumbo {
class GameManager;
}

namespace rumbo::content {

// The way back to the menu while the level waits for its first touch (a button with Escape and
// gamepad B): the pause button is not there yet, and a player who came in by mistake must not be
// made to fight. Sits on that button and hides it once the fight has started.
class StartPromptBack : public engine::Component {
    RUMBO_COMPONENT(StartPromptBack, engine::Component)
public:
    engine::Ref<GameManager> game;

    void Update() override;
};

} // namespace rumbo::content
