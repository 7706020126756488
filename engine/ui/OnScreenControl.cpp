/*
 * Turns values from a UI control into queued input on a virtual device that controls of the same
 * layout share. Each send goes through resolve, which parses the path, finds or adds the device
 * and caches its id with the input system's resolution stamp; it parses again once the stamp moves
 * or the device is gone.
 */
#include "engine/ui/OnScreenControl.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace eng::ui {

namespace {
constexpr const char* kDeviceName = "On-screen controls";
}

InputDevice* OnScreenControl::on_screen_device(const std::string& layout) {
    InputSystem* input = InputSystem::current();
    if (!input || !InputDevice::is_known_layout(layout)) return nullptr;
    // Matching the name as well as the layout keeps another device of that layout from being taken
    // for the on-screen one.
    for (auto& d : input->devices())
        if (InputDevice::same_name(d->layout(), layout) && d->name() == kDeviceName) return d.get();
    return &input->add_device(layout, kDeviceName);
}

bool OnScreenControl::resolve() {
    if (!live_) return false;
    if (device_ != 0 && stamp_ == InputSystem::resolution_stamp() && device()) return true;
    // Cleared first, so a failed resolve leaves device() returning nullptr.
    device_ = 0;
    const size_t close = control_path.find('>');
    // In "<Gamepad>/leftStick" the '>' is at 8, so the layout is characters 1 to 7 and the control
    // starts at 10. The length test must precede the read at close + 1.
    if (control_path.size() < 4 || control_path[0] != '<' || close == std::string::npos ||
        close + 2 > control_path.size() || control_path[close + 1] != '/') {
        log_warning("on-screen control: bad control path '" + control_path + "'");
        return false;
    }
    InputDevice* d = on_screen_device(control_path.substr(1, close - 1));
    if (!d) return false;
    control_ = control_path.substr(close + 2);
    const int c = d->find_control(control_);
    if (c < 0) {
        log_warning("on-screen control: no control '" + control_ + "' on " + d->layout());
        return false;
    }
    vector_ = d->is_vector(c);
    // Resolving may have added the device, which changes the stamp: take it after.
    device_ = d->id();
    stamp_ = InputSystem::resolution_stamp();
    return true;
}

InputDevice* OnScreenControl::device() const {
    InputSystem* input = InputSystem::current();
    return input && device_ ? input->device(device_) : nullptr;
}

void OnScreenControl::send_value_to_control(Vec2 value) {
    if (!resolve()) return;
    if (vector_)
        InputSystem::current()->queue_value(*device(), control_, value);
    else
        InputSystem::current()->queue_value(*device(), control_, value.x);
}

void OnScreenControl::send_value_to_control(float value) {
    if (!resolve()) return;
    if (vector_)
        InputSystem::current()->queue_value(*device(), control_, Vec2{value, 0.0f});
    else
        InputSystem::current()->queue_value(*device(), control_, value);
}

void OnScreenControl::on_enable() {
    live_ = true;
    resolve();
}

void OnScreenControl::on_disable() {
    // The rest value has to be sent while live_ is still true, since resolve refuses once it is
    // false.
    if (resolve()) send_value_to_control(Vec2{});
    live_ = false;
    device_ = 0;
}

}  // namespace eng::ui
