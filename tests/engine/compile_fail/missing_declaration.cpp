// Must not build: a component class derived from a declared one without its own declaration
// would otherwise be taken for its base by every lookup.
#include "engine/Engine.h"

namespace {
class Door : public engine::Component {
    RUMBO_COMPONENT(Door, engine::Component)
};
class SlidingDoor : public Door {};
} // namespace

void AddIt(engine::SceneObject& o) {
    o.AddComponent<SlidingDoor>();
}
