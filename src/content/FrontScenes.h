#pragma once

namespace engine {
class Scene;
}

namespace rumbo::content {

// Build index 0: the splash while the services start, the objects that live for the whole run
// (service locator with the switchboard, ad manager and analytics; the loading screen; the music).
void BuildFirstScene(engine::Scene& s);
// The objects of the first scene that live for the whole run; also built on their own when a run
// starts straight in a fight (--level), so that the level's way back through the menu works.
void BuildSurvivors(engine::Scene& s);
// Build index 1: title, play, coins, settings.
void BuildMainMenu(engine::Scene& s);
// The advertisement test scene: one button per ad and analytics call.
void BuildAdTestScene(engine::Scene& s);

} // namespace rumbo::content
