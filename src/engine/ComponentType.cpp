#include "engine/ComponentType.h"

namespace engine {

int ComponentType::AssignSlot() const {
    // Classes are indexed on the main thread only, as components are made there.
    static int next = 0;
    slot_ = next++;
    return slot_;
}

} // namespace engine
