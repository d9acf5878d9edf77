#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/input/InputKind.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace rumbo::feedback {

// A tip on the loading screen, a new one each time the screen shows. The tips go round in order
// from a place set by the stored level, so they change between launches without drawing on the
// game's random numbers (which would change what the fight draws next). Each is worded for the
// device in use: the fight's keys, the pad's buttons, or the on-screen controls.
class LoadingTip : public engine::Component {
    RUMBO_COMPONENT(LoadingTip, engine::Component)
public:
    engine::Ref<engine::Text> label;

    // As many for every device, in the same order.
    static const std::vector<std::string>& Tips(engine::InputKind device);
    // The tip shown at the n-th showing of a launch whose stored level is `level`.
    static const std::string& TipFor(long long level, int showing, engine::InputKind device);

    void Awake() override;
    void OnEnable() override;

private:
    int shown_ = 0;
};

} // namespace rumbo::feedback
