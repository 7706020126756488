/*
 * Turns one raw draw into a bounded integer through below(), after checking the bounds. A rejected
 * call throws before drawing, so the sequence and draws() stay as they were.
 */
#include "foundations/Random.h"

#include <stdexcept>
#include <string>

namespace vexlo {

int32_t Random::Next(int32_t n) {
    if (n < 0) throw std::invalid_argument("Random.Next: maxValue must be non-negative, got " + std::to_string(n));
    return static_cast<int32_t>(below(static_cast<uint64_t>(n)));
}

int32_t Random::Next(int32_t a, int32_t b) {
    if (b < a)
        throw std::invalid_argument("Random.Next: minValue " + std::to_string(a) + " is greater than maxValue " +
                                    std::to_string(b));
    // The subtraction runs in 64 bits because the span can exceed int32_t: -2147483648 to
    // 2147483647 gives 4294967295.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(below(range)));
}

int32_t Random::Next() { return static_cast<int32_t>(below(2147483647u)); }

}  // namespace vexlo
