/*
 * Waits for one button press from the current input system and writes that control's path over an
 * action's binding. The with_ and on_ calls only store settings; start() subscribes to
 * control_pressed, and each press then goes through on_press(), which cancels, ignores or
 * completes. One object serves one wait, because started_ is never reset. The action must outlive
 * the wait, as only a pointer to it is kept.
 */
#include "engine/input/InputRebinding.h"

#include <stdexcept>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"

namespace eng {

InputRebinding::InputRebinding(InputAction& action, int binding_index) : action_(&action), binding_(binding_index) {}

InputRebinding::~InputRebinding() { stop_listening(); }

InputRebinding& InputRebinding::with_controls_excluding(std::string path_part) {
    excluded_.push_back(std::move(path_part));
    return *this;
}

InputRebinding& InputRebinding::with_cancelling_through(std::string path) {
    cancel_paths_.push_back(std::move(path));
    return *this;
}

InputRebinding& InputRebinding::on_complete(Callback c) {
    complete_cb_ = std::move(c);
    return *this;
}

InputRebinding& InputRebinding::on_cancel(Callback c) {
    cancel_cb_ = std::move(c);
    return *this;
}

std::string InputRebinding::control_path(const InputDevice& device, int control) {
    return "<" + device.layout() + ">/" + device.control(control).name;
}

InputRebinding& InputRebinding::start() {
    if (started_) return *this;
    if (binding_ < 0 || static_cast<size_t>(binding_) >= action_->binding_indices().size())
        throw std::logic_error("rebinding: action '" + action_->name() + "' has no binding " + std::to_string(binding_));
    system_ = InputSystem::current();
    if (!system_) throw std::logic_error("rebinding: no input system");
    started_ = true;
    token_ = system_->control_pressed.subscribe([this](const InputDevice& d, int c) { on_press(d, c); });
    return *this;
}

void InputRebinding::stop_listening() {
    // A system destroyed since start took its event with it.
    if (system_ && system_ == InputSystem::current()) system_->control_pressed.unsubscribe(token_);
    system_ = nullptr;
}

void InputRebinding::cancel() {
    if (!started_ || completed_ || canceled_) return;
    canceled_ = true;
    stop_listening();
    if (cancel_cb_) cancel_cb_(*this);
}

void InputRebinding::on_press(const InputDevice& device, int control) {
    if (completed_ || canceled_) return;
    const std::string path = control_path(device, control);
    // Cancel paths are tested before exclusions, so "<Keyboard>/escape" still cancels when
    // "Keyboard" is excluded.
    for (const std::string& p : cancel_paths_)
        if (InputDevice::same_name(p, path)) {
            cancel();
            return;
        }
    // The match is a case-sensitive substring test: "Mouse" rejects "<Mouse>/leftButton". An empty
    // text would be found in every path, so it is skipped.
    for (const std::string& part : excluded_)
        if (!part.empty() && path.find(part) != std::string::npos) return;
    // Setting the flag before the callback makes a cancel() from inside it do nothing; the
    // override is in place by then too.
    completed_ = true;
    selected_ = path;
    stop_listening();
    action_->action_map().apply_binding_override(action_->binding_indices()[static_cast<size_t>(binding_)], path);
    if (complete_cb_) complete_cb_(*this);
}

}  // namespace eng
