#pragma once
// Text forms of numbers under the invariant culture: "." as
// decimal point, "," as group separator, never the C locale.
//
// Floats keep single precision: a float is first written with 7 significant digits
// (a double with 15), then rounded half away from zero to the places the format
// asks for. A value that rounds to zero is written without a minus sign.
//
// Formats: standard "D[n]" (integers), "F[n]", "N[n]", "P[n]", "G[n]", "R"; custom
// ones made of 0 # . , % ‰ ; quoted or escaped literals ("0.#", "+#.##;-#.##;0", "000").
// Composite texts "{0}", "{1:0.0}", "{2,5}" and "{{"/"}}" take a list of arguments,
// time spans and dates among them (see TimeFormat).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundations/TimeFormat.h"

namespace vexlo {

// One argument of a composite text.
struct FormatArg {
    using Value = std::variant<std::monostate, int64_t, float, double, bool, std::string, TimeSpanValue, DateTimeValue>;
    Value value;
    FormatArg() = default;
    FormatArg(int v) : value(static_cast<int64_t>(v)) {}
    FormatArg(long v) : value(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long v) : value(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : value(static_cast<int64_t>(v)) {}
    FormatArg(float v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(bool v) : value(v) {}
    FormatArg(const char* v) : value(v ? Value(std::string(v)) : Value()) {}
    FormatArg(std::string v) : value(std::move(v)) {}
    FormatArg(std::string_view v) : value(std::string(v)) {}
    FormatArg(TimeSpanValue v) : value(v) {}
    FormatArg(DateTimeValue v) : value(v) {}
};

class NumberFormat {
public:
    NumberFormat() = delete;

    // Default text forms: "G" with 7 (float) or 15 (double) significant digits.
    static std::string ToString(float v);
    static std::string ToString(double v);
    static std::string ToString(int64_t v);
    static std::string ToString(int v) { return ToString(static_cast<int64_t>(v)); }

    // A number under a standard or custom format. Throws std::invalid_argument for a
    // format that cannot apply (e.g. "D" for a float, an unknown standard letter).
    static std::string Format(float v, std::string_view format);
    static std::string Format(double v, std::string_view format);
    static std::string Format(int64_t v, std::string_view format);
    static std::string Format(int v, std::string_view format) { return Format(static_cast<int64_t>(v), format); }

    // Composite formatting. Throws std::invalid_argument for a malformed text or an
    // index without an argument.
    static std::string Composite(std::string_view text, const std::vector<FormatArg>& args);
    static std::string FormatArgument(const FormatArg& arg, std::string_view format);
};

}  // namespace vexlo
