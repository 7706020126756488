#pragma once
// The saved run: a snapshot of the running level (hero, weapons and classes, banishes
// and rerolls, run statistics, the clock, enemies, drops on the ground, transforming
// pick-ups, broken objects), stored as JSON under "SavedScene" and restored into a
// freshly loaded level. Waves are rebuilt from the clock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class LevelSettings;
class PlayerLogic;

class LevelStateManager {
public:
    static constexpr const char* SaveKey = "SavedScene";
    // A snapshot older than this asks before it is resumed (the title screen asks).
    static constexpr int64_t AskBeforeResumeTicks = 60LL * 10'000'000LL;

    struct Vec3 {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        bool operator==(const Vec3&) const = default;
    };

    struct SavedObject {
        enum class ObjectType : int32_t { Enemy = 0, Exp = 1, Gold = 2, OtherCollectable = 3, Chest = 4, Destructable = 5 };
        ObjectType type = ObjectType::Enemy;
        // An enemy's or pick-up's unique_id; a transforming pick-up's instance id (64 bits).
        int64_t id = -1;
        float hp = 0.0f;  // -1: a transforming pick-up that is gone
        Vec3 position;
        int32_t direction = 0;
        float timer = -1.0f;
        std::optional<EnemyChanges> enemyChanges;
        float quantity = 1.0f;
    };

    struct IdLevel {
        int32_t level = -1;
        int32_t unique_id = -1;
        IdLevel() = default;
        IdLevel(int32_t id, int32_t lv) : level(lv), unique_id(id) {}
        bool operator==(const IdLevel&) const = default;
    };

    // Stored as the parallel arrays "keys" and "values".
    using MyDictionaryIntInt = std::map<int32_t, int32_t>;

    std::vector<SavedObject> enemies;
    std::vector<SavedObject> collectables;
    std::vector<SavedObject> simpleGameObjects;
    std::vector<int64_t> destructables;
    int32_t num_enemies_defeated = 0;
    int32_t level_reached = 0;
    float gold_earned = 0.0f;
    int32_t time_survived = 0;
    float damage = 0.0f;
    MyDictionaryIntInt weapon_damage;
    MyDictionaryIntInt weapon_acquired_times;
    MyDictionaryIntInt weapon_damage_advanced;
    MyDictionaryIntInt weapon_acquired_times_advanced;
    MyDictionaryIntInt weapon_upgraded_advanced;
    // The two counting lists, in the dictionary form.
    MyDictionaryIntInt dropped_collectables_by_id;
    MyDictionaryIntInt current_game_collected_collectables_by_id;
    int32_t level_id = 0;
    int32_t player_id = -1;
    float player_hp = 0.0f;  // tenths
    float player_exp = 0.0f;
    int32_t player_nextexp = 0;
    Vec3 player_position;
    std::vector<IdLevel> weapons_owned;
    std::vector<int32_t> weapons_banished;
    int32_t num_banish_weapon = 0;
    std::vector<IdLevel> classes_owned;
    std::vector<int32_t> classes_banished;
    int32_t num_banish_class = 0;
    int32_t banish_amount = 0;
    int32_t reroll_amount = 0;
    int32_t secondi_passati = 0;
    // 100 ns ticks since the year 1 (local clock).
    int64_t time_saved_ticks = 0;

    // Class-level: a snapshot is being taken / restored; snapshots may be taken.
    static inline bool saving = false;
    static inline bool loading = false;
    static inline bool cansave = true;

    // The JSON text: members in declared order, indented.
    std::string ToText() const;
    nlohmann::ordered_json ToJson() const;
    // Reads a stored record leniently: missing members keep their defaults; broken
    // entries (wrong kinds, duplicate keys, unequal keys/values) are skipped with a
    // warning. Throws std::runtime_error when the text is no JSON object.
    static LevelStateManager FromText(const std::string& text);
    static LevelStateManager FromJson(const nlohmann::json& j);

    // The snapshot of the running level and hero (no storing).
    static LevelStateManager Capture(const LevelSettings& level, const PlayerLogic& hero);
    // The local clock now, in ticks.
    static int64_t NowTicks();

    // Takes a snapshot and stores it with an immediate save; false when none was taken
    // (no level or hero, snapshots not allowed, or an error: an older snapshot stays).
    static bool SaveScene();
    // Restores GameLogic's pending snapshot into the current level; always ends with
    // the pending snapshot cleared, the run paused and `loading` reset.
    static void LoadScene();
    static void Restore(const LevelStateManager& s);
    // A restored run has paused at its first step; the interface opens the pause menu.
    static inline eng::Event<> RestoredRunPaused;
    // Resumes GameLogic's pending snapshot: selects its hero and loads its level, which
    // then restores it. False when there is none or its level is unknown.
    static bool ResumePending();
    // Older than a minute: the title asks before resuming it.
    bool needs_confirmation() const { return NowTicks() - time_saved_ticks > AskBeforeResumeTicks; }
    // Deletes the stored snapshot and the pending one, and saves at once.
    static void DeleteOldSave();
    // The end of a run (victory or death): no more snapshots of it, and the stored
    // one is deleted.
    static void delete_saved_run();
    static void RefreshSaveLists();

    // Reads the stored snapshot; with `consume` the key is deleted (start-up). A broken
    // one is logged and discarded.
    static std::optional<LevelStateManager> ReadStored(bool consume);

    static void ResetClassState();
};

}  // namespace vexlo
