#pragma once
// An interactive rebinding of one binding of an action: it waits for the next control
// pressed on any device and makes that control the binding's override path. Controls
// whose path contains an excluded text are passed over; a control on the cancel path
// cancels the wait. Completion and cancellation each run their callback once; the
// operation then stops listening.
//
//   eng::InputRebinding op(*action, 3);
//   op.with_controls_excluding("Mouse").with_cancelling_through("<Keyboard>/escape")
//     .on_complete([](eng::InputRebinding& r) { ... }).start();
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace eng {

class InputAction;
class InputDevice;
class InputSystem;

class InputRebinding {
public:
    using Callback = std::function<void(InputRebinding&)>;

    // binding_index counts the action's own bindings (composite heads and parts included).
    InputRebinding(InputAction& action, int binding_index);
    ~InputRebinding();
    InputRebinding(const InputRebinding&) = delete;
    InputRebinding& operator=(const InputRebinding&) = delete;

    InputRebinding& with_controls_excluding(std::string path_part);
    InputRebinding& with_cancelling_through(std::string path);
    InputRebinding& on_complete(Callback c);
    InputRebinding& on_cancel(Callback c);

    // Listens to the current input system from its next state change on. Throws
    // std::logic_error without an input system or with a binding index out of range.
    InputRebinding& start();
    // Ends a running wait as cancelled; nothing when it is not running.
    void cancel();

    bool started() const { return started_; }
    bool completed() const { return completed_; }
    bool canceled() const { return canceled_; }
    // The path taken ("<Keyboard>/i"); empty until completed.
    const std::string& selected_path() const { return selected_; }
    InputAction& action() const { return *action_; }
    int binding_index() const { return binding_; }

    // "<Keyboard>/upArrow" for a device's control.
    static std::string control_path(const InputDevice& device, int control);

private:
    void on_press(const InputDevice& device, int control);
    void stop_listening();

    InputAction* action_;
    int binding_;
    std::vector<std::string> excluded_;
    std::vector<std::string> cancel_paths_;
    Callback complete_cb_, cancel_cb_;
    InputSystem* system_ = nullptr;
    Event<const InputDevice&, int>::Token token_ = 0;
    bool started_ = false, completed_ = false, canceled_ = false;
    std::string selected_;
};

}  // namespace eng
