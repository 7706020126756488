#pragma once
// The device-neutral core of input: devices, a queue of state changes, and the
// update that applies them one by one to the devices and runs the enabled action
// maps on each. A platform bridge (SdlInput) or a test fills the queue; the update
// runs in begin_frame, so "this frame" reads hold for the frame's fixed steps and
// updates.
//
//   InputSystem input;                      // becomes InputSystem::current()
//   InputDevice& kb = input.add_device("Keyboard");
//   input.queue_button(kb, "w", true);
//   input.update();
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"

namespace eng {

class InputSystem : public EngineSystem {
public:
    // With an engine, takes part in its frames until destroyed.
    explicit InputSystem(Engine* engine = nullptr);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The latest system created and still alive; nullptr when none.
    static InputSystem* current() { return current_; }
    // Counts input updates of any system; "this frame" means the latest one.
    static uint64_t update_count() { return update_count_; }

    // Devices. Layouts: "Keyboard", "Mouse", "Gamepad", "Touchscreen" (std::invalid_argument otherwise).
    InputDevice& add_device(std::string_view layout, std::string name = {});
    void remove_device(uint32_t id);
    InputDevice* device(uint32_t id) const;
    // The first device of a layout; nullptr when none.
    InputDevice* find_device(std::string_view layout) const;
    const std::vector<std::unique_ptr<InputDevice>>& devices() const { return devices_; }
    Event<const InputDevice&, InputDeviceChange> device_changed;
    // A button control crossed its press point (device, control index); raised after
    // the action maps have seen the change.
    Event<const InputDevice&, int> control_pressed;

    // State changes, applied in order by the next update. An unknown control is logged
    // and skipped; only buttons, axes and vectors take values (derived controls do not).
    void queue_value(const InputDevice& device, std::string_view control, float value);
    void queue_value(const InputDevice& device, std::string_view control, Vec2 value);
    void queue_button(const InputDevice& device, std::string_view control, bool pressed) {
        queue_value(device, control, pressed ? 1.0f : 0.0f);
    }
    // Adds to a vector (pointer delta, scroll) instead of replacing it.
    void queue_add(const InputDevice& device, std::string_view control, Vec2 amount);
    size_t queued() const { return queue_.size(); }
    // Typed text (UTF-8), as the platform composes it from keys; the next update
    // makes it this update's text.
    void queue_text(std::string_view text) { text_queue_ += text; }
    const std::string& text_this_update() const { return text_; }

    // Applies the queue and runs the enabled action maps.
    void update();
    void begin_frame() override { update(); }

    // Changes when devices come or go, or a system is created or destroyed.
    static uint64_t resolution_stamp() { return stamp_; }

private:
    struct Change {
        uint32_t device = 0;
        int count = 0;
        int state[2] = {-1, -1};
        float value[2] = {0, 0};
        bool add = false;
    };
    const InputDevice::Control* writable(const InputDevice& device, std::string_view control) const;
    void apply(const Change& c);

    static InputSystem* current_;
    static uint64_t update_count_;
    static uint64_t stamp_;
    Engine* engine_;
    std::vector<std::unique_ptr<InputDevice>> devices_;
    std::vector<Change> queue_;
    std::string text_queue_, text_;
    uint32_t next_device_id_ = 1;
};

}  // namespace eng
