#pragma once
// The level's wave director: starts the waves of each game minute, runs their spawn
// events once a game second, and runs the waves that events trigger at a place.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control/EnemySpawnWave.h"
#include "control/Game_EnemySpawnEvent.h"
#include "control/Game_Wave.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vexlo {

class LevelSettings;

class WaveDirector {
public:
    std::vector<std::shared_ptr<Game_Wave>> runningWaves;
    std::vector<std::shared_ptr<Game_Wave>> completedWaves;
    std::vector<std::pair<eng::Vec2, std::shared_ptr<Game_Wave>>> triggeredSpawnWaves;
    std::vector<std::shared_ptr<Game_EnemySpawnEvent>> orphaned_events;
    // The waves of each game minute, by their start minute.
    std::vector<std::vector<const EnemySpawnWave*>> sortedEnemySpawnWaves;
    bool spawn_paused = false;

    void bucket_waves(const std::vector<EnemySpawnWave>& waves);
    // The once-a-second wave update.
    void update(LevelSettings& level);
    void slow_start_new_waves(const LevelSettings& level);
    void slow_update_running_waves(LevelSettings& level);
    void slow_update_event_triggered_waves(LevelSettings& level);
    void AddTriggeredEnemyWave(eng::Vec2 position, const EnemySpawnWave* wave, int32_t index, int32_t level_id);
    // The same with a record the started wave keeps alive.
    void AddTriggeredEnemyWave(eng::Vec2 position, std::shared_ptr<const EnemySpawnWave> wave, int32_t index,
                               int32_t level_id);
    bool process_spawn_event(LevelSettings& level, bool ignore_enemy_cap, Game_Wave& wave, eng::Vec2 pos,
                             Game_EnemySpawnEvent& event, int level_respawn_percent, int level_minimum_percent);
    // Drops an enemy's game object from every wave and event that holds it (on the
    // registry's died and removed events).
    void forget(eng::ObjectId enemy_object);

    // A wave completed: a main wave, or one an event triggered at a place.
    eng::Event<Game_Wave&> ended;
    // A spawn event that carries a message began: its text and how long it shows (s).
    static inline eng::Event<const std::string&, float> message;
};

}  // namespace vexlo
