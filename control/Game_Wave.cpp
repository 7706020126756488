/*
 * Runs one wave from its design record and measures what the player did during it. start takes a
 * baseline of the hero's levels and the defeat count and builds the wave's events; terminate
 * reports against that baseline, so it needs a start before it.
 */
#include "control/Game_Wave.h"

#include "actors/EnemyLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "services/AnalitycsManager.h"

namespace vexlo {

Game_Wave::Game_Wave(const EnemySpawnWave* wave, int32_t index) : data(wave), wave_index(index) {}

void Game_Wave::start(int32_t id) {
    runningSeconds = -1;
    AllEnemies.clear();
    level_id = id;
    LevelSettings::hero_levels(starting_player_level, starting_player_weaponlevel);
    starting_defeated_count = Statistics::run.num_enemies_defeated;
    spawnEvents.clear();
    if (!data) return;
    // Each event keeps a raw pointer into the record's list, so that list must not be resized
    // while the wave runs. Its address pairs the wave index with its place here: wave 2, third
    // event gives (2, 2).
    for (size_t c = 0; c < data->spawnEvents.size(); ++c)
        spawnEvents.push_back(
            std::make_shared<Game_EnemySpawnEvent>(&data->spawnEvents[c], std::array<int32_t, 2>{wave_index, int32_t(c)}));
}

void Game_Wave::terminate() {
    if (!is_main || !data) return;
    PlayerLogic* hero = LevelSettings::Instance.get() ? LevelSettings::Instance->hero() : nullptr;
    // Only the defeats since start are reported: a count of 120 then and 150 now gives 30. A
    // missing hero is sent as id 0.
    AnalitycsManager::MainWaveCompleted(data->delayMinutes, hero ? hero->unique_id : 0, level_id, GameLogic::GameModeIndex,
                                        GameLogic::total_level_unlocks(), Statistics::run.num_enemies_defeated - starting_defeated_count,
                                        starting_player_level, starting_player_weaponlevel);
}

}  // namespace vexlo
