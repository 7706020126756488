/*
 * Turns text such as "Invert,Scale(factor=2)" into a list of processors and runs input values
 * through it. parse_list cuts the text at its top-level commas and parse_call takes each item
 * apart into a name and numeric parameters; a bad item is logged and dropped while the rest still
 * work. apply_all feeds each result into the next processor, so their order in the text matters. A
 * processor meant for the other shape of value, single number or vector, passes the value on
 * unchanged.
 */
#include "engine/input/InputProcessor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/InputDevice.h"

namespace eng {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool parse_float(std::string_view s, float& out) {
    s = trim(s);
    // Flags become 1 or 0, so parameters such as invertX can be kept as floats and tested against
    // zero.
    if (InputDevice::same_name(s, "true")) { out = 1.0f; return true; }
    if (InputDevice::same_name(s, "false")) { out = 0.0f; return true; }
    // std::from_chars does not accept a leading '+', so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be consumed, so "0.5x" fails, as do empty text, infinity and NaN.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Rescales the range between min and max to 0..1 and keeps the sign, so output rises from 0
// without a jump. With min 0.125 and max 0.925, 0.525 gives 0.4 / 0.8 = 0.5, and -0.525 gives
// -0.5.
float deadzone(float value, float min, float max) {
    float a = std::fabs(value);
    if (a < min) return 0.0f;
    if (a > max) return std::copysign(1.0f, value);
    // For ordinary numbers this is reached only when the magnitude, min and max are all equal,
    // where the division below would be 0 / 0.
    if (max <= min) return std::copysign(1.0f, value);
    return std::copysign((a - min) / (max - min), value);
}

// Splits a comma-separated list at top level (commas inside parentheses stay).
std::vector<std::string_view> split_top(std::string_view text) {
    std::vector<std::string_view> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The loop runs one step past the end to store the last item; testing i first keeps
        // text[i] from being read there.
        if (i == text.size() || (text[i] == ',' && depth == 0)) {
            std::string_view part = trim(text.substr(start, i - start));
            if (!part.empty()) out.push_back(part);
            start = i + 1;
        } else if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            --depth;
        }
    }
    return out;
}

}  // namespace

// When this returns false, name and params may be partly filled, so they are to be used only after
// success.
bool parse_call(std::string_view text, std::string& name, std::vector<std::pair<std::string, float>>& params) {
    text = trim(text);
    params.clear();
    size_t open = text.find('(');
    if (open == std::string_view::npos) {
        name = std::string(text);
        return !name.empty();
    }
    if (text.back() != ')') return false;
    name = std::string(trim(text.substr(0, open)));
    // Drops both parentheses. The text is known to end in ')' after the '(', so the length cannot
    // underflow: "Scale()" has size 7 and open 5, which gives 0.
    std::string_view inner = text.substr(open + 1, text.size() - open - 2);
    for (std::string_view p : split_top(inner)) {
        size_t eq = p.find('=');
        if (eq == std::string_view::npos) return false;
        float v = 0;
        if (!parse_float(p.substr(eq + 1), v)) return false;
        params.emplace_back(std::string(trim(p.substr(0, eq))), v);
    }
    return !name.empty();
}

std::vector<InputProcessor> InputProcessor::parse_list(std::string_view text) {
    static const std::pair<const char*, Kind> kNames[] = {
        {"StickDeadzone", Kind::StickDeadzone}, {"AxisDeadzone", Kind::AxisDeadzone},
        {"Normalize", Kind::Normalize},         {"NormalizeVector2", Kind::NormalizeVector2},
        {"Invert", Kind::Invert},               {"InvertVector2", Kind::InvertVector2},
        {"Scale", Kind::Scale},                 {"ScaleVector2", Kind::ScaleVector2},
        {"Clamp", Kind::Clamp},
    };
    std::vector<InputProcessor> out;
    for (std::string_view item : split_top(text)) {
        std::string name;
        InputProcessor p;
        if (!parse_call(item, name, p.params_)) {
            log_warning("input: malformed processor '" + std::string(item) + "' ignored");
            continue;
        }
        bool known = false;
        for (auto& [n, k] : kNames)
            if (InputDevice::same_name(n, name)) {
                p.kind_ = k;
                known = true;
            }
        if (!known) {
            log_warning("input: unknown processor '" + name + "' ignored");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

InputValue InputProcessor::apply_all(const std::vector<InputProcessor>& list, InputValue v) {
    for (const InputProcessor& p : list) v = p.apply(v);
    return v;
}

float InputProcessor::param(std::string_view name, float fallback) const {
    // The first match wins, so "Scale(factor=2,factor=3)" scales by 2.
    for (auto& [n, v] : params_)
        if (InputDevice::same_name(n, name)) return v;
    return fallback;
}

InputValue InputProcessor::apply(InputValue v) const {
    switch (kind_) {
        case Kind::StickDeadzone:
            if (v.vector) {
                float m = v.v.magnitude();
                float nm = deadzone(m, param("min", 0.125f), param("max", 0.925f));
                // Works on the length, so the direction is kept. With the defaults, (0.3, 0.4) has
                // length 0.5, which becomes 0.469, giving about (0.28, 0.375).
                v.v = nm == 0.0f ? Vec2{} : v.v.normalized() * nm;
            }
            break;
        case Kind::AxisDeadzone:
            if (!v.vector) v.v.x = deadzone(v.v.x, param("min", 0.125f), param("max", 0.925f));
            break;
        case Kind::Normalize:
            if (!v.vector) {
                float min = param("min", 0.0f), max = param("max", 1.0f), zero = param("zero", 0.0f);
                if (max == min) {
                    v.v.x = 0.0f;
                } else {
                    float pct = (v.v.x - min) / (max - min);
                    // A zero above min selects the range -1..1 instead of 0..1: with min 0, max 1
                    // and zero 0.5, the value 0.75 becomes 0.5.
                    v.v.x = zero > min ? 2.0f * pct - 1.0f : pct;
                }
            }
            break;
        case Kind::NormalizeVector2:
            if (v.vector) v.v = v.v.normalized();
            break;
        case Kind::Invert:
            if (!v.vector) v.v.x = -v.v.x;
            break;
        case Kind::InvertVector2:
            if (v.vector) {
                if (param("invertX", 1.0f) != 0.0f) v.v.x = -v.v.x;
                if (param("invertY", 1.0f) != 0.0f) v.v.y = -v.v.y;
            }
            break;
        case Kind::Scale:
            if (!v.vector) v.v.x *= param("factor", 1.0f);
            break;
        case Kind::ScaleVector2:
            if (v.vector) v.v = {v.v.x * param("x", 1.0f), v.v.y * param("y", 1.0f)};
            break;
        case Kind::Clamp:
            if (!v.vector) {
                float lo = param("min", 0.0f), hi = param("max", 0.0f);
                // std::clamp is undefined for reversed bounds, so those leave the value alone.
                // Without parameters both bounds are 0 and so is the result.
                if (lo <= hi) v.v.x = std::clamp(v.v.x, lo, hi);
            }
            break;
    }
    return v;
}

}  // namespace eng
