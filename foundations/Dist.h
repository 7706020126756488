#pragma once
// A value with a spread: uniform between value - delta and value + delta, or
// Gaussian with mean value and deviation delta. Parsed from texts like "1-5" or "3+-0.5".
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "foundations/Random.h"

namespace vexlo {

enum class DistributionType : int32_t { rectangular = 0, normal = 1 };

class Dist {
public:
    float value = 0.0f;
    float delta = 0.0f;
    DistributionType type = DistributionType::rectangular;

    Dist() = default;
    Dist(float value_, float delta_, DistributionType type_) : value(value_), delta(delta_), type(type_) {}

    float valueL() const { return type == DistributionType::rectangular ? value - delta : value; }
    float valueR() const { return type == DistributionType::rectangular ? value + delta : delta; }
    // Moves the left end (rectangular, the right end stays) or sets the mean (normal).
    void set_valueL(float x);
    // Moves the right end (rectangular, the left end stays) or sets the deviation (normal).
    void set_valueR(float x);
    std::string typeSign() const { return type == DistributionType::rectangular ? "-" : "+-"; }

    // From the general stream.
    float generate() const;
    // No draw when delta is 0; one draw for rectangular, two for normal.
    float generate(Random& rg) const;

    Dist to_rad() const;
    Dist to_grad() const;

    std::string ToString() const;
    // Throws std::invalid_argument with a message naming the text.
    static Dist Parse(const std::string& p);

    // 12 bytes, little-endian: type (int32), value, delta (float32).
    void binary_write(std::ostream& bw) const;
    // Throws std::runtime_error when the stream ends early.
    void binary_read(std::istream& br);
};

}  // namespace vexlo
