#pragma once
// Small enums shared by the input layer.
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

// How an action turns its controls into phases.
//   Value: started and performed when a control is actuated, performed again on each
//          change, cancelled when back at rest; the most actuated control drives it.
//   Button: performed when a control crosses the press point, cancelled at release.
//   PassThrough: performed on every change of any bound control.
enum class InputActionType : int32_t { Value = 0, Button = 1, PassThrough = 2 };

enum class InputActionPhase : int32_t { Disabled = 0, Waiting = 1, Started = 2, Performed = 3, Canceled = 4 };

enum class InputDeviceChange : int32_t { Added = 0, Removed = 1 };

// What one control of a device reads.
enum class ControlKind : uint8_t {
    Button,        // one value in 0..1 (analog for triggers)
    Axis,          // one value in -1..1
    HalfAxisPos,   // max(0, axis): a stick's up or right, read as a button
    HalfAxisNeg,   // max(0, -axis): a stick's down or left
    Vector2,       // two values (sticks, pointer position, scroll)
    Dpad,          // four buttons read as a vector, diagonals normalised
    DpadAxis,      // difference of two buttons (a d-pad's x or y)
};

// A value read from a control or an action: a float (in x) or a two-component vector.
struct InputValue {
    Vec2 v;
    bool vector = false;
    float magnitude() const { return vector ? v.magnitude() : (v.x < 0 ? -v.x : v.x); }
    bool operator==(const InputValue&) const = default;
};

// Press point and release point of button-like reads.
inline constexpr float kButtonPressPoint = 0.5f;
inline constexpr float kButtonReleasePoint = 0.375f;

}  // namespace eng
