#pragma once

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace rumbo {
class CombatScript;
class GameManager;
class GauntletDirector;
class PlayerHealth;
} // namespace rumbo

namespace rumbo::content {
struct FightInterface;

// The gauntlet's part of the fight scene, built in place of the nine level groups when the mode is
// Gauntlet: the first wave round the player's start, the director with the curve of the fight's
// tuning, the wave banner and the result panel (score, best, the table of bests, coins; AGAIN and
// MENU). The level controller is handed the director.
GauntletDirector* BuildGauntlet(engine::Scene& s, const FightInterface& ui, GameManager* game,
                                CombatScript* combat, PlayerHealth* health, engine::SceneObject* player);

} // namespace rumbo::content
