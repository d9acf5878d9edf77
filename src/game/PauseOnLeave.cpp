/*
 * Turns the application losing focus or going to the background into the game's own pause. Awake
 * finds the GameManager and subscribes, OnApplicationEvent filters the events, and PauseFight
 * decides from the fight's state whether to pause. OnDestroy takes the listener off again, because
 * it captures this.
 */
#include "game/PauseOnLeave.h"

#include "engine/Engine.h"
#include "game/GameManager.h"

#include <cassert>

namespace rumbo {

void PauseOnLeave::Awake() {
    game_ = GetComponent<GameManager>();
    assert(game_ && "PauseOnLeave sits beside the GameManager");
    subscription_ = engine::Engine::Current().GetService<engine::ApplicationEvents>().changed.AddListener(
        [this](engine::ApplicationEvent e) { OnApplicationEvent(e); });
}

void PauseOnLeave::OnDestroy() {
    // An id of 0 stands for no subscription, and without a current engine there is no service to
    // look up.
    if (!subscription_ || !engine::Engine::HasCurrent()) return;
    if (auto* events = engine::Engine::Current().FindService<engine::ApplicationEvents>())
        events->changed.RemoveListener(subscription_);
    subscription_ = 0;
}

void PauseOnLeave::OnApplicationEvent(engine::ApplicationEvent event) {
    if (event != engine::ApplicationEvent::FocusLost && event != engine::ApplicationEvent::Background) return;
    if (game_) PauseFight(*game_);
}

bool PauseOnLeave::PauseFight(GameManager& gm) {
    if (!gm.isActiveAndEnabled() || !gm.hasStarted()) return false;
    auto shown = [](const engine::Ref<engine::SceneObject>& o) { return o && o->activeInHierarchy(); };
    if (shown(gm.pauseUI) || shown(gm.levelCompletePanel) || shown(gm.levelFailedPanel)) return false;
    // Time that already stands still, whatever stopped it, counts as paused.
    if (engine::Engine::Current().time.timeScale <= 0) return false;
    gm.GamePause();
    return true;
}

} // namespace rumbo
