/*
 * Holds the trigonometry of the vectors and the JSON conversions of the value types. Writing
 * always gives a plain array of numbers, while reading accepts further forms for vectors and
 * colours and throws std::invalid_argument for a shape it does not know.
 */
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace eng {

Vec2 Vec2::rotated(float degrees) const {
    // No turn (most transforms): the same sums with cos 0 and sin 0, without the calls.
    float c = 1.0f, s = 0.0f;
    // A quarter turn has c about 0 and s = 1, so (1, 0) becomes (0, 1).
    if (degrees != 0.0f) {
        const float r = degrees * kDeg2Rad;
        c = std::cos(r), s = std::sin(r);
    }
    return {x * c - y * s, x * s + y * c};
}

// The result lies between -180 and 180, and (0, 1) gives 90.
float Vec2::angle_deg() const { return std::atan2(y, x) * kRad2Deg; }

void to_json(nlohmann::json& j, const Vec2& v) { j = nlohmann::json::array({v.x, v.y}); }
void from_json(const nlohmann::json& j, Vec2& v) {
    if (j.is_array() && j.size() == 2) {
        v.x = j[0].get<float>();
        v.y = j[1].get<float>();
    } else if (j.is_object()) {
        // In the object form a missing coordinate reads as 0, whereas an array must hold exactly
        // two.
        v.x = j.value("x", 0.0f);
        v.y = j.value("y", 0.0f);
    } else {
        throw std::invalid_argument("expected [x, y]");
    }
}

// Two hex digits scaled to 0..1: "80" is 128, giving about 0.502. std::stoi throws if no digit can
// be read.
static float hex_byte(const std::string& s, size_t at) {
    return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
}

void to_json(nlohmann::json& j, const Color& c) { j = nlohmann::json::array({c.r, c.g, c.b, c.a}); }
void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c.r = j[0].get<float>();
        c.g = j[1].get<float>();
        c.b = j[2].get<float>();
        // Without a fourth number, or a fourth pair of digits below, the colour is opaque.
        c.a = j.size() == 4 ? j[3].get<float>() : 1.0f;
    } else if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) throw std::invalid_argument("expected #rrggbb or #rrggbbaa");
        c.r = hex_byte(s, 0);
        c.g = hex_byte(s, 2);
        c.b = hex_byte(s, 4);
        c.a = s.size() == 8 ? hex_byte(s, 6) : 1.0f;
    } else {
        throw std::invalid_argument("expected [r, g, b, a]");
    }
}

void to_json(nlohmann::json& j, const Rect& r) { j = nlohmann::json::array({r.x, r.y, r.w, r.h}); }
void from_json(const nlohmann::json& j, Rect& r) {
    if (!j.is_array() || j.size() != 4) throw std::invalid_argument("expected [x, y, w, h]");
    r = Rect{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

}  // namespace eng
