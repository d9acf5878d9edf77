#pragma once
#include "engine/ApplicationEvents.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace rumbo {

class GameManager;

// Pauses a fight in progress through the game's own pause (the panel shows, time stops) when the
// player leaves the game: the window loses the focus or the app goes to the background, as a
// phone game does. It never un-pauses: coming back shows the pause panel, and the player resumes.
// Sits beside the GameManager it pauses.
class PauseOnLeave : public engine::Component {
    RUMBO_COMPONENT(PauseOnLeave, engine::Component)
public:
    void Awake() override;
    void OnDestroy() override;

    // Pauses now if a fight is in progress, not yet paused and not decided; true if it paused.
    static bool PauseFight(GameManager& game);

private:
    void OnApplicationEvent(engine::ApplicationEvent event);

    engine::Ref<GameManager> game_;
    int subscription_ = 0;
};

} // namespace rumbo
