#pragma once
// The game's counted facts: lifetime statistics (stored, reported to the challenges),
// the current run's values (for the end-of-run summary and the saved run) and the
// analytics counters of refused and banished offers. Class-level state only, in two
// records reset by assigning a fresh value.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/RecordFields.h"
#include "foundations/ChallengeData.h"
#include "foundations/CountingList.h"
#include "foundations/PowerUpData.h"

namespace vexlo {

using StatisticsCounts = std::map<int32_t, int32_t>;

// Lifetime statistics: the player's profile, stored.
struct StatisticsLifetime {
    int32_t total_enemies_defeated = 0;
    StatisticsCounts total_enemies_defeated_by_id;
    StatisticsCounts hero_kills_by_id;
    StatisticsCounts weapon_kills_by_id;
    StatisticsCounts level_reached_by_id;
    StatisticsCounts waves_started_by_id;
    StatisticsCounts collected_collectabled_by_id;
    StatisticsCounts total_destructable_destroyed_by_id;
    StatisticsCounts victories_by_level_id;
    // Analytics counters of refused and banished offers.
    StatisticsCounts AnalitycsWeaponBanishedCounters;
    StatisticsCounts AnalitycsClassBanishedCounters;
    StatisticsCounts AnalitycsWeaponNotChosenCounters;
    StatisticsCounts AnalitycsClassNotChosenCounters;
    bool need_save_stats = false;
};

// The current run's values.
struct StatisticsRun {
    int32_t num_enemies_defeated = 0;
    int32_t level_reached = 0;
    float gold_earned = 0.0f;
    int32_t time_survived = 0;
    StatisticsCounts weapon_damage;
    StatisticsCounts weapon_acquired_times;
    StatisticsCounts weapon_damage_advanced;
    StatisticsCounts weapon_acquired_times_advanced;
    StatisticsCounts weapon_upgraded_advanced;
    float damage = 0.0f;
    CountingList<int> dropped_collectables_by_id;
    CountingList<int> current_game_collected_collectables_by_id;
    // The stored members (in the saved run), in the order they are written.
    static void describe(eng::RecordFields<StatisticsRun>& f);
};

class Statistics {
public:
    using Counts = StatisticsCounts;

    Statistics() = delete;

    // Reset by assigning a fresh value.
    using Lifetime = StatisticsLifetime;
    using Run = StatisticsRun;
    static inline Lifetime lifetime;
    static inline Run run;

    // Ids pooled by value: experience in basic gems, gold in basic coins.
    static constexpr int32_t PooledXpId = 3;
    static constexpr int32_t PooledGoldId = 7;

    // Events.
    static void record_enemy_defeated(int32_t enemy_unique_id, int32_t killing_blow_weapon_id, int32_t hero_id);
    static void record_destructable_destroyed(int32_t destructable_unique_id);
    static void WaveStarted(int32_t waveLevel, int32_t unique_level_id);
    static void LevelGained(int32_t levelReached, int32_t unique_hero_id);
    static void Victory(int32_t levelid);
    // A pick-up was collected: its id, its immediate effect (may be null) and its
    // object's tag. The pick-up component calls this with its own fields.
    static void Collected_collectable(int32_t unique_id, const PowerUpData* immediateEffect, const std::string& tag);
    static void WeaponNotChosen(int32_t unique_id);
    static void ClassNotChosen(int32_t unique_id);
    static void WeaponBanished(int32_t unique_id);
    static void ClassBanished(int32_t unique_id);

    // Lifecycle.
    static void Load();
    static void UpdateEverySecond();
    static void Clear();
    static void ResetAllChallengesAndPurchases();

    // Supporting.
    static int32_t IncreaseStatCounter(Counts& stat_dictionary_by_id, int32_t key_id, ChallengeData::Type challenge,
                                       int32_t amount);
    static void SetStatCounterIfGreater(Counts& stat_dictionary_by_id, int32_t key_id, int32_t incoming_value,
                                        ChallengeData::Type challenge);
    static void LoadTrackedStat(const std::string& statName, Counts& dictionary, ChallengeData::Type challenge_type);
    static void SaveStat(const std::string& statName, const Counts& dictionary);

    // Every value back to its state at process start (tests).
    static void ResetClassState();
};

}  // namespace vexlo
