#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Image;
class Text;
} // namespace engine

namespace rumbo {

// Loads a level: "GamePlay" in place of everything loaded, plus one environment added to it.
// The panel's bar and percentage run on their own clock (101 steps of 0.01 s), never on how far
// the loads have got; then the scenes activate one after the other and the panel hides.
// Lives on the object that LoadingInstance keeps, so the routine outlives the menu.
class LoadingScreen : public engine::Component {
    RUMBO_COMPONENT(LoadingScreen, engine::Component)
public:
    engine::Ref<engine::SceneObject> loadingScreen;
    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> progressText;

    // Plays the menu's click sound, then starts the load. Needs a running main menu.
    void LoadGame(std::string sceneName);

    // Every operation this screen ever started, in request order; never cleared.
    const std::vector<std::shared_ptr<engine::AsyncOperation>>& operations() const { return scenesToLoad; }

private:
    engine::Routine LoadScenes(std::string sceneName);
    engine::Routine FalseLoadingPanelAfterTime(float time);

    std::vector<std::shared_ptr<engine::AsyncOperation>> scenesToLoad;
};

} // namespace rumbo
