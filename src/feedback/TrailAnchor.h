#pragma once
#include "engine/Component.h"

namespace rumbo::feedback {

// Keeps the attack trail on the limb it rides. The attack clips move the trail from limb to limb,
// and a move keeps the trail's world position, which would leave it hanging where the last limb
// was; after the pose of each frame this puts it back on its current limb.
class TrailAnchor : public engine::Component {
    RUMBO_COMPONENT(TrailAnchor, engine::Component)
public:
    void LateUpdate() override;
};

} // namespace rumbo::feedback
