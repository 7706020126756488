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

struct Tracked {
    const char* name;
    Statistics::Counts* dictionary;
    T challenge;
};

// The tracked statistics, in loading and writing order.
std::vector<Tracked> tracked() {
    using S = Statistics;
    return {
        {"EnemyDefeated", &S::total_enemies_defeated_by_id, T::DefeatXEnemiesThatHaveIdY},
        {"HeroKills", &S::hero_kills_by_id, T::DefeatXEnemiesWithHeroY},
        {"DestructableDestroyed", &S::total_destructable_destroyed_by_id, T::DestroyXDestructableThatHaveIdY},
        {"LevelReached", &S::level_reached_by_id, T::ReachLevelXWithHeroIdY},
        {"WeaponKills", &S::weapon_kills_by_id, T::DefeatXEnemiesWithWeaponIdY},
        {"WaveStarted", &S::waves_started_by_id, T::ReachWaveXOfLevelY},
        {"CollectedCollectables", &S::collected_collectabled_by_id, T::CollectXCollectableWithIdY},
        {"VictoriesByLevel", &S::victories_by_level_id, T::WinXTimesLevelY},
        {"AnalitycsWeaponBanishedCounters", &S::AnalitycsWeaponBanishedCounters, T::None},
        {"AnalitycsClassBanishedCounters", &S::AnalitycsClassBanishedCounters, T::None},
        {"AnalitycsWeaponNotChosenCounters", &S::AnalitycsWeaponNotChosenCounters, T::None},
        {"AnalitycsClassNotChosenCounters", &S::AnalitycsClassNotChosenCounters, T::None},
    };
}

const char* kTotal = "TotalEnemyDefeated";
const char* kAllTracked = "AllTracked";

std::string count_key(const std::string& stat, const std::string& id) { return stat + "_" + id; }

// Counts from the save file may sit at the limit: they stop there instead of wrapping.
int32_t saturating_add(int32_t a, int32_t b) {
    int64_t r = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

void analytics_counter(Statistics::Counts& counts, int32_t id, void (*report)(int)) {
    int32_t n = Statistics::IncreaseStatCounter(counts, id, T::None, 1);
    if (n % 10 == 0) report(id);
    Statistics::need_save_stats = true;
}

}  // namespace

int32_t Statistics::IncreaseStatCounter(Counts& d, int32_t key_id, ChallengeData::Type challenge, int32_t amount) {
    int32_t& count = d[key_id];
    count = saturating_add(count, amount);
    int32_t now = count;
    if (challenge != T::None) ChallengeManager::OnEvent(challenge, now, key_id);
    return now;
}

void Statistics::SetStatCounterIfGreater(Counts& d, int32_t key_id, int32_t incoming_value,
                                         ChallengeData::Type challenge) {
    auto it = d.find(key_id);
    int32_t stored = it == d.end() ? 0 : it->second;
    if (stored >= incoming_value) return;
    d[key_id] = incoming_value;
    ChallengeManager::OnEvent(challenge, incoming_value, key_id);
}

void Statistics::record_enemy_defeated(int32_t enemy_unique_id, int32_t killing_blow_weapon_id, int32_t hero_id) {
    total_enemies_defeated = saturating_add(total_enemies_defeated, 1);
    ChallengeManager::OnEvent(T::DefeatXEnemies, total_enemies_defeated, 0);
    IncreaseStatCounter(total_enemies_defeated_by_id, enemy_unique_id % 10000, T::DefeatXEnemiesThatHaveIdY, 1);
    IncreaseStatCounter(weapon_kills_by_id, killing_blow_weapon_id, T::DefeatXEnemiesWithWeaponIdY, 1);
    IncreaseStatCounter(hero_kills_by_id, hero_id, T::DefeatXEnemiesWithHeroY, 1);
    need_save_stats = true;
    num_enemies_defeated = saturating_add(num_enemies_defeated, 1);
}

void Statistics::record_destructable_destroyed(int32_t id) {
    IncreaseStatCounter(total_destructable_destroyed_by_id, id, T::DestroyXDestructableThatHaveIdY, 1);
    need_save_stats = true;
}

void Statistics::WaveStarted(int32_t waveLevel, int32_t unique_level_id) {
    SetStatCounterIfGreater(waves_started_by_id, unique_level_id, waveLevel, T::ReachWaveXOfLevelY);
    need_save_stats = true;
}

void Statistics::LevelGained(int32_t levelReached, int32_t unique_hero_id) {
    SetStatCounterIfGreater(level_reached_by_id, unique_hero_id, levelReached, T::ReachLevelXWithHeroIdY);
    need_save_stats = true;
}

void Statistics::Victory(int32_t levelid) {
    IncreaseStatCounter(victories_by_level_id, levelid, T::WinXTimesLevelY, 1);
    need_save_stats = true;
}

