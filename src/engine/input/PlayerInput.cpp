/*
 * Connects the actions of one action map to messages on the component's own object. Enabling hooks
 * a handler to each action's three events and then enables the map; every event runs Deliver(),
 * which picks what is sent. Hook() and Unhook() must stay a matched pair, since handlers are
 * removed by the same owner and slot number they were added with.
 */
#include "engine/input/PlayerInput.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/input/InputActionAsset.h"

namespace engine {
namespace {
// Handler slots in the actions' events: one per phase, per action.
constexpr int kSlotsPerAction = 3;
} // namespace

void PlayerInput::OnEnable() {
    if (!actions) {
        Log::Errorf("PlayerInput on {} has no action asset", name());
        return;
    }
    InputActionMap* map = actions->FindActionMap(defaultActionMap);
    if (!map) {
        Log::Errorf("PlayerInput on {}: no action map \"{}\" in asset \"{}\"", name(), defaultActionMap,
                    actions->name());
        return;
    }
    Hook(map);
}

void PlayerInput::OnDisable() {
    Unhook();
}

// The lookup comes first, so an unknown name leaves the current map hooked. On a disabled
// component only the stored name changes, and the next OnEnable() looks that map up.
void PlayerInput::SwitchCurrentActionMap(std::string_view mapName) {
    InputActionMap* map = actions ? actions->FindActionMap(mapName) : nullptr;
    if (!map) {
        Log::Errorf("PlayerInput on {}: no action map \"{}\"", name(), mapName);
        return;
    }
    defaultActionMap = map->name();
    if (!isActiveAndEnabled()) return;
    Unhook();
    Hook(map);
}

void PlayerInput::Hook(InputActionMap* map) {
    current_ = map;
    hookedAsset_ = actions;
    messages_.clear();
    const auto& list = map->actions();
    for (size_t i = 0; i < list.size(); ++i) {
        messages_.push_back("On" + list[i]->name());
        auto deliver = [this, i](const CallbackContext& c) { Deliver(i, c); };
        // Action i owns slots 3i to 3i+2, so action 2 uses 6, 7 and 8. Unhook() must compute the
        // same numbers.
        const int slot = static_cast<int>(i) * kSlotsPerAction;
        list[i]->started.Add(this, slot, deliver);
        list[i]->performed.Add(this, slot + 1, deliver);
        list[i]->canceled.Add(this, slot + 2, deliver);
    }
    // Enabled last, so names and handlers are in place before the map can report anything.
    map->Enable();
}

void PlayerInput::Unhook() {
    if (!current_) return;
    // Off the events first: disabling cancels the actions in progress, and an object being torn
    // down should not get messages.
    const auto& list = current_->actions();
    for (size_t i = 0; i < list.size(); ++i) {
        const int slot = static_cast<int>(i) * kSlotsPerAction;
        list[i]->started.Remove(this, slot);
        list[i]->performed.Remove(this, slot + 1);
        list[i]->canceled.Remove(this, slot + 2);
    }
    current_->Disable();
    current_ = nullptr;
    // Released last: it may be the final owner of the map that Disable() still needed.
    hookedAsset_.reset();
}

void PlayerInput::Deliver(size_t actionIndex, const CallbackContext& c) {
    InputAction* a = c.action();
    if (!a || actionIndex >= messages_.size()) return;
    // Started events stop here, and so does the cancel of a button, whose release therefore sends
    // nothing.
    const bool send = c.performed() || (c.canceled() && a->type() != InputActionType::Button);
    if (!send) return;
    MessageArg arg;
    if (c.value().isVector)
        arg = c.ReadValue<Vector2>();
    else
        arg = c.ReadValue<float>();
    // A copy: a receiver may switch maps, which rebuilds the names.
    const std::string message = messages_[actionIndex];
    sceneObject()->SendMessage(message, arg);
}

} // namespace engine
