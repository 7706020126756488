#pragma once
// An input device: a layout name ("Keyboard", "Mouse", "Gamepad", "Touchscreen"),
// a flat array of state values and named controls reading that state. Controls are
// named as in binding paths: "w", "leftStick", "leftStick/up", "dpad/down", "position".
// Pointer positions and deltas are window pixels with y down; sticks have y up.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"

namespace eng {

class InputDevice {
public:
    struct Control {
        std::string name;
        ControlKind kind = ControlKind::Button;
        std::array<int, 4> state{-1, -1, -1, -1};  // indices into the device state
        bool resets_each_frame = false;             // deltas and scroll go back to zero each update
        bool uses(int state_index) const {
            for (int s : state)
                if (s == state_index) return true;
            return false;
        }
    };

    InputDevice(uint32_t id, std::string layout, std::string name);

    // A device of one of the known layouts, with all its controls.
    static std::unique_ptr<InputDevice> make(std::string_view layout, uint32_t id, std::string name);
    static bool is_known_layout(std::string_view layout);

    uint32_t id() const { return id_; }
    const std::string& layout() const { return layout_; }
    const std::string& name() const { return name_; }
    // The platform's own identifier of the device (a controller's instance id).
    int64_t native_id() const { return native_id_; }
    void set_native_id(int64_t n) { native_id_ = n; }

    // Control by name, case-insensitive; -1 when absent.
    int find_control(std::string_view name) const;
    const Control& control(int index) const { return controls_.at(static_cast<size_t>(index)); }
    size_t control_count() const { return controls_.size(); }

    bool is_vector(int control) const;
    float read_float(int control) const;
    Vec2 read_vec2(int control) const;
    // How far the control is from rest: |value| or the vector's length.
    float magnitude(int control) const;

    size_t state_count() const { return state_.size(); }
    float state(int index) const;
    // Sets a state value; crossing the press point stamps the press order.
    void set_state(int index, float value);
    // When the control was last pressed, as a sequence number over all devices (0: never).
    uint64_t press_order(int control) const;
    // Crossed the press point (up, or back down) during the current
    // input update; a press and release inside one update count as both.
    bool was_pressed_this_frame(int control) const;
    bool was_released_this_frame(int control) const;
    // Starts input update n: "this frame" reads refer to it from now on.
    void begin_update(uint64_t n) { update_ = n; }

    // Building a layout.
    int add_button(const std::string& name);
    int add_axis(const std::string& name);
    // A stick: the vector, its "x" and "y" axes and its "up/down/left/right" halves.
    int add_stick(const std::string& name);
    // A d-pad: four buttons, the vector and its "x" and "y".
    int add_dpad(const std::string& name);
    // A plain vector with "x" and "y" (pointer position, delta, scroll).
    int add_vector(const std::string& name, bool resets_each_frame = false);

    // Case-insensitive comparison used for layout and control names.
    static bool same_name(std::string_view a, std::string_view b);

private:
    int add_state();
    int add_control(const std::string& name, ControlKind kind, std::array<int, 4> state, bool resets = false);

    uint32_t id_;
    std::string layout_;
    std::string name_;
    int64_t native_id_ = -1;
    std::vector<float> state_;
    std::vector<uint64_t> pressed_at_;  // per state value
    // Per state value: the input update of the latest press and release (0: never).
    std::vector<uint64_t> pressed_update_, released_update_;
    uint64_t update_ = 0;
    std::vector<Control> controls_;
};

}  // namespace eng
