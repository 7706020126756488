#pragma once
// Draws from a stream as the game needs them, and small list and text helpers.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "foundations/Random.h"

namespace vexlo {

class Extensions {
public:
    Extensions() = delete;

    // The next fraction narrowed to float: [0, 1], 1 only where the double rounds up. One draw.
    static float Value(Random& s) { return static_cast<float>(s.NextDouble()); }
    // (max - min) * u + min in float, u as for Value. One draw.
    static float Range(Random& s, float min, float max) { return (max - min) * Value(s) + min; }
    // An integer in [min, max); min when max = min. One draw; max < min throws.
    static int32_t Range(Random& s, int32_t min, int32_t max) { return s.Next(min, max); }
    // Two fractions u, v normalised to unit length; (0, 0) when both are (nearly) zero. Two draws.
    static eng::Vec2 insideUnitCircle(Random& s);

    // Shuffles in place with the general stream: a list of c entries takes c - 1 draws.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        size_t n = list.size();
        while (n > 1) {
            size_t k = static_cast<size_t>(general_below(static_cast<int32_t>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
    }

    // The integers min .. max - 1; empty when max <= min.
    static std::vector<int32_t> EnumerateRange(int32_t min, int32_t max);

    // The first maxLength characters when source is longer, else source.
    static std::string LimitLength(const std::string& source, int maxLength);
    // As above, followed by ".." when add_dots and the text was cut.
    static std::string LimitLength(const std::string& source, int maxLength, bool add_dots);

    // Position of the first entry equal to element, -1 when none.
    template <class T, class U>
    static int FindIndex(const std::vector<T>& source, const U& element)
        requires requires(const T& a, const U& b) { a == b; }
    {
        for (size_t i = 0; i < source.size(); ++i)
            if (source[i] == element) return static_cast<int>(i);
        return -1;
    }
    // Position of the first entry for which predicate holds, -1 when none.
    template <class T, class P>
    static int FindIndex(const std::vector<T>& source, P predicate)
        requires std::is_invocable_r_v<bool, P, const T&>
    {
        for (size_t i = 0; i < source.size(); ++i)
            if (predicate(source[i])) return static_cast<int>(i);
        return -1;
    }

    // Adds amount to the count held for key (0 when absent).
    template <class Map, class K>
    static void Increase(Map& dictionary, const K& key, int amount) {
        dictionary[key] += amount;
    }

private:
    // GM.rand(n, ...) on the general stream.
    static int32_t general_below(int32_t n);
};

}  // namespace vexlo
