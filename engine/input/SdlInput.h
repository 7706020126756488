#pragma once
// Feeds SDL's keyboard, mouse, game controller and touch events into an InputSystem.
// It listens to the events the window polls (Window::sdl_events); add the input
// system to the engine after the window, so a frame's events count in that frame.
// Keyboard and mouse exist from the start; game controllers come and go with
// SDL's device events, touch screens appear with their first touch.
//
//   auto platform = eng::Platform::init(engine);
//   eng::InputSystem input(&engine);
//   eng::SdlInput sdl_input(input);
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class InputSystem;

class SdlInput {
public:
    // Initialises SDL's game controller subsystem (and the controllers already plugged in).
    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void handle_sdl_event(const SDL_Event& e);

    // The control name of an SDL scancode ("w", "upArrow"); nullptr for keys we do not map.
    static const char* key_control(int scancode);

private:
    struct Pad {
        int32_t instance = -1;
        uint32_t device = 0;
        SDL_GameController* controller = nullptr;
    };
    void add_controller(int joystick_index);
    void remove_controller(int32_t instance);
    uint32_t touch_device(int64_t touch_id);

    InputSystem& input_;
    Event<const void*>::Token subscription_ = 0;
    bool controller_subsystem_ = false;
    uint32_t keyboard_ = 0, mouse_ = 0;
    std::vector<Pad> pads_;
    struct Touch {
        int64_t touch_id;
        uint32_t device;
        int64_t finger = -1;  // the finger that drives the primary touch
    };
    std::vector<Touch> touches_;
};

}  // namespace eng
