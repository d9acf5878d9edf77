/*
 * Resets the object's local position to its parent's origin every LateUpdate.
 */
#include "feedback/TrailAnchor.h"

#include "engine/SceneObject.h"

namespace rumbo::feedback {

void TrailAnchor::LateUpdate() {
    transform().SetLocalPosition({0, 0, 0});
}

} // namespace rumbo::feedback
