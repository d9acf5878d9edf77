#pragma once
#include "engine/input/GamepadButton.h"
#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One command of scripted input (a JSON object, one per line of a script):
//   {"at": S, "do": "tap"}                      one finger for one frame (optional "x", "y" in
//                                               screen pixels; the screen centre by default)
//   {"at": S, "do": "click", "target": NAME}    press and release the button whose object is NAME
//   {"at": S, "do": "key", "key": "e"}          down this frame, up the next
//   {"at": S, "do": "pad", "button": "a"}       a gamepad button, down this frame, up the next
//                                               ("a", "b", "x", "y", "start", "buttonSouth"...)
//   {"at": S, "do": "stick", "x": X, "y": Y}    hold the on-screen stick at that deflection; 0,0 lets go
//   {"at": S, "do": "drag", "dx": DX, "dy": DY} drag the touch field by that many pixels this frame
//   {"at": S, "do": "quit"}                     end the run
// "at" is seconds on the unscaled clock; commands pushed by a bot need none.
struct ScriptCommand {
    enum class Kind { Tap, Click, Key, Pad, Stick, Drag, Quit };

    Kind kind = Kind::Tap;
    double at = 0;
    std::string target;                          // click
    engine::Key key = engine::Key::Space;        // key
    GamepadButton button = GamepadButton::South; // pad
    Vector2 value{};                             // stick x, y; drag dx, dy; tap x, y
    bool hasPosition = false;                    // tap given x, y
    int line = 0;                                // in its script, for messages; 0 for pushed commands

    // Reads one command. `requireTime` asks for "at". On failure returns nothing and says why in
    // `error` (without file or line: the caller adds them).
    static std::optional<ScriptCommand> Parse(std::string_view json, bool requireTime, std::string* error);
};

} // namespace engine
