/*
 * Plays the part of input devices by handing SDL made-up state and events. The gamepad half holds
 * a reference on SDL's joystick and controller subsystems from constructor to destructor, and its
 * setters write to the joystick opened in between. The keyboard and mouse half keeps no state:
 * each call fills one event, stamps it with the current window's id and queues it. Nothing arrives
 * at once; input shows up when SDL next updates its joysticks or the queue is polled.
 */
#include "engine/input/SdlVirtualInput.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <SDL.h>

#include "engine/input/SdlInput.h"
#include "engine/render/Window.h"

namespace eng {

namespace {

// Buttons are named by position, so South gives SDL's A, the bottom button of an Xbox layout,
// whatever a real pad prints there.
SDL_GameControllerButton sdl_button(SdlVirtualGamepad::Button b) {
    using B = SdlVirtualGamepad::Button;
    switch (b) {
        case B::South: return SDL_CONTROLLER_BUTTON_A;
        case B::East: return SDL_CONTROLLER_BUTTON_B;
        case B::West: return SDL_CONTROLLER_BUTTON_X;
        case B::North: return SDL_CONTROLLER_BUTTON_Y;
        case B::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case B::Guide: return SDL_CONTROLLER_BUTTON_GUIDE;
        case B::Start: return SDL_CONTROLLER_BUTTON_START;
        case B::LeftStick: return SDL_CONTROLLER_BUTTON_LEFTSTICK;
        case B::RightStick: return SDL_CONTROLLER_BUTTON_RIGHTSTICK;
        case B::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case B::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case B::DpadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case B::DpadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case B::DpadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case B::DpadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

uint32_t window_id() {
    Window* w = Window::current();
    // 0 is the id SDL gives to no window, so events can still be queued before a window exists.
    return w && w->sdl_window() ? SDL_GetWindowID(w->sdl_window()) : 0;
}

}  // namespace

SdlVirtualGamepad::SdlVirtualGamepad() {
    // A window without focus (a test's, a hidden one) would drop the pad's changes.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        throw std::runtime_error(std::string("no joystick support: ") + SDL_GetError());
    // With SDL's own controller axis and button counts, the raw indices can equal the controller
    // enum values, which the setters rely on.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ < 0) {
        // The message is copied first because the clean-up calls below may replace SDL's error
        // text. A throwing constructor runs no destructor, so each failure path undoes its own
        // steps.
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        throw std::runtime_error("cannot attach a virtual gamepad: " + err);
    }
    joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_) {
        std::string err = SDL_GetError();
        SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        throw std::runtime_error("cannot open the virtual gamepad: " + err);
    }
}

SdlVirtualGamepad::~SdlVirtualGamepad() {
    // The instance id must be read while the joystick is open. Device indices shift as other
    // devices come and go, so the pad is looked up again by this id instead of by index_.
    const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void SdlVirtualGamepad::set_button(Button b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, sdl_button(b), down ? 1 : 0);
}

void SdlVirtualGamepad::set_axis(Axis a, float value) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    // Sint16 reaches -32768 but only 32767, so each sign has its own scale: -1 gives -32768, 1
    // gives 32767, 0.5 gives 16383.
    const auto raw = static_cast<Sint16>(v < 0 ? v * 32768.0f : v * 32767.0f);
    // The cast needs Axis to keep the order of SDL_GameControllerAxis.
    SDL_JoystickSetVirtualAxis(joystick_, static_cast<int>(a), raw);
}

bool SdlVirtualInput::push_key(const std::string& control, bool down) {
    // Searches SdlInput's own key table backwards, so both directions agree on names. If scancodes
    // share a name, the lowest one is sent.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        const char* name = SdlInput::key_control(sc);
        if (!name || control != name) continue;
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window_id();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
        e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
        SDL_PushEvent(&e);
        return true;
    }
    return false;
}

void SdlVirtualInput::push_mouse_move(Vec2 at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id();
    // Fractions are cut towards zero: 10.9 becomes 10.
    e.motion.x = static_cast<Sint32>(at.x);
    e.motion.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
}

void SdlVirtualInput::push_mouse_button(Vec2 at, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window_id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    SDL_PushEvent(&e);
}

}  // namespace eng
