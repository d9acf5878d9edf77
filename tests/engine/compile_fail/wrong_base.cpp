// Must not build: a declaration that skips a level of the class tree would make a lookup of the
// skipped class miss this one.
#include "engine/Engine.h"

namespace {
class Door : public engine::Component {
    RUMBO_COMPONENT(Door, engine::Component)
};
class SlidingDoor : public Door {
    RUMBO_COMPONENT(SlidingDoor, engine::Component)
};
} // namespace

bool HasOne(const engine::SceneObject& o) {
    return o.GetComponent<SlidingDoor>() != nullptr;
}
