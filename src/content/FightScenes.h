#pragma once

namespace engine {
class Scene;
}

namespace rumbo::content {

// "GamePlay": the level controller, the player, the camera rig, the fight interface, the nine
// enemy groups and the fight floor. Loaded alone, replacing the loaded scenes, for every level.
void BuildGamePlay(engine::Scene& s);

// The three surroundings, each loaded additively with "GamePlay": props with colliders around
// the arena, the ground's look, the light, and the sky, ambient and fog of the active scene.
void BuildEnvironment1(engine::Scene& s); // a dojo courtyard by day
void BuildEnvironment2(engine::Scene& s); // a neon rooftop at night
void BuildEnvironment3(engine::Scene& s); // a desert canyon at sunset

} // namespace rumbo::content
