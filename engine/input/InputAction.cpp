/*
 * Turns readings from bound controls into an action's value, phase and events. apply() runs the
 * processors, updates the value and the pressed state, then moves the phase according to the
 * action's type and calls fire() to tell the listeners; reset() brings everything back to rest. A
 * listener may disable or even destroy the map, so these three return false once the map is gone,
 * and the caller must then leave the action alone. Press, release and perform each store the
 * update count at which they happened, which the this-frame queries compare with the current one.
 */
#include "engine/input/InputAction.h"

#include <stdexcept>

#include "engine/input/InputActionMap.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"

namespace eng {
namespace {

// Reading the wrong kind gives zero at rest and throws while a control drives the action. The
// leniency is needed because the resting value's kind comes from the declared control type, which
// may differ from what a device delivers.
float as_float(const InputValue& v, bool driven, const std::string& action) {
    if (!v.vector) return v.v.x;
    if (!driven) return 0.0f;
    throw std::logic_error("input: action '" + action + "' has a vector value, read as a float");
}

Vec2 as_vec2(const InputValue& v, bool driven, const std::string& action) {
    if (v.vector) return v.v;
    if (!driven) return {};
    throw std::logic_error("input: action '" + action + "' has a float value, read as a vector");
}

}  // namespace

template <>
float InputAction::CallbackContext::read_value<float>() const {
    // Device 0 means nothing drives the action. A canceled event carries device 0, so its handler
    // can read either kind without an exception.
    return as_float(value, device != 0, action ? action->name() : std::string());
}
template <>
Vec2 InputAction::CallbackContext::read_value<Vec2>() const {
    return as_vec2(value, device != 0, action ? action->name() : std::string());
}
template <>
float InputAction::read_value<float>() const {
    return as_float(value_, device_ != 0, name_);
}
template <>
Vec2 InputAction::read_value<Vec2>() const {
    return as_vec2(value_, device_ != 0, name_);
}

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                         std::string expected_control_type)
    : map_(&map),
      name_(std::move(name)),
      id_(std::move(id)),
      type_(type),
      expected_control_type_(std::move(expected_control_type)),
      initial_state_check_(type == InputActionType::Value) {
    // Done in the body because rest_value() reads expected_control_type_, which must be
    // initialised by then.
    value_ = rest_value();
}

void InputAction::set_processors(std::string p) {
    processors_ = std::move(p);
    // Parsed once here, so apply() need not parse the text for each reading.
    processor_list_ = InputProcessor::parse_list(processors_);
}

std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> out;
    // Indices are looked up on each call, but the pointers handed out hold just as long as the
    // map's binding list is unchanged.
    for (int i : binding_indices_) out.push_back(&map_->bindings()[static_cast<size_t>(i)]);
    return out;
}

bool InputAction::enabled() const { return map_->enabled(); }

bool InputAction::was_pressed_this_frame() const {
    // Zero stands for never, so it must not match an update count that is itself still zero.
    return pressed_update_ != 0 && pressed_update_ == InputSystem::update_count();
}
bool InputAction::was_released_this_frame() const {
    return released_update_ != 0 && released_update_ == InputSystem::update_count();
}
bool InputAction::was_performed_this_frame() const {
    return performed_update_ != 0 && performed_update_ == InputSystem::update_count();
}

InputValue InputAction::rest_value() const {
    InputValue v;
    v.vector = InputDevice::same_name(expected_control_type_, "Vector2") ||
               InputDevice::same_name(expected_control_type_, "Stick") ||
               InputDevice::same_name(expected_control_type_, "Dpad");
    return v;
}

bool InputAction::fire(InputActionPhase phase) {
    // The id is taken before any handler runs, because a handler may destroy the map; after the
    // event just local variables are used.
    ObjectId map_id = map_->Object::id();
    CallbackContext ctx;
    ctx.action = this;
    ctx.phase = phase;
    ctx.value = value_;
    ctx.device = device_;
    ctx.control = control_;
    if (Engine* e = Engine::current()) ctx.time = e->unscaled_time();
    // Copying the shared pointer keeps the event alive during the call even if the action goes
    // away.
    std::shared_ptr<ActionEvent> ev = phase == InputActionPhase::Started     ? started_
                                      : phase == InputActionPhase::Performed ? performed_
                                                                             : canceled_;
    (*ev)(ctx);
    return Object::lookup(map_id) != nullptr;
}

