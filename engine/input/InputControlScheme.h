#pragma once
// A control scheme: a name, the binding group its bindings carry, and the devices it wants.
#include <string>
#include <vector>

namespace eng {

struct InputControlScheme {
    struct DeviceRequirement {
        std::string device_path;  // "<Gamepad>"
        bool optional = false;
        bool is_or = false;       // an alternative of the requirement before it
    };
    std::string name;
    std::string binding_group;
    std::vector<DeviceRequirement> devices;
};

}  // namespace eng
