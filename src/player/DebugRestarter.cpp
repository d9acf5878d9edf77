#include "player/DebugRestarter.h"

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "game/MenuManager.h"
#include "game/RunSettings.h"

namespace rumbo {

void DebugRestarter::OnRestart() {
    // A development facility: players never get a reload from R or Select.
    if (!RunSettings::Current().dev) return;
    engine::Engine& e = engine::Engine::Current();
    engine::Scene* active = e.activeScene();
    if (active == nullptr) return;
    // No guard against repeats: every press starts a new load, and no handle is kept.
    e.LoadSceneAsync(active->buildIndex(), engine::LoadSceneMode::Single);
    // The fight's surroundings are a scene of their own added to "GamePlay"; a reload that
    // replaced everything would leave the level without them, so bring them back after it.
    if (active->name() == "GamePlay" && e.BuildIndexOf(MenuManager::sceneName) >= 0)
        e.LoadSceneAsync(MenuManager::sceneName, engine::LoadSceneMode::Additive);
}

} // namespace rumbo
