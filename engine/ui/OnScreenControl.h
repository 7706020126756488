#pragma once
// Base of UI controls that act as an input device: a control path such as
// "<Gamepad>/leftStick" names the layout and control. While enabled, the values
// sent go to that control of an on-screen device of the layout, which the input
// system's action maps read like any other device. The device is made on first
// use and kept for the input system's life, so no disconnect is ever reported
// for it; disabling the control puts it back to rest.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class InputDevice;
}

namespace eng::ui {

class OnScreenControl : public Component {
public:
    // "<Layout>/control".
    std::string control_path;

    // Queued for the next input update. Nothing happens while disabled or when the
    // path names no device layout or control.
    void send_value_to_control(Vec2 value);
    void send_value_to_control(float value);

    // The device the values go to (nullptr before enabling or with a bad path).
    InputDevice* device() const;
    // The device of a layout shared by every on-screen control; made when missing.
    static InputDevice* on_screen_device(const std::string& layout);

    void on_enable() override;
    void on_disable() override;

protected:
    OnScreenControl() = default;
    OnScreenControl(const OnScreenControl&) = default;

private:
    bool resolve();
    std::string control_;
    uint32_t device_ = 0;
    uint64_t stamp_ = 0;
    bool vector_ = false;
    bool live_ = false;
};

}  // namespace eng::ui
