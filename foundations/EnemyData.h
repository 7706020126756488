#pragma once
// An enemy definition in record form. Enemies take their stats from their own
// component; this record is carried for the design tools.
//
// JSON (in an "enemies" section of data/database/):
//   {"name": "Bat", "baseSpeed": 5, "speedVariance": 0.2, "damage": 5, "phisical_armor": 0, "max_hp": 10}
#include <cstdint>
#include <string>

#include "foundations/DesignDataReader.h"

namespace vexlo {

class EnemyData {
public:
    // The asset's name, by which it is found.
    std::string name;
    float baseSpeed = 5.0f;        // tiles per second
    float speedVariance = 0.2f;    // random variation, tiles per second
    int32_t damage = 5;            // per step of contact with the hero
    int32_t phisical_armor = 0;    // damage reduction against any source
    int32_t max_hp = 10;

    static EnemyData FromJson(const DesignDataReader& r);
};

}  // namespace vexlo
