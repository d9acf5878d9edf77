#pragma once
#include "engine/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CallbackContext;
class InputAction;
class InputActionAsset;
class InputActionMap;

// The player's input component: while enabled it enables one action map of its asset and
// delivers each of the map's actions to the components of its own object as the message "On" +
// the action's name ("OnMove", "OnCounter"), through SceneObject::SendMessage:
//  - when the action is performed, with its value: a Vector2 for 2-vector actions, else a float
//    (1 for a pressed button), so a receiver may take a Vector2, a float, a bool or nothing;
//  - when a Value or PassThrough action is canceled, with its resting value (zero), so a
//    receiver of a stick learns that it was let go.
// Disabling the component stops the deliveries and disables the map.
class PlayerInput : public Component {
    RUMBO_COMPONENT(PlayerInput, Component)
public:
    std::shared_ptr<InputActionAsset> actions;
    std::string defaultActionMap = "Player";

    InputActionMap* currentActionMap() const { return current_; }
    // Moves the deliveries to another map of the asset (disabling the old one).
    void SwitchCurrentActionMap(std::string_view mapName);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Hook(InputActionMap* map);
    void Unhook();
    void Deliver(size_t actionIndex, const CallbackContext& context);

    InputActionMap* current_ = nullptr;
    std::shared_ptr<InputActionAsset> hookedAsset_; // keeps the hooked map alive until unhooked
    std::vector<std::string> messages_;             // "On" + name, per action of the current map
};

} // namespace engine
