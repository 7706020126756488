/*
 * Holds the generator and the optional fixed seed in function-local statics, so each is built on
 * first use, whatever the order of static initialization.
 */
#include "engine/core/GlobalRandom.h"

namespace eng {

namespace {
std::optional<uint32_t>& fixed() {
    static std::optional<uint32_t> s;
    return s;
}
}  // namespace

std::mt19937& GlobalRandom::generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

void GlobalRandom::seed(uint32_t s) {
    fixed() = s;
    generator().seed(s);
}

std::optional<uint32_t> GlobalRandom::fixed_seed() { return fixed(); }

// The top 24 bits fit a float exactly: 0 gives 0.0 and 16777215 gives 1.0.
float GlobalRandom::value() { return static_cast<float>(generator()() >> 8) * (1.0f / 16777215.0f); }

}  // namespace eng
