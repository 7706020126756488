/*
 * Turns a level's wave list into spawns, one step per game second. `bucket_waves` sorts the
 * records by start minute, and `update` then starts the waves that are due, steps the running ones
 * and steps those triggered at a place. Both kinds of wave go through `process_spawn_event`, which
 * decides from the wave's running seconds whether an event places a batch, waits or is finished. A
 * wave ends when its events all report done in the same pass; the events then move to
 * `orphaned_events`, where they are still updated.
 */
#include "control/WaveDirector.h"

#include <algorithm>

#include "actors/EnemyLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/SpawnPlacement.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;
using CD = EnemySpawnEvent::CommonDirection;

// Keeps pointers into `waves`, so that vector must stay alive and unchanged while the buckets are
// in use. Delays 0, 2 and 2 give three slots, the middle one empty; an empty list gives no slots,
// and a negative delay is left out.
void WaveDirector::bucket_waves(const std::vector<EnemySpawnWave>& waves) {
    sortedEnemySpawnWaves.clear();
    int last = -1;
    for (auto& w : waves) last = std::max(last, w.delayMinutes);
    sortedEnemySpawnWaves.resize(static_cast<size_t>(last + 1));
    for (auto& w : waves)
        if (w.delayMinutes >= 0) sortedEnemySpawnWaves[static_cast<size_t>(w.delayMinutes)].push_back(&w);
}

// New waves start first so that they are stepped in the same second. At second 120 with 60-second
// waves, the minute 2 waves start and run at second 0, which an event without delay needs to show
// its message.
void WaveDirector::update(LevelSettings& level) {
    slow_start_new_waves(level);
    slow_update_running_waves(level);
    slow_update_event_triggered_waves(level);
}

void WaveDirector::slow_start_new_waves(const LevelSettings& level) {
    if (level.seconds_per_wave <= 0) return;
    // Integer division picks the slot: second 125 with 60-second waves gives 2. The same slot
    // comes up on every update of that minute, so the search below by record pointer keeps a wave
    // from starting twice, even when it has already completed.
    const int m = GameLogic::run.secondi_passati / level.seconds_per_wave;
    if (m < 0 || m >= static_cast<int>(sortedEnemySpawnWaves.size())) return;
    const auto& slot = sortedEnemySpawnWaves[static_cast<size_t>(m)];
    for (size_t p = 0; p < slot.size(); ++p) {
        const EnemySpawnWave* w = slot[p];
        if (!w || w->spawnEvents.empty()) continue;
        auto same = [w](const std::shared_ptr<Game_Wave>& g) { return g->data == w; };
        if (std::any_of(runningWaves.begin(), runningWaves.end(), same) ||
            std::any_of(completedWaves.begin(), completedWaves.end(), same))
            continue;
        auto g = std::make_shared<Game_Wave>(w, static_cast<int32_t>(p));
        g->start(level.unique_level_id);
        Statistics::WaveStarted(w->delayMinutes + 1, level.unique_level_id);
        runningWaves.push_back(std::move(g));
    }
}

