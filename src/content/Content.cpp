#include "content/Content.h"

#include "content/FightScenes.h"
#include "content/FrontScenes.h"
#include "engine/Engine.h"
#include "game/MenuManager.h"

namespace rumbo::content {
namespace {

const char* const kSurvivors = "Survivors";

} // namespace

std::vector<engine::SceneInfo> BuildList() {
    // The order is the build index the game loads scenes by: the first scene is what a launch opens.
    return {
        {"InitialLoading", BuildFirstScene},
        {"MainMenu", BuildMainMenu},
        {"GamePlay", BuildGamePlay},
        {"Environment1", BuildEnvironment1},
        {"Environment2", BuildEnvironment2},
        {"Environment3", BuildEnvironment3},
        {"AdvertisementTest", BuildAdTestScene},
        // Not a place of its own: the first scene's run-long objects, for runs that start in a fight.
        {kSurvivors, BuildSurvivors},
    };
}

std::string Start(engine::Engine& e, const StartPoint& start) {
    e.SetBuildList(BuildList());
    if (!start.scene.empty()) {
        int i = e.BuildIndexOf(start.scene);
        if (i < 0) {
            std::string names;
            for (auto& s : e.buildList())
                names += (names.empty() ? "" : ", ") + s.name;
            return "no scene named " + start.scene + " in the build list (" + names + ")";
        }
        // A run that skips the first scene still needs the run-long objects it makes (the service
        // locator above all, which every scene's ad and analytics calls go through).
        if (i != 0 && start.scene != kSurvivors) e.LoadScene(kSurvivors);
        e.LoadScene(i);
        return {};
    }
    if (!start.level.empty()) {
        if (e.BuildIndexOf(start.level) < 0) return "no environment named " + start.level;
        // As the menu would have it: the level reads its environment from here.
        MenuManager::sceneName = start.level;
        // The loading screen, music and services come from the first scene, which this run skips.
        e.LoadScene(kSurvivors);
        e.LoadScene("GamePlay");
        e.LoadScene(start.level, engine::LoadSceneMode::Additive);
        return {};
    }
    e.LoadScene(0);
    return {};
}

} // namespace rumbo::content
