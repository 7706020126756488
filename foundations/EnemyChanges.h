#pragma once
// A modifier put on enemies when they spawn: percentages of hit points, speed and
// contact damage, then flat additions. Combined with +; the spawner's operand order
// matters, because the percentages are multiplied in single precision and rounded.
//
// JSON: {"hp_percent": 150, "damage_plus": 2} (absent fields neutral) or the array
// form [hp_plus, hp_percent, speed_plus, speed_percent, damage_plus, damage_percent].
#include <array>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class EnemyChanges {
public:
    int32_t hp_plus = 0;
    int32_t hp_percent = 100;
    int32_t speed_plus = 0;
    int32_t speed_percent = 100;
    int32_t damage_plus = 0;
    int32_t damage_percent = 100;

    // The neutral modifier.
    EnemyChanges() = default;
    // From the first six values, in field order; fewer throws std::out_of_range.
    explicit EnemyChanges(std::span<const int32_t> values);

    std::array<int32_t, 6> ToArray() const;

    // Plus fields add; percent fields multiply (a / 100 * b in float, half to even).
    friend EnemyChanges operator+(const EnemyChanges& a, const EnemyChanges& b);
    bool operator==(const EnemyChanges&) const = default;

    static EnemyChanges FromJson(const DesignDataReader& r);
    nlohmann::json ToJson() const;
};

}  // namespace vexlo
