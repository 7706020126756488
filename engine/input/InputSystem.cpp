/*
 * Collects state changes for input devices and applies them one at a time, so that action maps see
 * each step and not just the frame's last state. The queue_ calls turn a control name into state
 * indexes and append a Change; update() takes the whole queue and passes each entry to apply(),
 * which writes the device, runs the enabled maps and then raises control_pressed. Handlers may
 * remove devices or disable maps on the way, so both are held by id and looked up again.
 */
#include "engine/input/InputSystem.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/InputActionMap.h"

namespace eng {

InputSystem* InputSystem::current_ = nullptr;
uint64_t InputSystem::update_count_ = 0;
uint64_t InputSystem::stamp_ = 1;

InputSystem::InputSystem(Engine* engine) : engine_(engine) {
    current_ = this;
    ++stamp_;
    if (engine_) engine_->add_system(this);
}

InputSystem::~InputSystem() {
    // Engine::current() is compared before engine_ is used, so an engine that is already gone is
    // not called.
    if (engine_ && Engine::current() == engine_) engine_->remove_system(this);
    if (current_ == this) current_ = nullptr;
    ++stamp_;
}

InputDevice& InputSystem::add_device(std::string_view layout, std::string name) {
    if (!InputDevice::is_known_layout(layout))
        throw std::invalid_argument("input: unknown device layout '" + std::string(layout) + "'");
    if (name.empty()) name = std::string(layout);
    devices_.push_back(InputDevice::make(layout, next_device_id_++, std::move(name)));
    ++stamp_;
    InputDevice& d = *devices_.back();
    // The id is kept because d may dangle once the handlers have run.
    uint32_t id = d.id();
    device_changed(d, InputDeviceChange::Added);
    // A handler may have removed it again.
    if (InputDevice* still = device(id)) return *still;
    throw std::logic_error("input: device removed while being added");
}

void InputSystem::remove_device(uint32_t id) {
    for (size_t i = 0; i < devices_.size(); ++i) {
        if (devices_[i]->id() != id) continue;
        // Ownership moves out of the list first: handlers no longer find the device by id, yet the
        // reference they get stays valid until this function returns.
        std::unique_ptr<InputDevice> gone = std::move(devices_[i]);
        devices_.erase(devices_.begin() + static_cast<std::ptrdiff_t>(i));
        ++stamp_;
        std::erase_if(queue_, [id](const Change& c) { return c.device == id; });
        device_changed(*gone, InputDeviceChange::Removed);
        return;
    }
}

InputDevice* InputSystem::device(uint32_t id) const {
    for (auto& d : devices_)
        if (d->id() == id) return d.get();
    return nullptr;
}

InputDevice* InputSystem::find_device(std::string_view layout) const {
    for (auto& d : devices_)
        if (InputDevice::same_name(d->layout(), layout)) return d.get();
    return nullptr;
}

const InputDevice::Control* InputSystem::writable(const InputDevice& device, std::string_view control) const {
    int c = device.find_control(control);
    if (c < 0) {
        log_warning("input: device '" + device.name() + "' has no control '" + std::string(control) + "'");
        return nullptr;
    }
    const InputDevice::Control& ctl = device.control(c);
    if (ctl.kind != ControlKind::Button && ctl.kind != ControlKind::Axis && ctl.kind != ControlKind::Vector2) {
        log_warning("input: control '" + std::string(control) + "' of '" + device.name() + "' takes no value");
        return nullptr;
    }
    return &ctl;
}

// A single number given to a vector control becomes its x with y zero; the Vec2 overload does the
// reverse and passes on x alone. Each forwards only the kind that the other handles, so the two
// cannot call each other endlessly.
void InputSystem::queue_value(const InputDevice& device, std::string_view control, float value) {
    const InputDevice::Control* ctl = writable(device, control);
    if (!ctl) return;
    if (ctl->kind == ControlKind::Vector2) {
        queue_value(device, control, Vec2{value, 0.0f});
        return;
    }
    Change c;
    c.device = device.id();
    c.count = 1;
    c.state[0] = ctl->state[0];
    c.value[0] = value;
    queue_.push_back(c);
}

void InputSystem::queue_value(const InputDevice& device, std::string_view control, Vec2 value) {
    const InputDevice::Control* ctl = writable(device, control);
    if (!ctl) return;
    if (ctl->kind != ControlKind::Vector2) {
        queue_value(device, control, value.x);
        return;
    }
    Change c;
    c.device = device.id();
    c.count = 2;
    c.state[0] = ctl->state[0];
    c.state[1] = ctl->state[1];
    c.value[0] = value.x;
    c.value[1] = value.y;
    queue_.push_back(c);
}

void InputSystem::queue_add(const InputDevice& device, std::string_view control, Vec2 amount) {
    // Growth of the queue shows that the control was accepted; otherwise back() would be some
    // earlier change, or nothing at all.
    size_t before = queue_.size();
    queue_value(device, control, amount);
    if (queue_.size() > before) queue_.back().add = true;
}

void InputSystem::apply(const Change& c) {
    InputDevice* d = device(c.device);
    // update() has already taken its entries out of queue_, so remove_device() cannot drop them;
    // those of a device removed meanwhile end here.
    if (!d) return;
    int pressed[2] = {-1, -1};
    for (int i = 0; i < c.count; ++i) {
        float v = c.add ? d->state(c.state[i]) + c.value[i] : c.value[i];
        // A press is an upward crossing, judged against the old state before set_state() replaces
        // it: 0.4 to 0.6 counts, 0.6 to 0.9 does not.
        if (std::fabs(d->state(c.state[i])) < kButtonPressPoint && std::fabs(v) >= kButtonPressPoint)
            pressed[i] = c.state[i];
        d->set_state(c.state[i], v);
    }
    const std::vector<ObjectId> maps = InputActionMap::enabled_maps();
    for (ObjectId id : maps) {
        auto* m = static_cast<InputActionMap*>(Object::lookup(id));
        if (!m || !m->enabled()) continue;
        if (m->refresh(this) && !m->run_pending(*this, true)) continue;
        m->on_state_change(*this, c.device, c.state, c.count);
    }
    if (control_pressed.empty() || (pressed[0] < 0 && pressed[1] < 0)) return;
    d = device(c.device);  // the maps' handlers may have removed it
    if (!d) return;
    // State indexes are turned back into button controls here; sticks and axes raise nothing. The
    // list is complete before the first handler runs, because a handler may remove the device
    // being walked.
    std::vector<int> controls;
    for (size_t k = 0; k < d->control_count(); ++k) {
        const InputDevice::Control& ctl = d->control(static_cast<int>(k));
        if (ctl.kind == ControlKind::Button && (ctl.state[0] == pressed[0] || ctl.state[0] == pressed[1]) && ctl.state[0] >= 0)
            controls.push_back(static_cast<int>(k));
    }
    const uint32_t id = c.device;
    for (int k : controls) {
        // A handler may remove the device.
        InputDevice* dev = device(id);
        if (!dev) return;
        control_pressed(*dev, k);
    }
}

void InputSystem::update() {
    ++update_count_;
    for (auto& d : devices_) d->begin_update(update_count_);
    // Maps that need resolving, then initial state checks.
    for (ObjectId id : InputActionMap::enabled_maps()) {
        auto* m = static_cast<InputActionMap*>(Object::lookup(id));
        if (!m || !m->enabled()) continue;
        bool refreshed = m->refresh(this);
        m->run_pending(*this, refreshed);
    }
    // Deltas and scroll go back to zero before this update's changes.
    std::vector<Change> changes;
    // Resets go through apply() like other changes, so maps see the return to zero. After a delta
    // of (4, 0), the reset gives (0, 0) and a queued add of (1, 2) then gives (1, 2), not (5, 2).
    for (auto& d : devices_)
        for (size_t i = 0; i < d->control_count(); ++i) {
            const InputDevice::Control& ctl = d->control(static_cast<int>(i));
            if (!ctl.resets_each_frame || ctl.kind != ControlKind::Vector2) continue;
            if (d->state(ctl.state[0]) == 0.0f && d->state(ctl.state[1]) == 0.0f) continue;
            Change c;
            c.device = d->id();
            c.count = 2;
            c.state[0] = ctl.state[0];
            c.state[1] = ctl.state[1];
            changes.push_back(c);
        }
    changes.insert(changes.end(), queue_.begin(), queue_.end());
    queue_.clear();
    text_ = std::move(text_queue_);
    text_queue_.clear();
    // Handlers may queue more; those wait for the next update.
    for (const Change& c : changes) apply(c);
}

}  // namespace eng
