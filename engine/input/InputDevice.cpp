/*
 * Builds the known device layouts and answers reads of their controls. The values live in one flat
 * float array and a control holds only indices into it, so a stick, its axes and its halves read
 * the same two floats, and one set_state call changes them all. Beside each value lie its latest
 * press number and the updates of its latest press and release. begin_update has to set the update
 * number before that update's set_state calls, because the "this frame" queries compare those
 * stamps with it.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {
namespace {

// Keyboard controls, named by the key's place on a US layout.
const char* const kKeyNames[] = {
    "space", "enter", "tab", "backquote", "quote", "semicolon", "comma", "period", "slash", "backslash",
    "leftBracket", "rightBracket", "minus", "equals",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "leftShift", "rightShift", "leftAlt", "rightAlt", "leftCtrl", "rightCtrl", "leftMeta", "rightMeta",
    "contextMenu", "escape", "leftArrow", "rightArrow", "upArrow", "downArrow",
    "backspace", "pageDown", "pageUp", "home", "end", "insert", "delete",
    "capsLock", "numLock", "printScreen", "scrollLock", "pause",
    "numpadEnter", "numpadDivide", "numpadMultiply", "numpadPlus", "numpadMinus", "numpadPeriod", "numpadEquals",
    "numpad0", "numpad1", "numpad2", "numpad3", "numpad4", "numpad5", "numpad6", "numpad7", "numpad8", "numpad9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};

}  // namespace

InputDevice::InputDevice(uint32_t id, std::string layout, std::string name)
    : id_(id), layout_(std::move(layout)), name_(std::move(name)) {}

// The size test comes first because the loop indexes both strings by the length of a. The casts
// are needed because std::tolower is undefined for negative char values.
bool InputDevice::same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Has to accept the same names as make, which returns null for a layout it does not know.
bool InputDevice::is_known_layout(std::string_view layout) {
    return same_name(layout, "Keyboard") || same_name(layout, "Mouse") || same_name(layout, "Gamepad") ||
           same_name(layout, "Touchscreen");
}

// The device stores the layout in its standard spelling whatever case the caller used: "gamepad"
// gives a device whose layout() is "Gamepad". Callers have to handle the null result for an
// unknown name.
std::unique_ptr<InputDevice> InputDevice::make(std::string_view layout, uint32_t id, std::string name) {
    std::unique_ptr<InputDevice> d;
    if (same_name(layout, "Keyboard")) {
        d = std::make_unique<InputDevice>(id, "Keyboard", std::move(name));
        for (const char* k : kKeyNames) d->add_button(k);
    } else if (same_name(layout, "Mouse")) {
        d = std::make_unique<InputDevice>(id, "Mouse", std::move(name));
        d->add_vector("position");
        d->add_vector("delta", true);
        d->add_vector("scroll", true);
        d->add_button("leftButton");
        d->add_button("rightButton");
        d->add_button("middleButton");
        d->add_button("forwardButton");
        d->add_button("backButton");
    } else if (same_name(layout, "Gamepad")) {
        d = std::make_unique<InputDevice>(id, "Gamepad", std::move(name));
        d->add_stick("leftStick");
        d->add_stick("rightStick");
        d->add_dpad("dpad");
        for (const char* b : {"buttonSouth", "buttonEast", "buttonWest", "buttonNorth", "leftShoulder",
                              "rightShoulder", "leftTrigger", "rightTrigger", "start", "select",
                              "leftStickPress", "rightStickPress"})
            d->add_button(b);
    } else if (same_name(layout, "Touchscreen")) {
        d = std::make_unique<InputDevice>(id, "Touchscreen", std::move(name));
        d->add_vector("position");
        d->add_vector("delta", true);
        d->add_button("press");
    }
    return d;
}

// A linear search in the order the controls were added; with duplicate names the first one wins.
int InputDevice::find_control(std::string_view name) const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (same_name(controls_[i].name, name)) return static_cast<int>(i);
    return -1;
}

bool InputDevice::is_vector(int c) const {
    ControlKind k = control(c).kind;
    return k == ControlKind::Vector2 || k == ControlKind::Dpad;
}

// Unused slots of a control hold -1, so an index out of range reads as rest instead of reaching
// outside the array.
float InputDevice::state(int index) const {
    return index >= 0 && static_cast<size_t>(index) < state_.size() ? state_[static_cast<size_t>(index)] : 0.0f;
}

void InputDevice::set_state(int index, float value) {
    // One counter serves all devices, so the press orders of a key and a mouse button can be
    // compared. It is incremented before use, which keeps 0 free for "never pressed".
    static uint64_t press_counter = 0;
    if (index < 0 || static_cast<size_t>(index) >= state_.size()) return;
    const auto i = static_cast<size_t>(index);
    float& s = state_[i];
    // Only a crossing leaves a stamp, so the old value must stay in s until both tests are done.
    // Absolute values are compared: an axis pushed past the press point to either side is a press,
    // and a jump from beyond it on one side to beyond it on the other stamps nothing.
    if (std::fabs(s) < kButtonPressPoint && std::fabs(value) >= kButtonPressPoint) {
        pressed_at_[i] = ++press_counter;
        pressed_update_[i] = update_;
    } else if (std::fabs(s) >= kButtonPressPoint && std::fabs(value) < kButtonPressPoint) {
        released_update_[i] = update_;
    }
    s = value;
}

bool InputDevice::was_pressed_this_frame(int c) const {
    // The stamps start at 0 as well, so before the first begin_update every control with a valid
    // state index would otherwise look just pressed.
    if (update_ == 0) return false;
    for (int s : control(c).state)
        if (s >= 0 && pressed_update_[static_cast<size_t>(s)] == update_) return true;
    return false;
}

bool InputDevice::was_released_this_frame(int c) const {
    if (update_ == 0) return false;
    for (int s : control(c).state)
        if (s >= 0 && released_update_[static_cast<size_t>(s)] == update_) return true;
    return false;
}

// Takes the newest press among the control's values: a d-pad whose up was stamped 7 and whose
// right was stamped 9 reports 9.
uint64_t InputDevice::press_order(int c) const {
    uint64_t latest = 0;
    for (int s : control(c).state)
        if (s >= 0) latest = std::max(latest, pressed_at_[static_cast<size_t>(s)]);
    return latest;
}

float InputDevice::read_float(int c) const {
    const Control& ctl = control(c);
    switch (ctl.kind) {
        case ControlKind::Button:
        case ControlKind::Axis:
            return state(ctl.state[0]);
        case ControlKind::HalfAxisPos:
            return std::max(0.0f, state(ctl.state[0]));
        case ControlKind::HalfAxisNeg:
            // Each half reports its own side as a positive value: with y at -0.6, "down" reads 0.6
            // and "up" reads 0.
            return std::max(0.0f, -state(ctl.state[0]));
        case ControlKind::DpadAxis:
            // The first slot is the positive direction and the second the negative one, so
            // opposite buttons held equally cancel to 0.
            return state(ctl.state[0]) - state(ctl.state[1]);
        case ControlKind::Vector2:
        case ControlKind::Dpad:
            return read_vec2(c).magnitude();
    }
    return 0.0f;
}

Vec2 InputDevice::read_vec2(int c) const {
    const Control& ctl = control(c);
    switch (ctl.kind) {
        case ControlKind::Vector2:
            return {state(ctl.state[0]), state(ctl.state[1])};
        case ControlKind::Dpad: {
            // state: up, down, left, right
            Vec2 v{state(ctl.state[3]) - state(ctl.state[2]), state(ctl.state[0]) - state(ctl.state[1])};
            // Up and right both at 1 would have length 1.41; normalising gives about (0.71, 0.71).
            // A single direction is left as it is, so a partial value there survives.
            if (v.x != 0.0f && v.y != 0.0f) v = v.normalized();
            return v;
        }
        default:
            // Other kinds put their value in x. read_float calls back into read_vec2 only for
            // Vector2 and Dpad, which have their own cases above, so the two functions cannot
            // recurse endlessly.
            return {read_float(c), 0.0f};
    }
}

float InputDevice::magnitude(int c) const {
    return is_vector(c) ? read_vec2(c).magnitude() : std::fabs(read_float(c));
}

// The four arrays must grow together: set_state checks an index against state_ alone and then uses
// it in the others.
int InputDevice::add_state() {
    state_.push_back(0.0f);
    pressed_at_.push_back(0);
    pressed_update_.push_back(0);
    released_update_.push_back(0);
    return static_cast<int>(state_.size() - 1);
}

// Returns the index that the read methods take. Controls are only appended, so an index handed out
// earlier stays valid.
int InputDevice::add_control(const std::string& name, ControlKind kind, std::array<int, 4> state, bool resets) {
    Control c;
    c.name = name;
    c.kind = kind;
    c.state = state;
    c.resets_each_frame = resets;
    controls_.push_back(std::move(c));
    return static_cast<int>(controls_.size() - 1);
}

int InputDevice::add_button(const std::string& name) {
    return add_control(name, ControlKind::Button, {add_state(), -1, -1, -1});
}

int InputDevice::add_axis(const std::string& name) {
    return add_control(name, ControlKind::Axis, {add_state(), -1, -1, -1});
}

int InputDevice::add_stick(const std::string& name) {
    int x = add_state(), y = add_state();
    int c = add_control(name, ControlKind::Vector2, {x, y, -1, -1});
    add_control(name + "/x", ControlKind::Axis, {x, -1, -1, -1});
    add_control(name + "/y", ControlKind::Axis, {y, -1, -1, -1});
    // Signs follow the y-up rule of sticks: up is the positive half of y and down the negative
    // one, right the positive half of x and left the negative one.
    add_control(name + "/up", ControlKind::HalfAxisPos, {y, -1, -1, -1});
    add_control(name + "/down", ControlKind::HalfAxisNeg, {y, -1, -1, -1});
    add_control(name + "/left", ControlKind::HalfAxisNeg, {x, -1, -1, -1});
    add_control(name + "/right", ControlKind::HalfAxisPos, {x, -1, -1, -1});
    return c;
}

int InputDevice::add_dpad(const std::string& name) {
    int u = add_state(), d = add_state(), l = add_state(), r = add_state();
    // read_vec2 relies on this slot order, taking x from right minus left and y from up minus
    // down.
    int c = add_control(name, ControlKind::Dpad, {u, d, l, r});
    add_control(name + "/up", ControlKind::Button, {u, -1, -1, -1});
    add_control(name + "/down", ControlKind::Button, {d, -1, -1, -1});
    add_control(name + "/left", ControlKind::Button, {l, -1, -1, -1});
    add_control(name + "/right", ControlKind::Button, {r, -1, -1, -1});
    // The positive direction goes first, because a DpadAxis subtracts its second slot from its
    // first.
    add_control(name + "/x", ControlKind::DpadAxis, {r, l, -1, -1});
    add_control(name + "/y", ControlKind::DpadAxis, {u, d, -1, -1});
    return c;
}

// The reset flag is passed to the axes too, so "scroll/y" carries the same rule as "scroll"
// itself.
int InputDevice::add_vector(const std::string& name, bool resets_each_frame) {
    int x = add_state(), y = add_state();
    int c = add_control(name, ControlKind::Vector2, {x, y, -1, -1}, resets_each_frame);
    add_control(name + "/x", ControlKind::Axis, {x, -1, -1, -1}, resets_each_frame);
    add_control(name + "/y", ControlKind::Axis, {y, -1, -1, -1}, resets_each_frame);
    return c;
}

}  // namespace eng
