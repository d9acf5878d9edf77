#include "player/DebugRestarter.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/RunSettings.h"

namespace rumbo {

void DebugRestarter::OnRestart() {
    // A development facility: players never get a reload from R or Select.
    if (!RunSettings::dev) return;
    engine::Engine& e = engine::Engine::Current();
    engine::Scene* active = e.activeScene();
    if (active == nullptr) return;
    // No guard against repeats: every press starts a new load, and no handle is kept.
    e.LoadSceneAsync(active->buildIndex(), engine::LoadSceneMode::Single);
}

} // namespace rumbo
