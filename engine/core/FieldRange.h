#pragma once
// A declared range for a design value, checked when the value is read: a value
// outside it is clamped, replaced by a fixed value, or rejected as broken data.
//
//   f.add("reloadTime", &Weapon::reloadTime, eng::Range<float>{0.02f, 3600.0f});
//   f.add("respawnRate", &Spawn::respawnRate, eng::Range<int32_t>{1, 3600, eng::OutOfRange::Replace, 3});
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

namespace eng {

enum class OutOfRange { Clamp, Replace, Reject };

template <class V>
struct Range {
    static_assert(std::is_arithmetic_v<V>);
    V lo;
    V hi;
    OutOfRange on = OutOfRange::Clamp;
    V replacement{};
};

// Locale-free text of a number, for messages.
template <class V>
std::string number_text(V v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// What checking a value against its range did.
struct RangeCheck {
    bool in_range = true;
    bool rejected = false;
    std::string message;  // "below 0.02: -1 read; clamped to 0.02", to follow the field's name
};

template <class V>
RangeCheck check_range(V& v, const Range<V>& r) {
    RangeCheck out;
    bool below = false;
    if constexpr (std::is_floating_point_v<V>) {
        if (std::isnan(v)) below = true;
        else if (v >= r.lo && v <= r.hi) return out;
        else below = v < r.lo;
    } else {
        if (v >= r.lo && v <= r.hi) return out;
        below = v < r.lo;
    }
    out.in_range = false;
    std::string was = (below ? "below " + number_text(r.lo) : "above " + number_text(r.hi)) + ": " + number_text(v) + " read";
    switch (r.on) {
        case OutOfRange::Clamp:
            v = below ? r.lo : r.hi;
            out.message = was + "; clamped to " + number_text(v);
            break;
        case OutOfRange::Replace:
            v = r.replacement;
            out.message = was + "; using " + number_text(v);
            break;
        case OutOfRange::Reject:
            out.rejected = true;
            out.message = was + "; not a usable value";
            break;
    }
    return out;
}

}  // namespace eng
