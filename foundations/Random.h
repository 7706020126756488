#pragma once
// A seeded uniform pseudo-random generator of our own (xoshiro256**, seeded through
// splitmix64), so that one seed gives one sequence on every machine and library.
// Each operation below is exactly one draw of the underlying generator; draws() counts them.
#include <cstdint>

namespace vexlo {

class Random {
public:
    constexpr explicit Random(int32_t seed = 0) { reseed(seed); }

    // A double in [0, 1): the top 53 bits of one draw.
    double NextDouble() { return static_cast<double>(next_u64() >> 11) * 0x1.0p-53; }
    // An integer in [0, n); n = 0 gives 0 and still draws. Throws std::invalid_argument for n < 0.
    int32_t Next(int32_t n);
    // An integer in [a, b); a when b = a. Throws std::invalid_argument for b < a.
    int32_t Next(int32_t a, int32_t b);
    // A non-negative integer below 2147483647.
    int32_t Next();

    // Number of draws made so far.
    uint64_t draws() const { return draws_; }

private:
    constexpr void reseed(int32_t seed) {
        uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(seed));
        for (auto& w : s_) {
            x += 0x9E3779B97F4A7C15ull;
            uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            w = z ^ (z >> 31);
        }
    }
    static constexpr uint64_t rotl(uint64_t v, int k) { return (v << k) | (v >> (64 - k)); }
    uint64_t next_u64() {
        ++draws_;
        const uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // Maps the top 32 bits of one draw onto [0, range) by a widening multiply.
    uint64_t below(uint64_t range) { return ((next_u64() >> 32) * range) >> 32; }

    uint64_t s_[4]{};
    uint64_t draws_ = 0;
};

}  // namespace vexlo
