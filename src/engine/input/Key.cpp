/*
 * Maps keys to names and back, and to the short labels shown to players. The lookups scan one
 * table, whose index is the numeric value of the key.
 */
#include "engine/input/Key.h"

#include "engine/input/PathText.h"

#include <array>

namespace engine {
namespace {

// Expanded from the same list as the Key enum, so name i belongs to key i without a second list to
// maintain.
constexpr std::array<std::string_view, kKeyCount> kNames = {
#define RUMBO_KEY_NAME(id, name) name,
    RUMBO_KEYS(RUMBO_KEY_NAME)
#undef RUMBO_KEY_NAME
};

} // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::optional<Key> KeyFromPathName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (PathText::EqualsNoCase(kNames[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

// Count and anything beyond it give "none" instead of reading past the table.
std::string_view KeyName(Key key) {
    int i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kNames[i] : std::string_view("none");
}

std::string_view KeyLabel(Key key) {
    switch (key) {
    case Key::Space:
        return "Space";
    case Key::Enter:
        return "Enter";
    case Key::Escape:
        return "Esc";
    case Key::Tab:
        return "Tab";
    case Key::LeftArrow:
        return "\xE2\x86\x90";
    case Key::RightArrow:
        return "\xE2\x86\x92";
    case Key::UpArrow:
        return "\xE2\x86\x91";
    case Key::DownArrow:
        return "\xE2\x86\x93";
    case Key::LeftShift:
    case Key::RightShift:
        return "Shift";
    case Key::LeftCtrl:
    case Key::RightCtrl:
        return "Ctrl";
    case Key::LeftAlt:
    case Key::RightAlt:
        return "Alt";
    default:
        break;
    }
    // Letters show as the key cap does; digits and the rest by their name.
    static constexpr std::string_view kCaps = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string_view n = KeyName(key);
    // Only one-letter names qualify: "e" is at offset 4 and gives "E", while "1" and "f1" pass
    // through unchanged. The view points into static storage, so it stays valid after the return.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return kCaps.substr(static_cast<size_t>(n[0] - 'a'), 1);
    return n;
}

} // namespace engine
