/*
 * Counts what happens in play, for the current run and over the lifetime of the profile, and
 * passes lifetime changes on to the challenges. The record functions go through two helpers, one
 * that adds and one that keeps the highest value, and then mark the lifetime data as unsaved.
 * UpdateEverySecond writes everything out in one go when that mark is set. Load restores the
 * counts and reports them to ChallengeManager again. Loading and saving walk the same table, so
 * keys and dictionaries stay matched.
 */
#include "control/Statistics.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <vector>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "foundations/SaveSystem.h"
#include "services/AnalitycsManager.h"

namespace vexlo {

namespace {

using T = ChallengeData::Type;

// Ties a save name to its dictionary and its challenge type. The name is part of the save keys, so
// renaming it cuts off counts already saved. T::None marks a statistic that no challenge follows.
struct Tracked {
    const char* name;
    Statistics::Counts* dictionary;
    T challenge;
};

// The tracked statistics, in loading and writing order.
std::vector<Tracked> tracked() {
    using S = Statistics;
    // A row added here is both loaded and saved without further changes.
    return {
        {"EnemyDefeated", &S::lifetime.total_enemies_defeated_by_id, T::DefeatXEnemiesThatHaveIdY},
        {"HeroKills", &S::lifetime.hero_kills_by_id, T::DefeatXEnemiesWithHeroY},
        {"DestructableDestroyed", &S::lifetime.total_destructable_destroyed_by_id, T::DestroyXDestructableThatHaveIdY},
        {"LevelReached", &S::lifetime.level_reached_by_id, T::ReachLevelXWithHeroIdY},
        {"WeaponKills", &S::lifetime.weapon_kills_by_id, T::DefeatXEnemiesWithWeaponIdY},
        {"WaveStarted", &S::lifetime.waves_started_by_id, T::ReachWaveXOfLevelY},
        {"CollectedCollectables", &S::lifetime.collected_collectabled_by_id, T::CollectXCollectableWithIdY},
        {"VictoriesByLevel", &S::lifetime.victories_by_level_id, T::WinXTimesLevelY},
        {"AnalitycsWeaponBanishedCounters", &S::lifetime.AnalitycsWeaponBanishedCounters, T::None},
        {"AnalitycsClassBanishedCounters", &S::lifetime.AnalitycsClassBanishedCounters, T::None},
        {"AnalitycsWeaponNotChosenCounters", &S::lifetime.AnalitycsWeaponNotChosenCounters, T::None},
        {"AnalitycsClassNotChosenCounters", &S::lifetime.AnalitycsClassNotChosenCounters, T::None},
    };
}

const char* kTotal = "TotalEnemyDefeated";
const char* kAllTracked = "AllTracked";

// The count of id 12 in EnemyDefeated is stored under "EnemyDefeated_12".
std::string count_key(const std::string& stat, const std::string& id) { return stat + "_" + id; }

// Counts from the save file may sit at the limit: they stop there instead of wrapping.
int32_t saturating_add(int32_t a, int32_t b) {
    // The sum is formed in 64 bits because a 32-bit signed overflow is undefined: 2147483647 + 1
    // is clamped back to 2147483647.
    int64_t r = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// Reports an id at every tenth count, at 10, 20, 30 and so on. The counts are saved, so the ten
// may be spread over several runs.
void analytics_counter(Statistics::Counts& counts, int32_t id, void (*report)(int)) {
    int32_t n = Statistics::IncreaseStatCounter(counts, id, T::None, 1);
    if (n % 10 == 0) report(id);
    Statistics::lifetime.need_save_stats = true;
}

}  // namespace

int32_t Statistics::IncreaseStatCounter(Counts& d, int32_t key_id, ChallengeData::Type challenge, int32_t amount) {
    // An id not seen before is inserted with 0 and then raised.
    int32_t& count = d[key_id];
    count = saturating_add(count, amount);
    // Copied before the event, so the returned value does not depend on what the handler does to
    // the dictionary.
    int32_t now = count;
    if (challenge != T::None) ChallengeManager::OnEvent(challenge, now, key_id);
    return now;
}

// Keeps a highest value: with 12 stored, 9 changes nothing, while 15 is stored and reported. A
// missing id is read as 0 without being inserted, so values of 0 or less leave no entry.
void Statistics::SetStatCounterIfGreater(Counts& d, int32_t key_id, int32_t incoming_value,
                                         ChallengeData::Type challenge) {
    auto it = d.find(key_id);
    int32_t stored = it == d.end() ? 0 : it->second;
    if (stored >= incoming_value) return;
    d[key_id] = incoming_value;
    ChallengeManager::OnEvent(challenge, incoming_value, key_id);
}

void Statistics::record_enemy_defeated(int32_t enemy_unique_id, int32_t killing_blow_weapon_id, int32_t hero_id) {
    lifetime.total_enemies_defeated = saturating_add(lifetime.total_enemies_defeated, 1);
    ChallengeManager::OnEvent(T::DefeatXEnemies, lifetime.total_enemies_defeated, 0);
    // Ids that differ only above the last four digits share one count: 10015 and 20015 are both
    // counted under 15.
    IncreaseStatCounter(lifetime.total_enemies_defeated_by_id, enemy_unique_id % 10000, T::DefeatXEnemiesThatHaveIdY, 1);
    IncreaseStatCounter(lifetime.weapon_kills_by_id, killing_blow_weapon_id, T::DefeatXEnemiesWithWeaponIdY, 1);
    IncreaseStatCounter(lifetime.hero_kills_by_id, hero_id, T::DefeatXEnemiesWithHeroY, 1);
    lifetime.need_save_stats = true;
    // The run's count has its own limit and is reset by Clear(), while the lifetime counts
    // continue.
    run.num_enemies_defeated = saturating_add(run.num_enemies_defeated, 1);
}

void Statistics::record_destructable_destroyed(int32_t id) {
    IncreaseStatCounter(lifetime.total_destructable_destroyed_by_id, id, T::DestroyXDestructableThatHaveIdY, 1);
    lifetime.need_save_stats = true;
}

void Statistics::WaveStarted(int32_t waveLevel, int32_t unique_level_id) {
    SetStatCounterIfGreater(lifetime.waves_started_by_id, unique_level_id, waveLevel, T::ReachWaveXOfLevelY);
    lifetime.need_save_stats = true;
}

void Statistics::LevelGained(int32_t levelReached, int32_t unique_hero_id) {
    SetStatCounterIfGreater(lifetime.level_reached_by_id, unique_hero_id, levelReached, T::ReachLevelXWithHeroIdY);
    lifetime.need_save_stats = true;
}

void Statistics::Victory(int32_t levelid) {
    IncreaseStatCounter(lifetime.victories_by_level_id, levelid, T::WinXTimesLevelY, 1);
    lifetime.need_save_stats = true;
}

// Counts the pickup once under its own id and, for added experience or gold, also adds its worth
// to a pooled id. A "Coin" with id 7 and a gold value of 5 adds 1 to id 7 and 5 to PooledGoldId.
void Statistics::Collected_collectable(int32_t id, const PowerUpData* effect, const std::string& tag) {
    run.current_game_collected_collectables_by_id.Increase(id);
    IncreaseStatCounter(lifetime.collected_collectabled_by_id, id, T::CollectXCollectableWithIdY, 1);
    if (effect && effect->operation == PowerUpData::Operation::Add &&
        (effect->type == PowerUpData::Type::Xp || effect->type == PowerUpData::Type::Gold)) {
        int32_t pooled = effect->type == PowerUpData::Type::Xp ? PooledXpId : PooledGoldId;
        // A pickup that already carries the pooled id was counted above and must not be counted
        // there twice.
        if (id != pooled && (tag == "Coin" || tag == "Xp")) {
            float worth = std::nearbyint(std::max(1.0f, effect->value));
            // From 2147483648 on, a float no longer fits an int32_t and the conversion is
            // undefined. The bound is the largest float below that; values that reach it, infinity
            // included, count as 1.
            int32_t amount = std::isfinite(worth) && worth < 2147483520.0f ? static_cast<int32_t>(worth) : 1;
            IncreaseStatCounter(lifetime.collected_collectabled_by_id, pooled, T::CollectXCollectableWithIdY, amount);
        }
    }
    lifetime.need_save_stats = true;
}

void Statistics::WeaponNotChosen(int32_t id) { analytics_counter(lifetime.AnalitycsWeaponNotChosenCounters, id, AnalitycsManager::WeaponNotChosen); }
void Statistics::ClassNotChosen(int32_t id) { analytics_counter(lifetime.AnalitycsClassNotChosenCounters, id, AnalitycsManager::ClassNotChosen); }
void Statistics::WeaponBanished(int32_t id) { analytics_counter(lifetime.AnalitycsWeaponBanishedCounters, id, AnalitycsManager::WeaponBanished); }
void Statistics::ClassBanished(int32_t id) { analytics_counter(lifetime.AnalitycsClassBanishedCounters, id, AnalitycsManager::ClassBanished); }

void Statistics::LoadTrackedStat(const std::string& statName, Counts& dictionary, ChallengeData::Type challenge) {
    const std::string list = SaveSystem::GetString(kAllTracked + statName, "");
    size_t start = 0;
    // The bound includes size() so that a last piece is still handled; start then moves past it
    // and the loop ends. An empty list gives one empty piece, which is skipped.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string piece = list.substr(start, end - start);
        start = end + 1;
        int32_t id = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // A piece must be a number from end to end and fit an int32_t; "12x" is skipped and the
        // remaining ids still load.
        if (piece.empty() || ec != std::errc() || p != piece.data() + piece.size()) continue;
        int32_t count = SaveSystem::GetInt(count_key(statName, piece), 0);
        dictionary[id] = count;
        // Reporting the stored count lets challenges catch up with progress from earlier sessions.
        if (challenge != T::None) ChallengeManager::OnEvent(challenge, count, id);
    }
}

void Statistics::SaveStat(const std::string& statName, const Counts& dictionary) {
    std::string ids;
    for (const auto& [id, count] : dictionary) {
        if (!ids.empty()) ids += ",";
        ids += std::to_string(id);
    }
    // Counts are read back key by key, so this list of ids, such as "3,17", is what tells loading
    // which keys to ask for.
    SaveSystem::SetString(kAllTracked + statName, ids);
    for (const auto& [id, count] : dictionary) SaveSystem::SetInt(count_key(statName, std::to_string(id)), count);
}

void Statistics::Load() {
    lifetime.total_enemies_defeated = SaveSystem::GetInt(kTotal, 0);
    ChallengeManager::OnEvent(T::DefeatXEnemies, lifetime.total_enemies_defeated, 0);
    for (const Tracked& t : tracked()) LoadTrackedStat(t.name, *t.dictionary, t.challenge);
}

void Statistics::UpdateEverySecond() {
    // Many changes between two calls lead to a single write, and a call without changes does not
    // touch the save.
    if (!lifetime.need_save_stats) return;
    lifetime.need_save_stats = false;
    SaveSystem::SetInt(kTotal, lifetime.total_enemies_defeated);
    for (const Tracked& t : tracked()) SaveStat(t.name, *t.dictionary);
    SaveSystem::Save(SaveSystem::UrgencyMode::DelayedInGame, false);
}

void StatisticsRun::describe(eng::RecordFields<StatisticsRun>& f) {
    using S = StatisticsRun;
    f.add("num_enemies_defeated", &S::num_enemies_defeated)
        .add("level_reached", &S::level_reached)
        .add("gold_earned", &S::gold_earned)
        .add("time_survived", &S::time_survived)
        .add("damage", &S::damage)
        .add("weapon_damage", &S::weapon_damage)
        .add("weapon_acquired_times", &S::weapon_acquired_times)
        .add("weapon_damage_advanced", &S::weapon_damage_advanced)
        .add("weapon_acquired_times_advanced", &S::weapon_acquired_times_advanced)
        .add("weapon_upgraded_advanced", &S::weapon_upgraded_advanced)
        .add("dropped_collectables_by_id", &S::dropped_collectables_by_id)
        .add("current_game_collected_collectables_by_id", &S::current_game_collected_collectables_by_id);
}

void Statistics::Clear() { run = Run{}; }

void Statistics::ResetAllChallengesAndPurchases() {
    // The analytics counters stay.
    lifetime.total_enemies_defeated = 0;
    // The dictionaries named here are emptied, not removed; the next save then writes empty id
    // lists, so old count keys remain unread.
    for (Counts* d : {&lifetime.total_enemies_defeated_by_id, &lifetime.hero_kills_by_id, &lifetime.weapon_kills_by_id,
                      &lifetime.level_reached_by_id, &lifetime.waves_started_by_id, &lifetime.collected_collectabled_by_id,
                      &lifetime.total_destructable_destroyed_by_id, &lifetime.victories_by_level_id})
        d->clear();
    // The elements are handed to RetiredElements before the list is reset, so they are not lost
    // with it.
    if (GameLogic::profile.game_unlocks)
        for (auto& e : *GameLogic::profile.game_unlocks) ChallengeManager::RetiredElements.push_back(e);
    GameLogic::profile.game_unlocks.reset();
    GameLogic::profile.game_unlocks_sorted.clear();
    GameLogic::profile.reset_purchases_and_unlocks();
    ChallengeManager::ResetAllChallenges();
    // Without this mark the reset would stay in memory, and the old counts would return at the
    // next load.
    lifetime.need_save_stats = true;
}

void Statistics::ResetClassState() {
    // Replaces all counts in memory, the analytics counters included, without writing anything to
    // the save.
    lifetime = Lifetime{};
    run = Run{};
}

}  // namespace vexlo
