/*
 * Turns device state into action readings in two stages. Resolving walks each action's bindings,
 * applies masks, device lists and overrides, and stores the controls they name; evaluating reads
 * those controls, folds composites into one value and hands the strongest binding to
 * InputAction::apply. The resolution list runs parallel to the action list, one entry per action
 * at the same index. Edits only raise a dirty flag, and refresh rebuilds when it is set or the
 * system's resolution stamp has changed. Event handlers run inside apply and reset and may destroy
 * the map, so loops that call them keep its id and look it up before touching members again.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"

namespace eng {
namespace {

// Ids of the enabled maps, in the order they were enabled. An id can be looked up after its map is
// gone, which a raw pointer would not allow.
std::vector<ObjectId>& enabled_registry() {
    static auto* r = new std::vector<ObjectId>();  // outlives maps destroyed at exit
    return *r;
}

}  // namespace

InputActionMap::InputActionMap(std::string name, std::string id, InputActionAsset* asset)
    : name_(std::move(name)), id_(std::move(id)), asset_(asset) {}

// Does not go through disable, so destroying an enabled map fires no canceled events. For a
// disabled map the erase finds nothing.
InputActionMap::~InputActionMap() {
    std::erase(enabled_registry(), Object::id());
}

// Returns a copy, so a caller can walk it while handlers enable, disable or destroy maps.
std::vector<ObjectId> InputActionMap::enabled_maps() { return enabled_registry(); }

InputAction& InputActionMap::add_action(std::string name, std::string id, InputActionType type,
                                        std::string expected_control_type) {
    actions_.push_back(std::make_unique<InputAction>(*this, std::move(name), std::move(id), type,
                                                     std::move(expected_control_type)));
    // Must grow together with the action list: the loops below use one index for both.
    resolution_.emplace_back();
    invalidate();
    // A new action starts out Disabled, and enable will not run again for a map that is already
    // on.
    if (enabled_) actions_.back()->phase_ = InputActionPhase::Waiting;
    return *actions_.back();
}

void InputActionMap::add_binding(InputBinding binding) {
    InputAction* a = find_action(binding.action);
    // Searches backwards, so a part whose own action is blank or unknown joins the nearest
    // composite head before it. The head must therefore be added first.
    if (!a && binding.is_part_of_composite) {
        // Parts drive the action of their composite head.
        for (int i = static_cast<int>(bindings_.size()) - 1; i >= 0; --i)
            if (bindings_[static_cast<size_t>(i)].is_composite) {
                a = find_action(bindings_[static_cast<size_t>(i)].action);
                break;
            }
    }
    int index = static_cast<int>(bindings_.size());
    if (a) {
        // The binding may have named its action by id; from here on it holds the action's name.
        binding.action = a->name();
        a->binding_indices_.push_back(index);
    } else {
        // The binding is still stored, so positions in the list keep following the order of the
        // add calls.
        log_warning("input: binding '" + binding.effective_path() + "' of map '" + name_ + "' names no action ('" +
                    binding.action + "')");
    }
    bindings_.push_back(std::move(binding));
    invalidate();
}

InputAction* InputActionMap::find_action(std::string_view name_or_id) const {
    for (auto& a : actions_)
        if (InputDevice::same_name(a->name(), name_or_id) || InputDevice::same_name(a->id(), name_or_id))
            return a.get();
    return nullptr;
}

int InputActionMap::find_binding_index(std::string_view id) const {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (InputDevice::same_name(bindings_[i].id, id)) return static_cast<int>(i);
    return -1;
}

// Fires no events. A control that is already held is not read here: the pending checks set at the
// end leave that to run_pending, which then applies the reading. The refresh comes first so that
// the controls are resolved by then.
void InputActionMap::enable() {
    if (enabled_) return;
    enabled_ = true;
    enabled_registry().push_back(Object::id());
    for (auto& a : actions_) a->phase_ = InputActionPhase::Waiting;
    refresh(InputSystem::current());
    set_pending_checks();
}

void InputActionMap::disable() {
    if (!enabled_) return;
    // Cleared before any handler runs, so a handler calling disable again returns at once, and an
    // update loop in progress on this map stops at its next action.
    enabled_ = false;
    std::erase(enabled_registry(), Object::id());
    ObjectId self = Object::id();
    // Copy: a handler may add actions.
    std::vector<InputAction*> list;
    for (auto& a : actions_) list.push_back(a.get());
    for (InputAction* a : list) {
        // Both tests matter before the next pointer in the copied list is used, because that list
        // does not own the actions and they die with the map.
        if (!a->reset(true)) return;  // destroyed by a handler
        if (!Object::lookup(self)) return;
    }
    for (auto& r : resolution_) r.pending_check = false;
}

void InputActionMap::set_binding_mask(std::optional<InputBinding> mask) {
    mask_ = std::move(mask);
    invalidate();
}

void InputActionMap::set_devices(std::optional<std::vector<uint32_t>> ids) {
    devices_ = std::move(ids);
    invalidate();
}

// An index out of range is ignored. All three overrides are replaced together, so pass the current
// value of any that should stay.
void InputActionMap::apply_binding_override(int index, std::string path, std::string interactions,
                                            std::string processors) {
    if (index < 0 || static_cast<size_t>(index) >= bindings_.size()) return;
    InputBinding& b = bindings_[static_cast<size_t>(index)];
    b.override_path = std::move(path);
    b.override_interactions = std::move(interactions);
    b.override_processors = std::move(processors);
    invalidate();
}

void InputActionMap::remove_binding_override(int index) { apply_binding_override(index, {}, {}, {}); }

void InputActionMap::remove_all_binding_overrides() {
    for (auto& b : bindings_) {
        b.override_path.clear();
        b.override_interactions.clear();
        b.override_processors.clear();
    }
    invalidate();
}

// Resolves nothing itself, so a run of edits costs one rebuild at the next refresh.
void InputActionMap::invalidate() { dirty_ = true; }

// The map's mask and the asset's mask must both match; one that is not set lets everything
// through.
bool InputActionMap::mask_allows(const InputBinding& b) const {
    if (mask_ && !b.matches(*mask_)) return false;
    if (asset_ && asset_->binding_mask() && !b.matches(*asset_->binding_mask())) return false;
    return true;
}

// Both lists must admit the device: with {1, 2} on the map and {2, 3} on the asset, only device 2
// passes. An unset list admits every device, an empty one none.
bool InputActionMap::device_allowed(uint32_t id) const {
    auto in = [id](const std::optional<std::vector<uint32_t>>& list) {
        return !list || std::find(list->begin(), list->end(), id) != list->end();
    };
    return in(devices_) && (!asset_ || in(asset_->devices()));
}

// A composite head is judged by its parts, not by its own fields: one part that passes the masks
// makes it active, and a head without parts is inactive.
bool InputActionMap::binding_active(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= bindings_.size()) return false;
    const InputBinding& b = bindings_[static_cast<size_t>(index)];
    if (!b.is_composite) return mask_allows(b);
    for (size_t i = static_cast<size_t>(index) + 1; i < bindings_.size() && bindings_[i].is_part_of_composite; ++i)
        if (mask_allows(bindings_[i])) return true;
    return false;
}

void InputActionMap::resolve_controls(InputSystem* system, const InputBinding& b,
                                      std::vector<ResolvedControl>& out) const {
    if (!system) return;
    const std::string& path = b.effective_path();
    // "<Layout>/control[/child]"
    if (path.size() < 3 || path[0] != '<') return;
    // In "<Gamepad>/leftStick" the bracket closes at 8, so the layout is the 7 characters from 1
    // and the control starts at 10. A path of another shape resolves to nothing, without a
    // warning.
    size_t close = path.find('>');
    if (close == std::string::npos || close + 1 >= path.size() || path[close + 1] != '/') return;
    std::string_view layout = std::string_view(path).substr(1, close - 1);
    std::string_view control = std::string_view(path).substr(close + 2);
    // Every allowed device of the layout adds its control, so with two gamepads connected one
    // binding holds two controls and the stronger one wins when read.
    for (auto& d : system->devices()) {
        if (!InputDevice::same_name(d->layout(), layout) || !device_allowed(d->id())) continue;
        int c = d->find_control(control);
        if (c >= 0) out.push_back({d->id(), c});
    }
}

void InputActionMap::resolve(InputSystem* system) {
    for (auto& r : resolution_) r.bindings.clear();
    for (size_t ai = 0; ai < actions_.size(); ++ai) {
        InputAction& a = *actions_[ai];
        auto& out = resolution_[ai].bindings;
        const auto& idx = a.binding_indices_;
        for (size_t k = 0; k < idx.size(); ++k) {
            const InputBinding& b = bindings_[static_cast<size_t>(idx[k])];
            if (b.is_part_of_composite) continue;  // read through its head
            Resolved r;
            r.binding = idx[k];
            r.processors = InputProcessor::parse_list(b.effective_processors());
            if (!b.is_composite) {
                if (!mask_allows(b)) continue;
                resolve_controls(system, b, r.controls);
                // A binding without a control on a present device is left out, so it can only
                // start working after another resolve.
                if (!r.controls.empty()) out.push_back(std::move(r));
                continue;
            }
            std::string type;
            std::vector<std::pair<std::string, float>> params;
            // A composite's path holds its kind and parameters instead of a control. If it cannot
            // be parsed, the type stays empty and ends in the warning below.
            if (!parse_call(b.effective_path(), type, params)) type.clear();
            if (InputDevice::same_name(type, "2DVector") || InputDevice::same_name(type, "Dpad")) {
                r.composite = CompositeKind::Vector2D;
                for (auto& [n, v] : params)
                    if (InputDevice::same_name(n, "mode")) r.mode = static_cast<int>(v);
            } else if (InputDevice::same_name(type, "OneModifier")) {
                r.composite = CompositeKind::OneModifier;
            } else {
                log_warning("input: unknown composite '" + b.effective_path() + "' of action '" + a.name() + "'");
                continue;
            }
            // Parts are found by position: those directly after the head, up to the first binding
            // that is not a part. The masks are tested on each part and not on the head, the same
            // rule as in binding_active.
            for (size_t p = static_cast<size_t>(idx[k]) + 1; p < bindings_.size() && bindings_[p].is_part_of_composite;
                 ++p) {
                const InputBinding& part = bindings_[p];
                if (!mask_allows(part)) continue;
                Resolved pr;
                pr.binding = static_cast<int>(p);
                pr.processors = InputProcessor::parse_list(part.effective_processors());
                resolve_controls(system, part, pr.controls);
                // Parts keep their names and a name may repeat, so two "up" parts can serve as
                // alternatives.
                if (!pr.controls.empty()) r.parts.emplace_back(part.name, std::move(pr));
            }
            if (!r.parts.empty()) out.push_back(std::move(r));
        }
    }
}

// Returns true when the control lists were rebuilt. The stamp is read before resolving, so a
// change to it during the rebuild still shows up as a difference next time.
bool InputActionMap::refresh(InputSystem* system) {
    uint64_t stamp = InputSystem::resolution_stamp();
    if (!dirty_ && resolved_stamp_ == stamp) return false;
    resolve(system);
    dirty_ = false;
    resolved_stamp_ = stamp;
    return true;
}

void InputActionMap::set_pending_checks() {
    for (size_t i = 0; i < actions_.size(); ++i)
        resolution_[i].pending_check = actions_[i]->initial_state_check();
}

// Tells whether one of the count changed state entries belongs to a control this action reads on
// the given device, so that unrelated actions are not evaluated. Parts are searched too, because a
// composite's own control list stays empty.
bool InputActionMap::touches(InputSystem& system, const ActionResolution& r, uint32_t device, const int* state,
                             int count) const {
    InputDevice* d = system.device(device);
    if (!d) return false;
    auto hit = [&](const std::vector<ResolvedControl>& controls) {
        for (const ResolvedControl& c : controls) {
            if (c.device != device) continue;
            const InputDevice::Control& ctl = d->control(c.control);
            for (int i = 0; i < count; ++i)
                if (ctl.uses(state[i])) return true;
        }
        return false;
    };
    for (const Resolved& b : r.bindings) {
        if (hit(b.controls)) return true;
        for (auto& [name, part] : b.parts)
            if (hit(part.controls)) return true;
    }
    return false;
}

// Returns false, leaving out untouched, when nothing could be read. A control at rest is still a
// reading, with magnitude 0.
bool InputActionMap::read_binding(InputSystem& system, const Resolved& r, InputAction::Reading& out) const {
    // The most actuated control of a plain binding, after the binding's processors.
    auto read_plain = [&](const Resolved& b, InputAction::Reading& best) {
        bool any = false;
        for (const ResolvedControl& c : b.controls) {
            InputDevice* d = system.device(c.device);
            if (!d) continue;
            InputValue v;
            v.vector = d->is_vector(c.control);
            // A scalar travels in x with y at 0, so processors and magnitude handle both kinds in
            // one type.
            v.v = v.vector ? d->read_vec2(c.control) : Vec2{d->read_float(c.control), 0.0f};
            v = InputProcessor::apply_all(b.processors, v);
            float m = v.magnitude();
            // The first control is taken even at magnitude 0; after that only a strictly stronger
            // one replaces it, so ties go to the earlier control.
            if (!any || m > best.magnitude) {
                best = {v, m, c.device, c.control, d->press_order(c.control)};
                any = true;
            }
        }
        return any;
    };
    if (r.composite == CompositeKind::None) return read_plain(r, out);

    // Parts by name: the strongest binding of each part wins.
    auto part = [&](std::string_view name, InputAction::Reading& best) {
        bool any = false;
        for (auto& [n, p] : r.parts) {
            if (!InputDevice::same_name(n, name)) continue;
            InputAction::Reading rd;
            if (read_plain(p, rd) && (!any || rd.magnitude > best.magnitude)) {
                best = rd;
                any = true;
            }
        }
        return any;
    };

    InputAction::Reading res;
    if (r.composite == CompositeKind::Vector2D) {
        InputAction::Reading up, down, left, right;
        // The single | is deliberate: || would stop at the first part found and leave the other
        // directions unread.
        bool any = part("up", up) | part("down", down) | part("left", left) | part("right", right);
        if (!any) return false;
        auto f = [&](const InputAction::Reading& x) {
            float v = x.value.vector ? x.value.v.magnitude() : x.value.v.x;
            if (r.mode == 2) return v;  // analog
            return v >= kButtonPressPoint ? 1.0f : 0.0f;
        };
        // Opposite directions cancel, so left and right together give x = 0. With right and up
        // pressed, v is (1, 1); mode 0 shortens it to about (0.71, 0.71) so diagonals are no
        // longer than straight moves, while other modes keep it as it is.
        Vec2 v{f(right) - f(left), f(up) - f(down)};
        if (r.mode == 0) v = v.normalized();
        res.value = {v, true};
        // The driving control: the strongest part.
        for (auto* x : {&up, &down, &left, &right})
            if (x->device != 0 && (res.device == 0 || x->magnitude > res.magnitude)) {
                res.device = x->device;
                res.control = x->control;
                res.magnitude = x->magnitude;
            }
    } else {  // OneModifier
        InputAction::Reading modifier, binding;
        if (!part("modifier", modifier) || !part("binding", binding)) return false;
        res = binding;
        // A button binding counts only when the modifier went down first.
        bool ordered = binding.value.vector || modifier.pressed_at <= binding.pressed_at;
        // Zeroed instead of rejected, so the reading keeps its kind, float or vector, and still
        // passes through the composite's processors.
        if (modifier.magnitude < kButtonPressPoint || !ordered) res.value.v = {};
    }
    res.value = InputProcessor::apply_all(r.processors, res.value);
    // Measured again after the processors, because evaluate compares bindings by their final
    // strength. Device and control stay those of the driving part.
    res.magnitude = res.value.magnitude();
    out = res;
    return true;
}

// Starts from magnitude 0 and takes only strictly stronger readings: for 0.4, 0.9 and 0.9 the
// second binding wins. When nothing is actuated, the action gets its rest value and no device.
InputAction::Reading InputActionMap::evaluate(InputSystem& system, const InputAction& action,
                                              const ActionResolution& r) const {
    InputAction::Reading best;
    best.value = action.rest_value();
    for (const Resolved& b : r.bindings) {
        InputAction::Reading rd;
        if (!read_binding(system, b, rd)) continue;
        if (rd.magnitude > best.magnitude) best = rd;
    }
    if (best.magnitude <= 0.0f) {
        best.device = 0;
        best.control = -1;
        best.value = action.rest_value();
    }
    return best;
}

// Returns false only when a handler destroyed the map, after which the caller must not touch it; a
// map disabled midway still returns true. The loop goes by index and reads the size each time
// because handlers may add actions.
bool InputActionMap::on_state_change(InputSystem& system, uint32_t device, const int* state, int count) {
    ObjectId self = Object::id();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!enabled_) return true;
        if (!touches(system, resolution_[i], device, state, count)) continue;
        // The evaluation below already reads the current state, so a waiting initial check would
        // only repeat it.
        resolution_[i].pending_check = false;
        InputAction::Reading rd = evaluate(system, *actions_[i], resolution_[i]);
        if (!actions_[i]->apply(rd) || !Object::lookup(self)) return false;
        // Done before the next action, so the rest of this loop reads the changed controls and not
        // the old ones.
        if (dirty_) refresh(&system);  // a handler changed overrides or masks
    }
    return true;
}

bool InputActionMap::run_pending(InputSystem& system, bool after_refresh) {
    ObjectId self = Object::id();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!enabled_) return true;
        InputAction& a = *actions_[i];
        bool running = a.phase() == InputActionPhase::Started || a.phase() == InputActionPhase::Performed;
        // After a refresh, running actions are read again because their control may no longer be
        // bound, which gives a rest reading for apply to act on. An idle action without an initial
        // state check is skipped, so rebinding it to a control that is already held does not
        // trigger it.
        if (!resolution_[i].pending_check && !(after_refresh && (running || a.initial_state_check()))) continue;
        // Cleared before apply, so a handler that leads back here does not run the same check
        // twice.
        resolution_[i].pending_check = false;
        InputAction::Reading rd = evaluate(system, a, resolution_[i]);
        if (!a.apply(rd) || !Object::lookup(self)) return false;
        if (dirty_) refresh(&system);
    }
    return true;
}

}  // namespace eng
