#pragma once
// A colour offset in 0..255 units: +255 adds a whole channel, -255 takes it away.
// The gray value is carried along (copied, blended, printed, stored) but nothing
// composes it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace vexlo {

struct Tone {
    float red = 0.0f, green = 0.0f, blue = 0.0f, gray = 0.0f;

    Tone() = default;
    Tone(float r, float g, float b, float gr = 0.0f) : red(r), green(g), blue(b), gray(gr) {}

    void set(float r, float g, float b) { red = r, green = g, blue = b; }
    void set(float r, float g, float b, float gr) { red = r, green = g, blue = b, gray = gr; }
    void set(const Tone& t) { *this = t; }
    bool isDefault() const { return red == 0.0f && green == 0.0f && blue == 0.0f && gray == 0.0f; }
    // (red, green, blue, gray) / 255.
    eng::Color ToVector4() const { return {red / 255.0f, green / 255.0f, blue / 255.0f, gray / 255.0f}; }
    // The positive parts (plus) and the magnitudes of the negative parts (minus) of
    // red, green and blue, each / 255; both with alpha 0.
    void toColors(eng::Color& plus, eng::Color& minus) const;
    // this = start + (end - start) * f, all four values; f is not clamped.
    void LerpInPlace(const Tone& start, const Tone& end, float f);
    // "R:+16 G:-16 B:0 W:+32": a sign before the whole digits, a plain 0 for zero.
    std::string ToString() const;

    // Four little-endian floats in the order red, green, blue, gray.
    void binary_write(std::vector<uint8_t>& out) const;
    // Reads four floats at offset and moves it past them; false (tone unchanged) when
    // fewer than 16 bytes are left.
    bool binary_read(const std::vector<uint8_t>& in, size_t& offset);

    friend bool operator==(const Tone&, const Tone&) = default;
    friend Tone operator+(const Tone& a, const Tone& b) {
        return {a.red + b.red, a.green + b.green, a.blue + b.blue, a.gray + b.gray};
    }
};

}  // namespace vexlo