void Statistics::Collected_collectable(int32_t id, const PowerUpData* effect, const std::string& tag) {
    current_game_collected_collectables_by_id.Increase(id);
    IncreaseStatCounter(collected_collectabled_by_id, id, T::CollectXCollectableWithIdY, 1);
    if (effect && effect->operation == PowerUpData::Operation::Add &&
        (effect->type == PowerUpData::Type::Xp || effect->type == PowerUpData::Type::Gold)) {
        int32_t pooled = effect->type == PowerUpData::Type::Xp ? PooledXpId : PooledGoldId;
        if (id != pooled && (tag == "Coin" || tag == "Xp")) {
            float worth = std::nearbyint(std::max(1.0f, effect->value));
            int32_t amount = std::isfinite(worth) && worth < 2147483520.0f ? static_cast<int32_t>(worth) : 1;
            IncreaseStatCounter(collected_collectabled_by_id, pooled, T::CollectXCollectableWithIdY, amount);
        }
    }
    need_save_stats = true;
}

void Statistics::WeaponNotChosen(int32_t id) { analytics_counter(AnalitycsWeaponNotChosenCounters, id, AnalitycsManager::WeaponNotChosen); }
void Statistics::ClassNotChosen(int32_t id) { analytics_counter(AnalitycsClassNotChosenCounters, id, AnalitycsManager::ClassNotChosen); }
void Statistics::WeaponBanished(int32_t id) { analytics_counter(AnalitycsWeaponBanishedCounters, id, AnalitycsManager::WeaponBanished); }
void Statistics::ClassBanished(int32_t id) { analytics_counter(AnalitycsClassBanishedCounters, id, AnalitycsManager::ClassBanished); }

void Statistics::LoadTrackedStat(const std::string& statName, Counts& dictionary, ChallengeData::Type challenge) {
    const std::string list = SaveSystem::GetString(kAllTracked + statName, "");
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string piece = list.substr(start, end - start);
        start = end + 1;
        int32_t id = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        if (piece.empty() || ec != std::errc() || p != piece.data() + piece.size()) continue;
        int32_t count = SaveSystem::GetInt(count_key(statName, piece), 0);
        dictionary[id] = count;
        if (challenge != T::None) ChallengeManager::OnEvent(challenge, count, id);
    }
}

void Statistics::SaveStat(const std::string& statName, const Counts& dictionary) {
    std::string ids;
    for (const auto& [id, count] : dictionary) {
        if (!ids.empty()) ids += ",";
        ids += std::to_string(id);
    }
    SaveSystem::SetString(kAllTracked + statName, ids);
    for (const auto& [id, count] : dictionary) SaveSystem::SetInt(count_key(statName, std::to_string(id)), count);
}

void Statistics::Load() {
    total_enemies_defeated = SaveSystem::GetInt(kTotal, 0);
    ChallengeManager::OnEvent(T::DefeatXEnemies, total_enemies_defeated, 0);
    for (const Tracked& t : tracked()) LoadTrackedStat(t.name, *t.dictionary, t.challenge);
}

void Statistics::UpdateEverySecond() {
    if (!need_save_stats) return;
    need_save_stats = false;
    SaveSystem::SetInt(kTotal, total_enemies_defeated);
    for (const Tracked& t : tracked()) SaveStat(t.name, *t.dictionary);
    SaveSystem::Save(SaveSystem::UrgencyMode::DelayedInGame, false);
}

void Statistics::Clear() {
    num_enemies_defeated = 0;
    level_reached = 0;
    gold_earned = 0.0f;
    time_survived = 0;
    damage = 0.0f;
    weapon_damage.clear();
    weapon_acquired_times.clear();
    weapon_damage_advanced.clear();
    weapon_acquired_times_advanced.clear();
    weapon_upgraded_advanced.clear();
    dropped_collectables_by_id.clear();
    current_game_collected_collectables_by_id.clear();
}

void Statistics::ResetAllChallengesAndPurchases() {
    total_enemies_defeated = 0;
    for (Counts* d : {&total_enemies_defeated_by_id, &hero_kills_by_id, &weapon_kills_by_id, &level_reached_by_id,
                      &waves_started_by_id, &collected_collectabled_by_id, &total_destructable_destroyed_by_id,
                      &victories_by_level_id})
        d->clear();
    if (GameLogic::game_unlocks)
        for (auto& e : *GameLogic::game_unlocks) ChallengeManager::RetiredElements.push_back(e);
    GameLogic::game_unlocks.reset();
    GameLogic::game_unlocks_sorted.clear();
    for (const char* key : {"PurchasedHeroes", "PurchasedLevels", "PurchasedClasses"}) SaveSystem::SetString(key, "");
    SaveSystem::SetBoolean("DorvinAchievementUnlocked", false);
    SaveSystem::SetBoolean("SundrelaAchievementUnlocked", false);
    ChallengeManager::ResetAllChallenges();
    need_save_stats = true;
}

void Statistics::ResetClassState() {
    total_enemies_defeated = 0;
    for (const Tracked& t : tracked()) t.dictionary->clear();
    Clear();
    need_save_stats = false;
}

}  // namespace vexlo
