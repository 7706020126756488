/*
 * Rebuilds the running waves and the live enemies of a saved run from its elapsed seconds.
 * RestoreWave has to come before RestoreEnemy, because an enemy is handed only to events of waves
 * that are already running.
 */
#include "control/LevelRestore.h"

#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"

namespace vexlo {

void LevelRestore::RestoreWave(LevelSettings& level) {
    const int t = GameLogic::run.secondi_passati;
    const int P = level.seconds_per_wave;
    // A wave length of 0 would divide by zero; every wave then counts from minute 0.
    const int m = P != 0 ? t / P : 0;
    int32_t i = 0;
    for (const EnemySpawnWave& w : level.spawnWaves) {
        if (m < w.delayMinutes) continue;
        int length = 0;
        for (const EnemySpawnEvent& e : w.spawnEvents) length = std::max(length, e.delaySeconds + e.durationSeconds);
        const int start = w.delayMinutes * P;
        // Drops waves whose longest event ended before the saved second. At t = 150 with 60
        // seconds per wave, a wave of minute 0 lasting 120 is gone, while one of minute 1 lasting
        // 90 ends exactly at 150 and stays.
        if (start + length < t) continue;
        // The index advances before the next two checks, so an empty or already running wave still
        // uses up its number and the later ones do not shift.
        const int32_t index = i++;
        if (w.spawnEvents.empty()) continue;
        // Waves are matched by the address of their record, so the level's wave list must stay in
        // place while they run.
        auto same = [&w](const std::shared_ptr<Game_Wave>& g) { return g->data == &w; };
        if (std::any_of(level.waves.runningWaves.begin(), level.waves.runningWaves.end(), same)) continue;
        auto g = std::make_shared<Game_Wave>(&w, index);
        g->start(level.unique_level_id);
        // A block whose second has come was placed before the save: its enemies are
        // among the restored ones, so it is not placed again (bosses included).
        for (auto& e : g->spawnEvents)
            if (e && e->data && e->data->mode == EnemySpawnEvent::SpawnMode::SpawnBlock &&
                t - start >= e->data->delaySeconds) {
                // Start still raises Running for the block's listeners; the two flags then mark it
                // as placed and over.
                e->Start();
                e->block_placed = true;
                e->elapsed = true;
            }
        Statistics::WaveStarted(w.delayMinutes + 1, level.unique_level_id);
        level.waves.runningWaves.push_back(std::move(g));
    }
}

// Returns null when the template yields no enemy. An enemy that no event claims is still
// registered and returned.
EnemyLogic* LevelRestore::RestoreEnemy(LevelSettings& level, const eng::GameObject& enemy_template, eng::Vec2 position,
                                        const std::optional<EnemyChanges>& changes, float hp) {
    eng::GameObject* go = level.generate_enemy(enemy_template, position, nullptr, changes);
    EnemyLogic* enemy = go ? go->get_component<EnemyLogic>() : nullptr;
    if (!enemy) return nullptr;
    enemy->set_hp(hp);
    level.RegisterRuntimeAddedEnemy(enemy);
    for (auto& wave : level.waves.runningWaves) {
        if (!wave || !wave->data) continue;
        for (auto& e : wave->spawnEvents) {
            const EnemySpawnEvent* d = e ? e->data : nullptr;
            if (!d || d->mode != EnemySpawnEvent::SpawnMode::KeepMinimumAmount) continue;
            const eng::GameObject* t = d->enemyPrefab.get();
            const EnemyLogic* te = t ? t->get_component<EnemyLogic>() : nullptr;
            if (!te || te->unique_id != enemy->unique_id) continue;
            // The level, wave and event percentages multiply: 150, 100 and 50 percent of a minimum
            // of 10 give 7.5, rounded up to 8 below.
            const float wanted = static_cast<float>(level.enemy_minimum_amount_percent_change) / 100.0f *
                                 static_cast<float>(wave->data->enemy_minimum_amount_wave_percent_change) / 100.0f *
                                 static_cast<float>(d->enemy_minimum_amount_event_percent_change) / 100.0f *
                                 static_cast<float>(d->minimumCount);
            // An event that has its share passes the enemy on to the next match, so several events
            // with the same enemy fill up one after another.
            if (static_cast<float>(e->Enemies.size()) >= std::ceil(wanted)) continue;
            e->Enemies.add(go);
            // The event and its wave keep separate sets, so the enemy has to enter both.
            wave->AllEnemies.add(go);
            return enemy;
        }
    }
    return enemy;
}

}  // namespace vexlo
