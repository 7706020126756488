#pragma once
// Feeds SDL's keyboard, mouse, game controller and touch events into an InputSystem.
// It listens to the events the window polls (Window::sdl_events); add the input
// system to the engine after the window, so a frame's events count in that frame.
// Keyboard and mouse exist from the start, touch screens appear with their first
// touch. Game controllers wait for start_gamepads() (SDL's controller start scans
// the system's devices, which a program may rather do once its first frame is
// shown); then the pads plugged in already are there, and later ones come and go
// with SDL's device events.
//
//   auto platform = eng::Platform::init(engine);
//   eng::InputSystem input(&engine);
//   eng::SdlInput sdl_input(input);
//   ...
//   sdl_input.start_gamepads();
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class InputSystem;

class SdlInput {
public:
    // Keyboard and mouse; no game controllers until start_gamepads().
    explicit SdlInput(InputSystem& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Initialises SDL's game controller subsystem and adds the controllers plugged in
    // already. Once: later calls do nothing. Without controller support it warns, and
    // the keyboard and mouse go on alone.
    void start_gamepads();
    bool gamepads_started() const { return gamepads_started_; }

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
    bool gamepads_started_ = false;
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
