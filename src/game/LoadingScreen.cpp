/*
 * Requests both scenes of a level with activation held back, fills the bar on a timer, and only
 * then releases the scenes one by one. LoadGame plays the click first, while the menu that owns
 * the sound is still loaded.
 */
#include "game/LoadingScreen.h"

#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MenuManager.h"

#include <cassert>
#include <cmath>
#include <string>

namespace rumbo {

void LoadingScreen::LoadGame(std::string sceneName) {
    assert(loadingScreen && loadingBar && progressText);
    auto* menu = engine::Engine::Current().FindFirstObjectOfType<MenuManager>();
    if (menu) menu->audioSource->PlayOneShot(menu->buttonClipSound, 1);
    StartRoutine(LoadScenes(std::move(sceneName)));
}

// The name is taken by value so that it lives in the routine's own frame; a reference could dangle
// once LoadGame has returned.
engine::Routine LoadingScreen::LoadScenes(std::string sceneName) {
    engine::Engine& e = engine::Engine::Current();
    float progress = 0;
    loadingScreen->SetActive(true);

    // The gameplay scene is always requested first, so it activates first and the environment
    // is added to it rather than replaced by it.
    scenesToLoad.push_back(e.LoadSceneAsync("GamePlay", engine::LoadSceneMode::Single));
    scenesToLoad.push_back(e.LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive));
    for (auto& op : scenesToLoad)
        op->allowSceneActivation = false;

    while (progress <= 1.0f) {
        loadingBar->SetFillAmount(progress);
        // Adding 0.01f again and again drifts a little, so the text rounds instead of truncating:
        // 0.2899 reads 29%, not 28%.
        progressText->SetText(std::to_string(engine::Mathf::RoundToInt(progress * 100)) + "%");
        progress += 0.01f;
        co_await engine::WaitForSeconds(0.01);
    }

    for (size_t i = 0; i < scenesToLoad.size(); ++i) {
        auto op = scenesToLoad[i];
        while (!op->isDone) {
            op->allowSceneActivation = true;
            StartRoutine(FalseLoadingPanelAfterTime(0.1f));
            co_await engine::WaitForNextFrame{};
        }
    }
}

engine::Routine LoadingScreen::FalseLoadingPanelAfterTime(float time) {
    co_await engine::WaitForSeconds(time);
    loadingScreen->SetActive(false);
}

} // namespace rumbo
