/*
 * Rewrites a caption when the input device changes. Later changes to the strings or the button do
 * not show until the device next changes.
 */
#include "feedback/InputWords.h"

#include "engine/Engine.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cassert>
#include <cctype>

namespace rumbo::feedback {

std::string InputWords::TextFor(engine::InputKind device) const {
    std::string shortcut = button ? button->shortcutLabel(device) : std::string();
    // A finger, or a device the button has no shortcut on: the words that need none.
    if (device == engine::InputKind::Touch || shortcut.empty()) return touch;
    if (capitals)
        for (char& c : shortcut)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string out = keys;
    // Only the first "{}" is filled; words without one stay as they are.
    if (const size_t at = out.find("{}"); at != std::string::npos) out.replace(at, 2, shortcut);
    return out;
}

void InputWords::Start() {
    assert(label);
    label->traced = false;
}

void InputWords::Update() {
    const engine::InputKind device = engine::Engine::Current().GetService<engine::InputDevices>().inUse();
    // shownFor_ starts empty, so the first update passes whatever the device.
    if (shownFor_ == device) return;
    shownFor_ = device;
    std::string words = TextFor(device);
    if (words != label->text()) label->SetText(words);
}

} // namespace rumbo::feedback
