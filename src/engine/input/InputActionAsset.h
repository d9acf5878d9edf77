#pragma once
#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"
#include "engine/input/InputControlScheme.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// An action asset: action maps, their actions and bindings, and control schemes, built from the
// JSON text of the action-asset format:
//   {"name": ..., "maps": [{"name", "id", "actions": [{"name", "type", "id", "expectedControlType",
//    "processors", "interactions", "initialStateCheck"}], "bindings": [{"name", "id", "path",
//    "interactions", "processors", "groups", "action", "isComposite", "isPartOfComposite"}]}],
//    "controlSchemes": [{"name", "bindingGroup", "devices": [{"devicePath", "isOptional", "isOR"}]}]}
// Composites ("Dpad", "2DVector", optionally "2DVector(mode=N)") are followed directly by their
// parts "up", "down", "left", "right"; several parts of one name feed the same direction.
//
// The asset reads the engine's device state while one of its maps is enabled; building it needs
// no engine.
class InputActionAsset {
public:
    // Raises InputActionError for malformed JSON (with line and column), a missing or mistyped
    // key, a duplicate name or id, a binding to an unknown action, or an unknown control path;
    // the message names `source` and the element at fault.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json,
                                                      std::string_view source = "input action asset");
    ~InputActionAsset();
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
    const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }

    // By name (without regard to case) or id; with throwIfNotFound a miss raises InputActionError.
    InputActionMap* FindActionMap(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // "Map/Action", an action name (first map that has it) or an action id.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;
    // Position of the scheme of that name in controlSchemes(), or -1.
    int FindControlSchemeIndex(std::string_view name) const;
    std::optional<InputControlScheme> FindControlScheme(std::string_view name) const;
    // How many scheme lookups were made (for code that caches them, and its tests).
    int controlSchemeLookups() const { return schemeLookups_; }

    void Enable();        // every map
    void Disable();       // every map
    bool enabled() const; // any map enabled

    // Filters applied to every map: only bindings matching the mask, and only controls of the
    // listed devices, drive the actions. Empty: no filter.
    const std::optional<InputBinding>& bindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<InputBinding> mask);
    const std::optional<std::vector<InputDeviceKind>>& devices() const { return devices_; }
    void SetDevices(std::optional<std::vector<InputDeviceKind>> devices);
    uint32_t filterVersion() const { return filterVersion_; }

    // Every binding of every map, in stored order.
    std::vector<InputBinding> bindings() const;
    // The first binding (over all maps, in stored order) that matches the mask: its index among
    // its action's bindings, with `action` set; -1 and null when none does.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    bool Contains(const InputAction* action) const;

    // Every action of every map, map by map.
    std::vector<InputAction*>::const_iterator begin() const { return all_.begin(); }
    std::vector<InputAction*>::const_iterator end() const { return all_.end(); }
    size_t actionCount() const { return all_.size(); }

private:
    InputActionAsset() = default;
    friend struct InputActionAssetLoader;

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
    std::vector<InputAction*> all_;
    std::optional<InputBinding> bindingMask_;
    std::optional<std::vector<InputDeviceKind>> devices_;
    uint32_t filterVersion_ = 1;
    mutable int schemeLookups_ = 0;
};

} // namespace engine
