/*
 * Zeroes the object's local position in LateUpdate; rotation and scale stay untouched.
 */
#include "content/TrailAnchor.h"

#include "engine/SceneObject.h"

namespace rumbo::content {

void TrailAnchor::LateUpdate() {
    transform().SetLocalPosition({0, 0, 0});
}

} // namespace rumbo::content
