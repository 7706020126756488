#pragma once
// Design record of one wave: its start minute and its spawn events.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "control/EnemySpawnEvent.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class EnemySpawnWave {
public:
    std::string name = "Wave 0";
    int32_t delayMinutes = 0;
    int32_t enemy_respawn_count_wave_percent_change = 100;
    int32_t enemy_minimum_amount_wave_percent_change = 100;
    std::optional<EnemyChanges> enemy_params_wave_changes;
    std::vector<EnemySpawnEvent> spawnEvents;

    static EnemySpawnWave from_json(const nlohmann::json& j, const std::string& where);
    // An array of waves, or a file name (under the data folder) holding one.
    static std::vector<EnemySpawnWave> list_from_json(const nlohmann::json& j, const std::string& where);
    // The record as from_json reads it back; a list as an array of them.
    nlohmann::json to_json() const;
    static nlohmann::json list_to_json(const std::vector<EnemySpawnWave>& waves);
};

}  // namespace vexlo
