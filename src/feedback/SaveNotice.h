#pragma once
#include "engine/Component.h"
#include "engine/PersistentStore.h"
#include "engine/Ref.h"

#include <string>

namespace engine {
class SceneObject;
class Text;
} // namespace engine

namespace rumbo::feedback {

// A small line at the top of the screen while progress is not being kept ("Progress not saved —
// disk full"), gone as soon as a write reaches the disk again. Reads the store's state every
// frame; sits on the label it fills, which stays active (an empty text draws nothing).
class SaveNotice : public engine::Component {
    RUMBO_COMPONENT(SaveNotice, engine::Component)
public:
    // The label and its component, placed top centre under the HUD's top line.
    static SaveNotice* Make(engine::SceneObject* canvas, float offsetFromTop);
    // What the player reads for a store problem; empty for none.
    static std::string TextFor(engine::PersistentStore::Problem problem);

    engine::Ref<engine::Text> label;

    void Update() override;
};

} // namespace rumbo::feedback
