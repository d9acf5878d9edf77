#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/input/InputKind.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace rumbo::feedback {

// A caption that speaks the device in use: its words for a finger, or for keys and a pad with
// the button's shortcut for that device put in place of "{}" ("PRESS {} TO START" reads "PRESS
// ENTER TO START", then "PRESS A TO START" once a pad is used). Presentation only: what it
// writes after the label's first words stays out of the trace.
class InputWords : public engine::Component {
    RUMBO_COMPONENT(InputWords, engine::Component)
public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Button> button; // whose shortcut fills "{}"
    std::string touch;                  // for a finger
    std::string keys;                   // for a keyboard or a pad, with "{}"
    bool capitals = false;              // the shortcut in capitals ("ENTER")

    std::string TextFor(engine::InputKind device) const;

    void Start() override;
    void Update() override;

private:
    std::optional<engine::InputKind> shownFor_;
};

} // namespace rumbo::feedback
