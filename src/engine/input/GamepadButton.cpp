/*
 * Translates gamepad buttons to path names and labels and back, by linear search through two
 * constant tables. The first table serves all three lookups; the second only adds further names
 * for reading paths. The returned views point at string literals, so they stay valid for the whole
 * run.
 */
#include "engine/input/GamepadButton.h"

#include "engine/input/PathText.h"

namespace engine {
namespace {

// One button's canonical path name and display label.
struct Entry {
    GamepadButton button;
    std::string_view name;
    std::string_view label;
};
// Rows are matched by their button value, not by index, so their order need not follow the enum.
constexpr Entry kButtons[] = {
    {GamepadButton::South, "buttonSouth", "A"},
    {GamepadButton::East, "buttonEast", "B"},
    {GamepadButton::West, "buttonWest", "X"},
    {GamepadButton::North, "buttonNorth", "Y"},
    {GamepadButton::LeftShoulder, "leftShoulder", "LB"},
    {GamepadButton::RightShoulder, "rightShoulder", "RB"},
    {GamepadButton::Start, "start", "Start"},
    {GamepadButton::Select, "select", "Select"},
    {GamepadButton::LeftStickPress, "leftStickPress", "LS"},
    {GamepadButton::RightStickPress, "rightStickPress", "RS"},
    {GamepadButton::DpadUp, "dpad/up", "\xE2\x86\x91"},
    {GamepadButton::DpadDown, "dpad/down", "\xE2\x86\x93"},
    {GamepadButton::DpadLeft, "dpad/left", "\xE2\x86\x90"},
    {GamepadButton::DpadRight, "dpad/right", "\xE2\x86\x92"},
};

struct Alias {
    std::string_view name;
    GamepadButton button;
};
// Several names may map to one button; none of these is ever returned as a name.
constexpr Alias kAliases[] = {
    {"a", GamepadButton::South},     {"cross", GamepadButton::South},    {"b", GamepadButton::East},
    {"circle", GamepadButton::East}, {"x", GamepadButton::West},         {"square", GamepadButton::West},
    {"y", GamepadButton::North},     {"triangle", GamepadButton::North},
};

} // namespace

std::string_view GamepadButtonName(GamepadButton b) {
    for (const auto& e : kButtons)
        if (e.button == b) return e.name;
    // Reached for values without a row, such as Count. It cannot be read back:
    // GamepadButtonFromPathName finds no "none".
    return "none";
}

std::optional<GamepadButton> GamepadButtonFromPathName(std::string_view name) {
    for (const auto& e : kButtons)
        if (PathText::EqualsNoCase(e.name, name)) return e.button;
    // "cross" matches no canonical name and is found here as South.
    for (const auto& a : kAliases)
        if (PathText::EqualsNoCase(a.name, name)) return a.button;
    return std::nullopt;
}

std::string_view GamepadButtonLabel(GamepadButton b) {
    for (const auto& e : kButtons)
        if (e.button == b) return e.label;
    return "";
}

} // namespace engine
