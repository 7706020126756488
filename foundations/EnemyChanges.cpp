/*
 * Merges enemy modifiers and converts them to and from JSON and plain arrays. operator+ sends plus
 * fields through add_plus() and percentages through combine_percent(), both of which clamp to the
 * int32 range. The constructor, ToArray() and the array form in FromJson() share one field order
 * and must change together.
 */
#include "foundations/EnemyChanges.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vexlo {

namespace {

// a / 100 * b in single precision, rounded half to even.
int32_t combine_percent(int32_t a, int32_t b) {
    // 150 and 150 give 1.5 * 150 = 225; 50 and 25 give 12.5, which rounds to 12.
    const float v = std::nearbyint(static_cast<float>(a) / 100.0f * static_cast<float>(b));
    // Absurd authored percentages must not overflow the conversion.
    if (!(v > static_cast<float>(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    // The limit becomes 2147483648 as a float, so the strict less-than is what keeps the cast in
    // range.
    if (!(v < static_cast<float>(std::numeric_limits<int32_t>::max()))) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

int32_t add_plus(int32_t a, int32_t b) {
    // The sum is taken in 64 bits because an int32 overflow would be undefined before it could be
    // clamped.
    const int64_t s = int64_t(a) + int64_t(b);
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}

}  // namespace

EnemyChanges::EnemyChanges(std::span<const int32_t> values) {
    if (values.size() < 6) throw std::out_of_range("EnemyChanges needs six values");
    hp_plus = values[0];
    hp_percent = values[1];
    speed_plus = values[2];
    speed_percent = values[3];
    damage_plus = values[4];
    damage_percent = values[5];
}

std::array<int32_t, 6> EnemyChanges::ToArray() const {
    return {hp_plus, hp_percent, speed_plus, speed_percent, damage_plus, damage_percent};
}

EnemyChanges operator+(const EnemyChanges& a, const EnemyChanges& b) {
    EnemyChanges r;
    r.hp_plus = add_plus(a.hp_plus, b.hp_plus);
    r.speed_plus = add_plus(a.speed_plus, b.speed_plus);
    r.damage_plus = add_plus(a.damage_plus, b.damage_plus);
    // Percentages combine apart from the plus fields: +10 at 100 joined with +0 at 150 gives +10
    // at 150, not +15.
    r.hp_percent = combine_percent(a.hp_percent, b.hp_percent);
    r.speed_percent = combine_percent(a.speed_percent, b.speed_percent);
    r.damage_percent = combine_percent(a.damage_percent, b.damage_percent);
    return r;
}

EnemyChanges EnemyChanges::FromJson(const DesignDataReader& r) {
    if (r.is_array()) {
        if (r.size() != 6) r.fail("expected six integers");
        std::array<int32_t, 6> v{};
        for (size_t i = 0; i < 6; ++i) v[i] = r.at(i).as_int();
        return EnemyChanges(v);
    }
    r.expect_object();
    EnemyChanges c;
    r.read("hp_plus", c.hp_plus);
    r.read("hp_percent", c.hp_percent);
    r.read("speed_plus", c.speed_plus);
    r.read("speed_percent", c.speed_percent);
    r.read("damage_plus", c.damage_plus);
    r.read("damage_percent", c.damage_percent);
    r.finish();
    return c;
}

nlohmann::json EnemyChanges::ToJson() const {
    // Writes the object form with neutral fields included, which FromJson() accepts.
    return {{"hp_plus", hp_plus},       {"hp_percent", hp_percent},         {"speed_plus", speed_plus},
            {"speed_percent", speed_percent}, {"damage_plus", damage_plus}, {"damage_percent", damage_percent}};
}

}  // namespace vexlo
