/*
 * Plain float types passed around by value, with their arithmetic inline and their rotation and
 * JSON conversions defined out of line. Nothing here clamps or checks ranges, so colour components
 * may leave 0..1 and interpolation may run past its ends.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours, rectangles.
#include <cmath>

#include <nlohmann/json_fwd.hpp>

namespace eng {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares the floats exactly, with no tolerance, so results that differ by rounding are
    // unequal.
    constexpr bool operator==(const Vec2&) const = default;

    // Avoids the square root; enough for comparing lengths, provided the other side is squared
    // too.
    float sqr_magnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    Vec2 normalized() const {
        float m = magnitude();
        // A vector of length 1e-5 or less gives (0, 0) instead of a division by almost nothing, so
        // callers can't count on a unit length.
        return m > 1e-5f ? Vec2{x / m, y / m} : Vec2{};
    }
    static float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    // From 0 to 10, t = 0.25 gives 2.5 and t = 1.5 gives 15, since t is not clamped.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Rotates counter-clockwise by degrees.
    Vec2 rotated(float degrees) const;
    // Angle of the vector in degrees, counter-clockwise from +x.
    float angle_deg() const;
};
inline constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

// Default-constructed it is opaque white, which leaves another colour unchanged when multiplied
// with it.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    static Color lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: min corner and size.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    float x_max() const { return x + w; }
    float y_max() const { return y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both. A negative width or height contains nothing.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    // Touching is enough: (0, 0, 1, 1) and (1, 0, 1, 1) overlap along x = 1.
    bool overlaps(const Rect& o) const {
        return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Factors to multiply by: 180 * kDeg2Rad is pi, and kRad2Deg turns it back.
constexpr float kDeg2Rad = 3.14159265358979323846f / 180.0f;
constexpr float kRad2Deg = 180.0f / 3.14159265358979323846f;

// JSON forms: [x, y], [r, g, b, a] (or "#rrggbb[aa]"), [x, y, w, h].
void to_json(nlohmann::json& j, const Vec2& v);
// nlohmann finds these converters through the namespace of their argument, so they must stay in
// eng beside the types.
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);
void to_json(nlohmann::json& j, const Rect& r);
void from_json(const nlohmann::json& j, Rect& r);

}  // namespace eng
