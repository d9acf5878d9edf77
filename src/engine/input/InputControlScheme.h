#pragma once
#include <string>
#include <vector>

namespace engine {

// A control scheme of an action asset: a named set of devices ("Keyboard&Mouse": keyboard and
// mouse) whose bindings carry its binding group.
struct InputControlScheme {
    struct DeviceRequirement {
        std::string controlPath; // "<Keyboard>"
        bool isOptional = false;
        bool isOR = false;
    };

    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> deviceRequirements;
};

} // namespace engine
