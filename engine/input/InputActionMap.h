#pragma once
// A named set of actions and their bindings. Enabling a map makes its actions
// listen to the devices of the current InputSystem; the binding mask and the device
// list (own or the asset's) decide which bindings act.
//
// Composites: "2DVector" (parts up, down, left, right; parameter mode: 0 digital and
// normalised, the default, 1 digital, 2 analog) and "OneModifier" (parts modifier and
// binding; a button binding counts only when the modifier was pressed first).
// When several bindings act, the most actuated one drives the action.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputBinding.h"

namespace eng {

class InputActionAsset;
class InputDevice;
class InputSystem;

class InputActionMap : public Object {
public:
    InputActionMap(std::string name, std::string id, InputActionAsset* asset = nullptr);
    ~InputActionMap() override;
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset* asset() const { return asset_; }

    InputAction& add_action(std::string name, std::string id, InputActionType type,
                            std::string expected_control_type = {});
    // Appends a binding; its `action` names one of this map's actions (by name or id).
    // Composite parts follow their composite head.
    void add_binding(InputBinding binding);

    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    // By name or id, case-insensitive; nullptr when absent.
    InputAction* find_action(std::string_view name_or_id) const;
    int find_binding_index(std::string_view id) const;

    void enable();
    void disable();
    bool enabled() const { return enabled_; }

    // Own mask, combined with the asset's: a binding must match both.
    const std::optional<InputBinding>& binding_mask() const { return mask_; }
    void set_binding_mask(std::optional<InputBinding> mask);
    const std::optional<std::vector<uint32_t>>& devices() const { return devices_; }
    void set_devices(std::optional<std::vector<uint32_t>> ids);
    // True when the binding acts under the masks (composite heads: when any part does).
    bool binding_active(int index) const;

    // Overrides of one binding; an empty string clears that override.
    void apply_binding_override(int index, std::string path, std::string interactions = {},
                                std::string processors = {});
    void remove_binding_override(int index);
    void remove_all_binding_overrides();

    // The maps enabled now, in the order they were enabled.
    static std::vector<ObjectId> enabled_maps();

    // Called by the input system.
    void mark_dirty() { dirty_ = true; }
    // Resolves bindings to controls if devices, overrides or masks changed; true when it did.
    bool refresh(InputSystem* system);
    // Evaluates every action touched by a change of these state values of a device;
    // false when a handler destroyed the map.
    bool on_state_change(InputSystem& system, uint32_t device, const int* state, int count);
    // Evaluates actions waiting for their initial check, or all running ones after a
    // re-resolve; false when a handler destroyed the map.
    bool run_pending(InputSystem& system, bool after_refresh);

private:
    friend class InputAction;
    struct ResolvedControl {
        uint32_t device = 0;
        int control = -1;
    };
    enum class CompositeKind { None, Vector2D, OneModifier, Unknown };
    struct Resolved {
        int binding = -1;
        CompositeKind composite = CompositeKind::None;
        int mode = 0;                                 // 2D vector: 0 digital normalised, 1 digital, 2 analog
        std::vector<InputProcessor> processors;
        std::vector<ResolvedControl> controls;        // plain binding
        std::vector<std::pair<std::string, Resolved>> parts;  // composite: part name, part binding
    };
    struct ActionResolution {
        std::vector<Resolved> bindings;
        bool pending_check = false;
    };

    void resolve(InputSystem* system);
    bool mask_allows(const InputBinding& b) const;
    bool device_allowed(uint32_t id) const;
    void resolve_controls(InputSystem* system, const InputBinding& b, std::vector<ResolvedControl>& out) const;
    bool touches(InputSystem& system, const ActionResolution& r, uint32_t device, const int* state, int count) const;
    InputAction::Reading evaluate(InputSystem& system, const InputAction& action, const ActionResolution& r) const;
    bool read_binding(InputSystem& system, const Resolved& r, InputAction::Reading& out) const;
    void set_pending_checks();
    void invalidate();

    std::string name_;
    std::string id_;
    InputActionAsset* asset_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
    std::vector<ActionResolution> resolution_;  // one per action
    std::optional<InputBinding> mask_;
    std::optional<std::vector<uint32_t>> devices_;
    bool enabled_ = false;
    bool dirty_ = true;
    uint64_t resolved_stamp_ = 0;
};

}  // namespace eng