void WaveDirector::slow_update_running_waves(LevelSettings& level) {
    Vec2 hero_pos{};
    LevelSettings::hero_position(hero_pos);
    for (size_t i = 0; i < runningWaves.size(); ++i) {
        Game_Wave& w = *runningWaves[i];
        // Recomputed from the game clock rather than counted up: at second 130, a wave of minute 2
        // with 60-second waves is at second 10.
        w.runningSeconds = GameLogic::run.secondi_passati - w.data->delayMinutes * level.seconds_per_wave;
        bool done = true;
        for (auto& e : w.spawnEvents) {
            e->Update();
            if (spawn_paused) continue;
            // The call stands before `&& done` so that an unfinished event doesn't short-circuit
            // the ones after it; each must get its turn this second.
            done = process_spawn_event(level, e->ignore_enemy_cap, w, hero_pos, *e, level.enemy_respawn_count_percent_change,
                                       level.enemy_minimum_amount_percent_change) &&
                   done;
        }
        if (done) {
            for (auto& e : w.spawnEvents) {
                e->Update();
                orphaned_events.push_back(e);
            }
            std::shared_ptr<Game_Wave> finished = runningWaves[i];
            completedWaves.push_back(finished);
            runningWaves.erase(runningWaves.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase moves the next wave into this index, so the index steps back to visit it.
            // At index 0 the unsigned value wraps and the loop's increment brings it back to 0.
            --i;
            finished->terminate();
            // Raised last, when the wave has already moved from the running list to the completed
            // one and has been terminated.
            ended(*finished);
        }
    }
    for (size_t i = 0; i < orphaned_events.size(); ++i) orphaned_events[i]->Update();
}

// Triggered waves place their enemies while spawning is paused; only the victory stops them.
void WaveDirector::slow_update_event_triggered_waves(LevelSettings& level) {
    for (size_t i = 0; i < triggeredSpawnWaves.size(); ++i) {
        auto& [pos, wave] = triggeredSpawnWaves[i];
        Game_Wave& w = *wave;
        w.runningSeconds += 1;
        bool done = true;
        for (auto& e : w.spawnEvents) {
            if (!e) continue;
            e->Update();
            if (GameLogic::run.victory_begun) continue;
            // The cap is ignored and both level percentages are a neutral 100, so only the wave's
            // and the event's own percentages scale the batch.
            done = process_spawn_event(level, true, w, pos, *e, 100, 100) && done;
        }
        if (done) {
            for (auto& e : w.spawnEvents) {
                e->Update();
                orphaned_events.push_back(e);
            }
            // `wave` refers to the list element that is about to be erased; this copy keeps the
            // object alive for `ended`. A triggered wave isn't added to `completedWaves`.
            std::shared_ptr<Game_Wave> finished = wave;
            triggeredSpawnWaves.erase(triggeredSpawnWaves.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            ended(*finished);
        }
    }
}

// Only the pointer is kept here, so the record must outlive the wave and its events. A null record
// adds nothing.
void WaveDirector::AddTriggeredEnemyWave(Vec2 position, const EnemySpawnWave* wave, int32_t index, int32_t level_id) {
    if (!wave) return;
    auto g = std::make_shared<Game_Wave>(wave, index);
    g->is_main = false;
    g->start(level_id);
    triggeredSpawnWaves.emplace_back(position, std::move(g));
}

void WaveDirector::AddTriggeredEnemyWave(Vec2 position, std::shared_ptr<const EnemySpawnWave> wave, int32_t index,
                                         int32_t level_id) {
    if (!wave) return;
    AddTriggeredEnemyWave(position, wave.get(), index, level_id);
    // The overload above has just appended the wave, so it is the last element.
    Game_Wave& g = *triggeredSpawnWaves.back().second;
    // Its events outlive it among the orphaned events.
    for (auto& e : g.spawnEvents) e->owned_record = wave;
    g.owned_data = std::move(wave);
}

// Returns true when the event needs no more steps, false while it is waiting or active. `diff`
// counts seconds since the event's own delay ran out, so a wave at second 12 gives an event with a
// delay of 10 a `diff` of 2.
bool WaveDirector::process_spawn_event(LevelSettings& level, bool ignore_enemy_cap, Game_Wave& wave, Vec2 pos,
                                       Game_EnemySpawnEvent& event, int level_respawn_percent, int level_minimum_percent) {
    const EnemySpawnEvent* d = event.data;
    if (!d || !wave.data) return true;
    const int diff = wave.runningSeconds - d->delaySeconds;
    if (diff < 0) return false;
    // A finished event stays finished, so a wave whose events finish at different
    // times still completes.
    if (event.elapsed) return true;
    const GameObject* prefab = d->enemyPrefab.get();
    if (!prefab || !prefab->get_component<EnemyLogic>()) {
        eng::log_warning("Spawn event '" + d->name + "' of wave '" + wave.data->name +
                         "' has no enemy template; it is skipped");
        // Marking it elapsed makes the warning appear once and lets the wave complete without it.
        event.elapsed = true;
        return true;
    }
    const EnemySpawnWave& wd = *wave.data;
    // The wave, level and event percentages multiply into one factor: 150, 200 and 50 give 1.5 * 2
    // * 0.5 = 1.5. The minimum below is built the same way.
    const float respawn = (static_cast<float>(wd.enemy_respawn_count_wave_percent_change) / 100.0f *
                           static_cast<float>(level_respawn_percent)) /
                          100.0f * (static_cast<float>(d->enemy_respawn_count_event_percent_change) / 100.0f);
    const float minimum = (static_cast<float>(wd.enemy_minimum_amount_wave_percent_change) / 100.0f *
                           static_cast<float>(level_minimum_percent)) /
                          100.0f * (static_cast<float>(d->enemy_minimum_amount_event_percent_change) / 100.0f);
    if (!event.started) event.Start();
    const Vec2 p2{pos.x, pos.y};
    SpawnPlacement placement(level);
    bool finished = false;
    switch (d->mode) {
        case EnemySpawnEvent::SpawnMode::KeepMinimumAmount:
        case EnemySpawnEvent::SpawnMode::Benchmark: {
            // A rate of zero or less becomes 3, which also keeps the modulo below from dividing by
            // zero.
            const int rate = d->respawnRateSeconds > 0 ? d->respawnRateSeconds : 3;
            if (diff % rate == 0) {
                // The end is noticed only on a multiple of the rate. With a rate of 5 and a
                // duration of 12, batches come at 0, 5 and 10, and the event finishes at 15.
                if (diff < d->durationSeconds) {
                    if (d->mode == EnemySpawnEvent::SpawnMode::KeepMinimumAmount) {
                        placement.place_batch(ignore_enemy_cap, p2, wave, event, respawn, minimum);
                    } else {
                        // Faster frames place more: 250 fps passes all three thresholds for three
                        // batches, 120 passes two, and 55 or less places none.
                        for (float threshold : {200.0f, 100.0f, 55.0f})
                            if (LevelSettings::benchmark_current_fps > threshold)
                                placement.place_batch(ignore_enemy_cap, p2, wave, event, respawn, minimum);
                    }
                } else {
                    finished = true;
                }
            }
            break;
        }
        case EnemySpawnEvent::SpawnMode::SpawnBlock:
            // A block is placed once, however long its flock keeps the event open.
            if (!event.block_placed) {
                event.block_placed = true;
                placement.place_batch(ignore_enemy_cap, p2, wave, event, respawn, minimum);
            }
            finished = true;
            break;
    }
    if (diff == 0)
        if (const std::string text = d->localizedMessage(); !text.empty()) message(text, d->message_duration_seconds);
    // A flock event stays open while it still has enemies, even if `finished` was set. A
    // keep-minimum event held back here can finish only at a later multiple of its rate.
    if (!event.Enemies.empty() && d->commonDirection == CD::FlockFollow) return false;
    if (finished) {
        event.elapsed = true;
        return true;
    }
    return false;
}

// Events of finished waves are reached through `orphaned_events`. A list is compacted only when
// the id was actually removed from it.
void WaveDirector::forget(eng::ObjectId id) {
    auto drop = [id](Game_Wave& w) {
        if (w.AllEnemies.remove(id)) w.AllEnemies.compact();
        for (auto& e : w.spawnEvents)
            if (e && e->Enemies.remove(id)) e->Enemies.compact();
    };
    for (auto& w : runningWaves) drop(*w);
    for (auto& [pos, w] : triggeredSpawnWaves) drop(*w);
    for (auto& e : orphaned_events)
        if (e->Enemies.remove(id)) e->Enemies.compact();
}

}  // namespace vexlo
