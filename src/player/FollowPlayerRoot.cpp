/*
 * Places this transform at the target's position plus offset; without a target it stays put.
 */
#include "player/FollowPlayerRoot.h"

#include "engine/SceneObject.h"

namespace rumbo {

void FollowPlayerRoot::LateUpdate() {
    if (engine::SceneObject* target = player.get())
        transform().SetPosition(target->transform().position() + offset);
}

} // namespace rumbo