bool InputAction::apply(const Reading& r) {
    const uint64_t now = InputSystem::update_count();
    InputValue v = r.value;
    // Without a device the processors are skipped, so none of them can turn a resting control into
    // input.
    if (r.device != 0) v = InputProcessor::apply_all(processor_list_, v);
    const float mag = r.device != 0 ? v.magnitude() : 0.0f;
    const bool actuated = mag > 0.0f;
    const InputValue old = value_;

    // What counts is the value after processing: a control reduced to zero is at rest, and its
    // device and name are dropped too. All of this is set before any event, so handlers see the
    // new state.
    value_ = actuated ? v : rest_value();
    device_ = actuated ? r.device : 0;
    control_.clear();
    if (actuated)
        if (InputSystem* s = InputSystem::current())
            if (InputDevice* d = s->device(r.device))
                if (r.control >= 0) control_ = d->control(r.control).name;

    // Held state, with a release point under the press point.
    if (!pressed_ && mag >= kButtonPressPoint) {
        // Done for every action type and before the phase switch, so handlers called below already
        // see the press or release of this update.
        pressed_ = true;
        pressed_update_ = now;
    } else if (pressed_ && mag < kButtonReleasePoint) {
        pressed_ = false;
        released_update_ = now;
    }

    auto perform = [&] {
        phase_ = InputActionPhase::Performed;
        performed_update_ = now;
        return fire(InputActionPhase::Performed);
    };
    auto cancel = [&] {
        phase_ = InputActionPhase::Canceled;
        // Returns before touching a member if the map is gone. Otherwise the phase goes to Waiting
        // unless the handler has changed it, for example by disabling the action.
        if (!fire(InputActionPhase::Canceled)) return false;
        if (phase_ == InputActionPhase::Canceled) phase_ = InputActionPhase::Waiting;
        return true;
    };
    auto start = [&] {
        phase_ = InputActionPhase::Started;
        return fire(InputActionPhase::Started);
    };

    switch (type_) {
        case InputActionType::Value:
            // Going 0, 0.4, 0.7, 0.7, 0 gives started and performed together, performed, nothing,
            // then canceled.
            if (phase_ == InputActionPhase::Waiting) {
                if (actuated) {
                    if (!start()) return false;
                    if (phase_ != InputActionPhase::Started) return true;  // a handler disabled it
                    return perform();
                }
            } else if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
                if (!actuated) return cancel();
                if (!(value_ == old) || phase_ == InputActionPhase::Started) return perform();
            }
            return true;
        case InputActionType::Button:
            // A light pull starts the action and reaching the press point performs it. Easing
            // below the release point, but not to zero, returns to Started without an event, so
            // pressing again performs without a second started event. Zero cancels.
            if (phase_ == InputActionPhase::Waiting) {
                if (mag >= kButtonPressPoint) {
                    if (!start()) return false;
                    if (phase_ != InputActionPhase::Started) return true;
                    return perform();
                }
                if (actuated) return start();
            } else if (phase_ == InputActionPhase::Started) {
                if (mag >= kButtonPressPoint) return perform();
                if (!actuated) return cancel();
            } else if (phase_ == InputActionPhase::Performed) {
                if (!actuated) return cancel();
                if (!pressed_) phase_ = InputActionPhase::Started;  // partly released: may press again
            }
            return true;
        case InputActionType::PassThrough:
            if (phase_ == InputActionPhase::Disabled) return true;
            // Performs on every driven reading, even an unchanged one, and once on the return to
            // rest. It never sends started or canceled from here; reset() sends the canceled.
            if (!(value_ == old) || actuated) return perform();
            return true;
    }
    return true;
}

bool InputAction::reset(bool disabled) {
    // A pass-through action that has performed stays in Performed even at rest, so it counts as
    // running and is canceled too.
    const bool running = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    // A button held while the action is reset counts as released in this update.
    if (pressed_) {
        pressed_ = false;
        released_update_ = InputSystem::update_count();
    }
    // Cleared before the canceled event, so its handler reads the resting value.
    value_ = rest_value();
    device_ = 0;
    control_.clear();
    if (running) {
        phase_ = InputActionPhase::Canceled;
        if (!fire(InputActionPhase::Canceled)) return false;
    }
    // A handler may have enabled the map again.
    phase_ = disabled && !map_->enabled() ? InputActionPhase::Disabled : InputActionPhase::Waiting;
    return true;
}

}  // namespace eng
