#pragma once
// The engine's own random source: one uniform generator for the whole process, for
// the choices that need not repeat between runs. It starts from the system's entropy;
// a fixed seed makes a run repeat exactly (a headless run with --seed).
#include <cstdint>
#include <optional>
#include <random>

namespace eng {

class GlobalRandom {
public:
    GlobalRandom() = delete;

    // The shared generator.
    static std::mt19937& generator();
    // Restarts the generator from seed and remembers it as the process's fixed seed.
    static void seed(uint32_t seed);
    // The seed given to seed(), if any: other seeded-from-the-clock sources take it too.
    static std::optional<uint32_t> fixed_seed();
    // A float in [0, 1].
    static float value();
};

}  // namespace eng
