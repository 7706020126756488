#pragma once
// The running form of one wave: its design record, its events and live enemies.
#include <cstdint>
#include <memory>
#include <vector>

#include "control/EnemySpawnWave.h"
#include "control/Game_EnemySpawnEvent.h"
#include "control/ObjectSet.h"

namespace vexlo {

class Game_Wave {
public:
    Game_Wave(const EnemySpawnWave* wave, int32_t index);

    const EnemySpawnWave* data = nullptr;  // compared by identity
    // Keeps `data` alive for a wave whose record is not the level's (an event zone's).
    std::shared_ptr<const EnemySpawnWave> owned_data;
    int32_t runningSeconds = -1;
    ObjectSet<eng::GameObject> AllEnemies;
    // Owned here; the level keeps finished events alive through shared ownership.
    std::vector<std::shared_ptr<Game_EnemySpawnEvent>> spawnEvents;
    int32_t level_id = 0;
    int32_t starting_player_level = 0;
    int32_t starting_player_weaponlevel = 0;
    int32_t starting_defeated_count = 0;
    int32_t wave_index = 0;
    bool is_main = true;

    void start(int32_t level_id);
    // Reports a finished main wave to analytics (once, when it completes).
    void terminate();
};

}  // namespace vexlo
