#pragma once
#include "engine/Scene.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace rumbo::content {

// The build list: index 0 the first scene, 1 the main menu, then "GamePlay", "Environment1".."3"
// and the advertisement test scene.
std::vector<engine::SceneInfo> BuildList();

struct StartPoint {
    // A scene of the build list by name, loaded after the run-long objects of the first scene
    // (which it skips); empty: build index 0.
    std::string scene;
    std::string level; // EnvironmentN: start a fight at once, as if the menu had chosen it
};

// Installs the build list on the engine and loads the scene the run starts at. Returns an error
// text for a start point that does not exist (the caller reports it), else empty.
std::string Start(engine::Engine& e, const StartPoint& start);

} // namespace rumbo::content
