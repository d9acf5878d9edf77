#include "content/StartPromptBack.h"

#include "engine/SceneObject.h"
#include "game/GameManager.h"

namespace rumbo::content {

void StartPromptBack::Update() {
    if (game && game->hasStarted()) sceneObject()->SetActive(false);
}

} // namespace rumbo::content
