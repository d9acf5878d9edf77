/*
 * Switches its own object off once the linked game reports having started.
 */
#include "hud/StartPromptBack.h"

#include "engine/SceneObject.h"
#include "game/GameManager.h"

namespace rumbo::hud {

void StartPromptBack::LateUpdate() {
    if (game && game->hasStarted()) sceneObject()->SetActive(false);
}

} // namespace rumbo::hud
