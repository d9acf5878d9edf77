#pragma once
#include "engine/Component.h"

namespace rumbo::feedback {

// A result panel's line of coins: when its object is shown it reads what the level controller
// counted for this level.
class CoinsSummary : public engine::Component {
    RUMBO_COMPONENT(CoinsSummary, engine::Component)
public:
    void OnEnable() override;
};

} // namespace rumbo::feedback
