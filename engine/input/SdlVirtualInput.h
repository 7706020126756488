#pragma once
// Synthetic input that goes the whole way through SDL: a virtual gamepad attached
// with SDL's virtual joystick layer (it arrives as a plugged-in game controller), and
// key, mouse and finger events pushed into SDL's event queue. What the window then
// polls reaches SdlInput exactly as a real device's events do. For tests and demos.
//
//   eng::SdlVirtualGamepad pad;          // SDL reports a new controller
//   pad.set_button(eng::SdlVirtualGamepad::Button::South, true);
//   eng::SdlVirtualInput::push_key("enter", true);
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

struct _SDL_Joystick;

namespace eng {

class SdlVirtualGamepad {
public:
    enum class Button { South, East, West, North, Back, Guide, Start, LeftStick, RightStick, LeftShoulder,
                        RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
    enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

    // Throws std::runtime_error when SDL cannot attach one.
    SdlVirtualGamepad();
    ~SdlVirtualGamepad();
    SdlVirtualGamepad(const SdlVirtualGamepad&) = delete;
    SdlVirtualGamepad& operator=(const SdlVirtualGamepad&) = delete;

    void set_button(Button b, bool down);
    // -1..1; the y axes point down, as SDL's do.
    void set_axis(Axis a, float value);
    int device_index() const { return index_; }

private:
    int index_ = -1;
    _SDL_Joystick* joystick_ = nullptr;
};

class SdlVirtualInput {
public:
    // Key by our control name ("enter", "upArrow", "a"); false when the name is unknown.
    static bool push_key(const std::string& control, bool down);
    // Window pixels, top-left origin, on the current window.
    static void push_mouse_move(Vec2 at);
    static void push_mouse_button(Vec2 at, bool down);
};

}  // namespace eng
