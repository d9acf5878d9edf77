#pragma once
#include "engine/Component.h"
#include "engine/Tween.h"

namespace rumbo::feedback {

// The coin animation: every time its object is switched on (the level controller switches it off
// and on at each reward) it pops up from a larger size and floats a little, so a reward shows
// even when the label's number barely changes.
class CoinPop : public engine::Component {
    RUMBO_COMPONENT(CoinPop, engine::Component)
public:
    float startScale = 1.6f; // × the resting size
    float duration = 0.35f;  // s of game time
    float rise = 18;         // reference units the pop floats up

    void Awake() override;
    void OnEnable() override;

private:
    engine::Vector2 restPosition_{};
    engine::TweenHandle scale_, move_;
};

} // namespace rumbo::feedback
