/*
 * Hides its own object once the linked game reports that play has started.
 */
#include "content/StartPromptBack.h"

#include "engine/SceneObject.h"
#include "game/GameManager.h"

namespace rumbo::content {

void StartPromptBack::LateUpdate() {
    if (game && game->hasStarted()) sceneObject()->SetActive(false);
}

} // namespace rumbo::content
