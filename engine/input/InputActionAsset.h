#pragma once
// A set of action maps with their control schemes, built from JSON:
//
//   {"name": "Controls",
//    "maps": [{"name": "Play", "id": "...",
//              "actions": [{"name": "Move", "type": "Value", "id": "...", "expectedControlType": "Vector2",
//                           "processors": "", "interactions": "", "initialStateCheck": true}],
//              "bindings": [{"name": "", "id": "...", "path": "<Gamepad>/leftStick", "interactions": "",
//                            "processors": "", "groups": "Default", "action": "Move",
//                            "isComposite": false, "isPartOfComposite": false}]}],
//    "controlSchemes": [{"name": "Default", "bindingGroup": "Default",
//                        "devices": [{"devicePath": "<Gamepad>", "isOptional": true, "isOR": false}]}]}
//
// Binding overrides are saved and loaded as {"bindings": [{"action": "Map/Action", "id": "...",
// "path": "...", "interactions": "", "processors": ""}]}.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputControlScheme.h"

namespace eng {

class InputActionAsset : public Object {
public:
    explicit InputActionAsset(std::string name = {});
    ~InputActionAsset() override;
    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;

    // Throws std::runtime_error naming the problem when the text is not a valid asset.
    static std::unique_ptr<InputActionAsset> from_json(std::string_view text);

    const std::string& name() const { return name_; }
    InputActionMap& add_map(std::string name, std::string id);
    const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
    InputActionMap* find_action_map(std::string_view name_or_id) const;
    // "Action", "Map/Action" or an action id; nullptr when absent.
    InputAction* find_action(std::string_view name_or_id) const;
    std::vector<InputAction*> actions() const;
    bool contains(const InputAction& action) const;
    // Every binding of every map, in map order.
    std::vector<const InputBinding*> bindings() const;
    // The first binding matching the mask: its index in its action's bindings, -1 when none.
    int find_binding(const InputBinding& mask, InputAction*& action) const;

    void add_control_scheme(InputControlScheme scheme) { schemes_.push_back(std::move(scheme)); }
    const std::vector<InputControlScheme>& control_schemes() const { return schemes_; }
    int find_control_scheme(std::string_view name) const;

    void enable();
    void disable();
    bool enabled() const;  // any map enabled

    const std::optional<InputBinding>& binding_mask() const { return mask_; }
    void set_binding_mask(std::optional<InputBinding> mask);
    const std::optional<std::vector<uint32_t>>& devices() const { return devices_; }
    void set_devices(std::optional<std::vector<uint32_t>> ids);

    // Overrides the binding with this id (any map); false when there is none. An empty
    // path clears the override.
    bool apply_binding_override(std::string_view binding_id, std::string path);

    std::string save_binding_overrides_as_json() const;
    // Applies stored overrides by binding id. Text that does not parse is ignored with a
    // warning and leaves the current overrides as they are (returns false); entries naming
    // no binding of the asset are skipped with a warning.
    bool load_binding_overrides_from_json(std::string_view json, bool remove_existing = true);
    void remove_all_binding_overrides();

private:
    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
    std::optional<InputBinding> mask_;
    std::optional<std::vector<uint32_t>> devices_;
};

}  // namespace eng
