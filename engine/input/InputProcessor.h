#pragma once
// Processors change a control's value on its way to an action:
//   StickDeadzone(min=0.125,max=0.925)  vector length below min is zero, above max one
//   AxisDeadzone(min=0.125,max=0.925)   the same for one axis, sign kept
//   Normalize(min=0,max=1,zero=0)        maps min..max to 0..1 (-1..1 when zero is inside)
//   NormalizeVector2                     unit length
//   Invert, InvertVector2(invertX=true,invertY=true)
//   Scale(factor=1), ScaleVector2(x=1,y=1), Clamp(min=0,max=0)
// A processor that does not fit the value's type leaves it unchanged.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputTypes.h"

namespace eng {

class InputProcessor {
public:
    enum class Kind { StickDeadzone, AxisDeadzone, Normalize, NormalizeVector2, Invert, InvertVector2, Scale, ScaleVector2, Clamp };

    // Parses "Name(param=value,...),Name2" ; unknown names and bad parameters are logged and skipped.
    static std::vector<InputProcessor> parse_list(std::string_view text);
    static InputValue apply_all(const std::vector<InputProcessor>& list, InputValue v);

    Kind kind() const { return kind_; }
    float param(std::string_view name, float fallback) const;
    InputValue apply(InputValue v) const;

private:
    Kind kind_ = Kind::Scale;
    std::vector<std::pair<std::string, float>> params_;
};

// Splits "Name(a=1,b=2)" into the name and its parameters; false when malformed.
bool parse_call(std::string_view text, std::string& name, std::vector<std::pair<std::string, float>>& params);

}  // namespace eng
