#pragma once
// An action of an action map: its type, its bindings (held by the map), its phase
// and value, and the started, performed and canceled events.
//
//   map.find_action("Jump")->performed().subscribe([](const InputAction::CallbackContext& c) { ... });
//   Vec2 move = map.find_action("Move")->read_value<Vec2>();
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/InputProcessor.h"
#include "engine/input/InputTypes.h"

namespace eng {

class InputActionMap;
struct InputBinding;

class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        InputValue value;
        uint32_t device = 0;   // device of the driving control; 0 when none
        std::string control;   // name of the driving control on that device
        double time = 0;       // unscaled engine time

        bool started() const { return phase == InputActionPhase::Started; }
        bool performed() const { return phase == InputActionPhase::Performed; }
        bool canceled() const { return phase == InputActionPhase::Canceled; }
        // float or Vec2; reading a vector as a float (or back) throws std::logic_error.
        template <class T>
        T read_value() const;
        bool read_value_as_button() const { return value.magnitude() >= kButtonPressPoint; }
    };
    using ActionEvent = Event<const CallbackContext&>;

    InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                std::string expected_control_type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    const std::string& expected_control_type() const { return expected_control_type_; }
    bool initial_state_check() const { return initial_state_check_; }
    void set_initial_state_check(bool b) { initial_state_check_ = b; }
    const std::string& processors() const { return processors_; }
    void set_processors(std::string p);
    const std::string& interactions() const { return interactions_; }
    void set_interactions(std::string i) { interactions_ = std::move(i); }

    InputActionMap& action_map() const { return *map_; }
    // Indices of this action's bindings in the map's binding list (composite heads and parts included).
    const std::vector<int>& binding_indices() const { return binding_indices_; }
    std::vector<const InputBinding*> bindings() const;

    bool enabled() const;
    InputActionPhase phase() const { return phase_; }

    // The current value; the default when nothing actuates the action.
    template <class T>
    T read_value() const;
    InputValue value() const { return value_; }
    // Held: actuated at least to the press point (and not yet back under the release point).
    bool is_pressed() const { return pressed_; }
    // Crossed the press point, or came back under the release point, during the latest input update.
    bool was_pressed_this_frame() const;
    bool was_released_this_frame() const;
    bool was_performed_this_frame() const;
    // The device and control that drive the action now (0 / "" when none).
    uint32_t active_device() const { return device_; }
    const std::string& active_control() const { return control_; }

    ActionEvent& started() { return *started_; }
    ActionEvent& performed() { return *performed_; }
    ActionEvent& canceled() { return *canceled_; }

private:
    friend class InputActionMap;
    struct Reading {
        InputValue value;
        float magnitude = 0.0f;
        uint32_t device = 0;
        int control = -1;
        uint64_t pressed_at = 0;  // press order of the control
    };
    // Runs the phase rules on a new reading; false when the map was destroyed by a handler.
    bool apply(const Reading& r);
    // Cancels a running action and puts it to rest (map disabled).
    bool reset(bool disabled);
    // Fires one phase's event; false when the map was destroyed by a handler.
    bool fire(InputActionPhase phase);
    InputValue rest_value() const;

    InputActionMap* map_;
    std::string name_;
    std::string id_;
    InputActionType type_;
    std::string expected_control_type_;
    std::string processors_;
    std::string interactions_;
    std::vector<InputProcessor> processor_list_;
    bool initial_state_check_ = false;
    std::vector<int> binding_indices_;

    InputActionPhase phase_ = InputActionPhase::Disabled;
    InputValue value_;
    uint32_t device_ = 0;
    std::string control_;
    bool pressed_ = false;
    uint64_t pressed_update_ = 0, released_update_ = 0, performed_update_ = 0;

    // Held by pointer so that a handler destroying the action cannot free an event in dispatch.
    std::shared_ptr<ActionEvent> started_ = std::make_shared<ActionEvent>();
    std::shared_ptr<ActionEvent> performed_ = std::make_shared<ActionEvent>();
    std::shared_ptr<ActionEvent> canceled_ = std::make_shared<ActionEvent>();
};

template <>
float InputAction::CallbackContext::read_value<float>() const;
template <>
Vec2 InputAction::CallbackContext::read_value<Vec2>() const;
template <>
float InputAction::read_value<float>() const;
template <>
Vec2 InputAction::read_value<Vec2>() const;

}  // namespace eng
