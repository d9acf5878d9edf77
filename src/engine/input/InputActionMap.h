#pragma once
#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputActionAsset;
class InputDevices;
struct InputActionRegistry;

// A named set of actions and the bindings that feed them ("Player", "UI"). Enabled maps are
// updated by the engine's input step (InputActionSystem) in the order they were enabled.
class InputActionMap {
public:
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;
    ~InputActionMap();

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset* asset() const { return asset_; }
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    // By name (without regard to case) or id. With throwIfNotFound a missing action raises
    // InputActionError naming it; otherwise the result is null.
    InputAction* FindAction(std::string_view nameOrId, bool throwIfNotFound = false) const;

    // Enabling puts every action in Waiting and starts the per-frame updates; disabling cancels the
    // actions in progress (their canceled callbacks run at once) and stops them.
    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }

    // Resting (a modal panel has the screen): the actions in progress are canceled when it begins,
    // and when it ends the controls still held must be let go before they act again, as after
    // Enable. Returns whether the map rests.
    bool SetHeld(bool held, const InputDevices& devices, double now);

    // The frame's step, called by the input step after the device state is updated.
    void Update(const InputDevices& devices, double now, uint64_t frame);

private:
    friend class InputActionAsset;
    friend struct InputActionAssetLoader;
    InputActionMap() = default;

    // How a binding reads, worked out when the asset is built.
    struct Resolved {
        std::vector<InputControlRef> controls;
        std::vector<ControlValue> last;             // PassThrough: the value each control had last frame
        std::vector<int> parts;                     // composite: its parts
        ControlPart direction = ControlPart::Whole; // part: which direction it feeds
        int compositeMode = 0;                      // 0 digital normalised, 1 digital, 2 analogue
        int action = -1;
        bool passesFilter = true; // the asset's binding mask and device list keep it
    };

    void RefreshFilter();
    void CaptureBaselines(const InputDevices* d);
    bool DeviceAllowed(InputDeviceKind d) const;
    // The strongest value among the action's bindings.
    ControlValue Evaluate(const InputAction& a, const InputDevices& d, const InputBinding*& from) const;
    ControlValue Composite(int index, const InputDevices& d) const;
    bool AnyPartPasses(int compositeIndex) const;
    void UpdatePassThrough(InputAction& a, const InputDevices& d, double now, uint64_t frame);

    InputActionAsset* asset_ = nullptr;
    std::string name_, id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
    std::vector<Resolved> resolved_;
    bool enabled_ = false;
    bool held_ = false;
    uint32_t filterVersion_ = 0;
    unsigned deviceMask_ = ~0u;
    std::weak_ptr<InputActionRegistry> registration_; // the action system that updates this map while enabled
};

} // namespace engine
