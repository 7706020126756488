/*
 * Translates SDL events into queued changes on the input system's devices. Events from Window
 * reach handle_sdl_event() through the subscription made in the constructor; it finds the device
 * by its id, names the control and queues the value, which takes effect at the next
 * InputSystem::update(). Keyboard and mouse exist from the start, gamepads come and go with their
 * SDL instance once start_gamepads() has run, and a touchscreen is added at its first finger
 * event. The InputSystem must outlive this object, whose destructor still removes the devices from
 * it.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Window.h"

namespace eng {
namespace {

struct KeyName {
    SDL_Scancode code;
    const char* name;
};

// Scancodes stand for a key's place on the keyboard, not the letter printed on it, so "w" stays in
// the same spot on an AZERTY board. The names must be controls of the Keyboard layout, since
// queue_value() logs and drops others. A key without a row here is ignored.
const KeyName kKeys[] = {
    {SDL_SCANCODE_SPACE, "space"}, {SDL_SCANCODE_RETURN, "enter"}, {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_GRAVE, "backquote"}, {SDL_SCANCODE_APOSTROPHE, "quote"}, {SDL_SCANCODE_SEMICOLON, "semicolon"},
    {SDL_SCANCODE_COMMA, "comma"}, {SDL_SCANCODE_PERIOD, "period"}, {SDL_SCANCODE_SLASH, "slash"},
    {SDL_SCANCODE_BACKSLASH, "backslash"}, {SDL_SCANCODE_LEFTBRACKET, "leftBracket"},
    {SDL_SCANCODE_RIGHTBRACKET, "rightBracket"}, {SDL_SCANCODE_MINUS, "minus"}, {SDL_SCANCODE_EQUALS, "equals"},
    {SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_B, "b"}, {SDL_SCANCODE_C, "c"}, {SDL_SCANCODE_D, "d"},
    {SDL_SCANCODE_E, "e"}, {SDL_SCANCODE_F, "f"}, {SDL_SCANCODE_G, "g"}, {SDL_SCANCODE_H, "h"},
    {SDL_SCANCODE_I, "i"}, {SDL_SCANCODE_J, "j"}, {SDL_SCANCODE_K, "k"}, {SDL_SCANCODE_L, "l"},
    {SDL_SCANCODE_M, "m"}, {SDL_SCANCODE_N, "n"}, {SDL_SCANCODE_O, "o"}, {SDL_SCANCODE_P, "p"},
    {SDL_SCANCODE_Q, "q"}, {SDL_SCANCODE_R, "r"}, {SDL_SCANCODE_S, "s"}, {SDL_SCANCODE_T, "t"},
    {SDL_SCANCODE_U, "u"}, {SDL_SCANCODE_V, "v"}, {SDL_SCANCODE_W, "w"}, {SDL_SCANCODE_X, "x"},
    {SDL_SCANCODE_Y, "y"}, {SDL_SCANCODE_Z, "z"},
    {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"}, {SDL_SCANCODE_4, "4"},
    {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"}, {SDL_SCANCODE_8, "8"},
    {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"},
    {SDL_SCANCODE_LSHIFT, "leftShift"}, {SDL_SCANCODE_RSHIFT, "rightShift"}, {SDL_SCANCODE_LALT, "leftAlt"},
    {SDL_SCANCODE_RALT, "rightAlt"}, {SDL_SCANCODE_LCTRL, "leftCtrl"}, {SDL_SCANCODE_RCTRL, "rightCtrl"},
    {SDL_SCANCODE_LGUI, "leftMeta"}, {SDL_SCANCODE_RGUI, "rightMeta"}, {SDL_SCANCODE_APPLICATION, "contextMenu"},
    {SDL_SCANCODE_ESCAPE, "escape"}, {SDL_SCANCODE_LEFT, "leftArrow"}, {SDL_SCANCODE_RIGHT, "rightArrow"},
    {SDL_SCANCODE_UP, "upArrow"}, {SDL_SCANCODE_DOWN, "downArrow"}, {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_PAGEDOWN, "pageDown"}, {SDL_SCANCODE_PAGEUP, "pageUp"}, {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_END, "end"}, {SDL_SCANCODE_INSERT, "insert"}, {SDL_SCANCODE_DELETE, "delete"},
    {SDL_SCANCODE_CAPSLOCK, "capsLock"}, {SDL_SCANCODE_NUMLOCKCLEAR, "numLock"},
    {SDL_SCANCODE_PRINTSCREEN, "printScreen"}, {SDL_SCANCODE_SCROLLLOCK, "scrollLock"},
    {SDL_SCANCODE_PAUSE, "pause"}, {SDL_SCANCODE_KP_ENTER, "numpadEnter"}, {SDL_SCANCODE_KP_DIVIDE, "numpadDivide"},
    {SDL_SCANCODE_KP_MULTIPLY, "numpadMultiply"}, {SDL_SCANCODE_KP_PLUS, "numpadPlus"},
    {SDL_SCANCODE_KP_MINUS, "numpadMinus"}, {SDL_SCANCODE_KP_PERIOD, "numpadPeriod"},
    {SDL_SCANCODE_KP_EQUALS, "numpadEquals"}, {SDL_SCANCODE_KP_0, "numpad0"}, {SDL_SCANCODE_KP_1, "numpad1"},
    {SDL_SCANCODE_KP_2, "numpad2"}, {SDL_SCANCODE_KP_3, "numpad3"}, {SDL_SCANCODE_KP_4, "numpad4"},
    {SDL_SCANCODE_KP_5, "numpad5"}, {SDL_SCANCODE_KP_6, "numpad6"}, {SDL_SCANCODE_KP_7, "numpad7"},
    {SDL_SCANCODE_KP_8, "numpad8"}, {SDL_SCANCODE_KP_9, "numpad9"},
    {SDL_SCANCODE_F1, "f1"}, {SDL_SCANCODE_F2, "f2"}, {SDL_SCANCODE_F3, "f3"}, {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"}, {SDL_SCANCODE_F6, "f6"}, {SDL_SCANCODE_F7, "f7"}, {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"}, {SDL_SCANCODE_F10, "f10"}, {SDL_SCANCODE_F11, "f11"}, {SDL_SCANCODE_F12, "f12"},
};

// Face buttons get names by position, with A of the Xbox layout at the bottom as "buttonSouth".
// Buttons without a case, such as the guide button, give nullptr and the caller drops the event.
const char* button_control(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "buttonSouth";
        case SDL_CONTROLLER_BUTTON_B: return "buttonEast";
        case SDL_CONTROLLER_BUTTON_X: return "buttonWest";
        case SDL_CONTROLLER_BUTTON_Y: return "buttonNorth";
        case SDL_CONTROLLER_BUTTON_BACK: return "select";
        case SDL_CONTROLLER_BUTTON_START: return "start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "leftStickPress";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "rightStickPress";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "leftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "dpad/up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "dpad/down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "dpad/left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "dpad/right";
        default: return nullptr;
    }
}

// The signed 16-bit range is uneven, so each side has its own divisor: -32768 gives exactly -1,
// 32767 exactly 1, and -16384 gives -0.5. One divisor for both would overshoot or miss an end.
float axis_value(int16_t v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

}  // namespace

const char* SdlInput::key_control(int scancode) {
    for (const KeyName& k : kKeys)
        if (k.code == scancode) return k.name;
    return nullptr;
}

SdlInput::SdlInput(InputSystem& input) : input_(input) {
    // Only ids are kept, not references, because other code may call remove_device(); each event
    // looks the device up again and is dropped when it is gone.
    keyboard_ = input_.add_device("Keyboard").id();
    mouse_ = input_.add_device("Mouse").id();
    subscription_ = Window::sdl_events().subscribe(
        [this](const void* e) { handle_sdl_event(*static_cast<const SDL_Event*>(e)); });
}

SdlInput::~SdlInput() {
    Window::sdl_events().unsubscribe(subscription_);
    // Controllers are closed while SDL's controller subsystem is still up; it is shut down last.
    for (Pad& p : pads_)
        if (p.controller) SDL_GameControllerClose(p.controller);
    for (Pad& p : pads_) input_.remove_device(p.device);
    for (Touch& t : touches_) input_.remove_device(t.device);
    input_.remove_device(mouse_);
    input_.remove_device(keyboard_);
    // SDL counts the starts of a subsystem, so this gives back only the one made in
    // start_gamepads() and leaves it running for other users.
    if (controller_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::start_gamepads() {
    if (gamepads_started_) return;
    // Set before the attempt, so a failed start is logged once and not tried again by later calls.
    gamepads_started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log_warning(std::string("input: no game controller support: ") + SDL_GetError());
        return;
    }
    controller_subsystem_ = true;
    // SDL also sends a device-added event for each of these when its subsystem starts
    // here; a pad already added is not added twice.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) add_controller(i);
}

// A joystick index is only a position in SDL's present list and shifts as devices come and go. The
// instance id stays the same while the pad is connected, and later events carry it, so pads_ is
// keyed by that.
void SdlInput::add_controller(int joystick_index) {
    if (!SDL_IsGameController(joystick_index)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(joystick_index);
    if (!gc) {
        log_warning(std::string("input: cannot open game controller: ") + SDL_GetError());
        return;
    }
    int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    for (Pad& p : pads_)
        if (p.instance == instance) {  // already known
            // SDL counts opens of the same controller, so this undoes just the second open; the
            // handle in pads_ stays valid.
            SDL_GameControllerClose(gc);
            return;
        }
    const char* name = SDL_GameControllerName(gc);
    InputDevice& d = input_.add_device("Gamepad", name ? name : "Gamepad");
    d.set_native_id(instance);
    pads_.push_back({instance, d.id(), gc});
}

void SdlInput::remove_controller(int32_t instance) {
    for (size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].instance != instance) continue;
        // A copy is taken since erase would invalidate a reference. The pad leaves pads_ before
        // remove_device() raises device_changed, so handlers run with the list already up to date.
        Pad p = pads_[i];
        pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
        if (p.controller) SDL_GameControllerClose(p.controller);
        input_.remove_device(p.device);
        return;
    }
}

// Each SDL touch id gets its own Touchscreen, made on first use. The -1 in the new entry means
// that no finger drives it yet.
uint32_t SdlInput::touch_device(int64_t touch_id) {
    for (Touch& t : touches_)
        if (t.touch_id == touch_id) return t.device;
    InputDevice& d = input_.add_device("Touchscreen");
    d.set_native_id(touch_id);
    touches_.push_back({touch_id, d.id(), -1});
    return d.id();
}

void SdlInput::handle_sdl_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key change no state. Repeated typing still works, since text
            // arrives separately as SDL_TEXTINPUT.
            if (e.key.repeat) return;
            const char* name = key_control(e.key.keysym.scancode);
            InputDevice* kb = input_.device(keyboard_);
            if (name && kb) input_.queue_button(*kb, name, e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches. The finger events below already report
            // those, so taking both would count one touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            InputDevice* m = input_.device(mouse_);
            if (!m) return;
            // Window pixels, y down, as the UI's pointers take them.
            input_.queue_value(*m, "position", Vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            // Position replaces and delta adds: two motions with xrel 3 and 2 before one update
            // leave the last position and a delta x of 5.
            input_.queue_add(*m, "delta", Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            InputDevice* m = input_.device(mouse_);
            const char* name = e.button.button == SDL_BUTTON_LEFT     ? "leftButton"
                               : e.button.button == SDL_BUTTON_RIGHT  ? "rightButton"
                               : e.button.button == SDL_BUTTON_MIDDLE ? "middleButton"
                               : e.button.button == SDL_BUTTON_X1     ? "backButton"
                               : e.button.button == SDL_BUTTON_X2     ? "forwardButton"
                                                                      : nullptr;
            if (m && name) input_.queue_button(*m, name, e.type == SDL_MOUSEBUTTONDOWN);
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            InputDevice* m = input_.device(mouse_);
            // With flipped (natural) scrolling SDL reports the opposite signs, and the factor
            // turns them back.
            float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            if (m) input_.queue_add(*m, "scroll", Vec2{e.wheel.preciseX * sign, e.wheel.preciseY * sign});
            return;
        }
        case SDL_TEXTINPUT:
            input_.queue_text(e.text.text);
            return;
        case SDL_CONTROLLERDEVICEADDED:
            // Before the start, another part of the program may have started SDL's
            // controllers: their pads are added at the start.
            if (controller_subsystem_) add_controller(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Unlike the added event, whose "which" is a joystick index, this one carries the
            // instance id.
            remove_controller(e.cdevice.which);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = button_control(e.cbutton.button);
            if (!name) return;
            for (Pad& p : pads_)
                if (p.instance == e.cbutton.which)
                    if (InputDevice* d = input_.device(p.device))
                        input_.queue_button(*d, name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            for (Pad& p : pads_) {
                if (p.instance != e.caxis.which) continue;
                InputDevice* d = input_.device(p.device);
                if (!d) return;
                // Sticks use the full -1 to 1; SDL's triggers rest at 0 and only go up, so they
                // come out as 0 to 1.
                float v = axis_value(e.caxis.value);
                switch (e.caxis.axis) {
                    // SDL's stick y points down; ours points up.
                    case SDL_CONTROLLER_AXIS_LEFTX: input_.queue_value(*d, "leftStick/x", v); break;
                    case SDL_CONTROLLER_AXIS_LEFTY: input_.queue_value(*d, "leftStick/y", -v); break;
                    case SDL_CONTROLLER_AXIS_RIGHTX: input_.queue_value(*d, "rightStick/x", v); break;
                    case SDL_CONTROLLER_AXIS_RIGHTY: input_.queue_value(*d, "rightStick/y", -v); break;
                    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: input_.queue_value(*d, "leftTrigger", v); break;
                    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: input_.queue_value(*d, "rightTrigger", v); break;
                    default: break;
                }
                return;
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            uint32_t id = touch_device(e.tfinger.touchId);
            InputDevice* d = input_.device(id);
            Touch* t = nullptr;
            for (Touch& x : touches_)
                if (x.device == id) t = &x;
            if (!d || !t) return;
            // The first finger down owns the device, and others are ignored until it lifts. With
            // fingers 5 and 6 down, 5 drives; when 5 lifts, 6 stays ignored, because only a new
            // SDL_FINGERDOWN can claim the free place.
            if (e.type == SDL_FINGERDOWN && t->finger < 0) t->finger = e.tfinger.fingerId;
            if (e.tfinger.fingerId != t->finger) return;
            // Finger coordinates are fractions of the window, 0 to 1, so they need its size: x
            // 0.25 in a window 1280 wide gives 320. If no window is found, the size stays zero and
            // so do position and delta.
            SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID);
            if (!w) w = SDL_GetMouseFocus();
            int width = 0, height = 0;
            if (w) SDL_GetWindowSize(w, &width, &height);
            Vec2 pos{e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height)};
            input_.queue_value(*d, "position", pos);
            input_.queue_add(*d, "delta",
                             Vec2{e.tfinger.dx * static_cast<float>(width), e.tfinger.dy * static_cast<float>(height)});
            // Queued after the position, because changes are applied in order and handlers of the
            // press can then already read where the finger is.
            if (e.type == SDL_FINGERDOWN) input_.queue_button(*d, "press", true);
            if (e.type == SDL_FINGERUP) {
                input_.queue_button(*d, "press", false);
                t->finger = -1;
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace eng
