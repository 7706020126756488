#pragma once
// The saved run: a snapshot of the running level (hero, weapons and classes, banishes
// and rerolls, run statistics, the clock, enemies, drops on the ground, transforming
// pick-ups, broken objects), stored as JSON under "SavedScene" with its data version.
// LevelStateCapture takes it from a running level; LevelStateRestore brings it back
// into a freshly loaded one (waves are rebuilt from the clock).
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "control/Statistics.h"
#include "engine/core/RecordFields.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class LevelStateManager {
public:
    static constexpr const char* SaveKey = "SavedScene";
    // A snapshot older than this asks before it is resumed (the title screen asks).
    static constexpr int64_t AskBeforeResumeTicks = 60LL * 10'000'000LL;

    // The layout written today. A snapshot without "data_version" is version 0, which
    // has the same members; one written by a newer game is refused whole.
    static constexpr int32_t DataVersion = 1;

    struct Vec3 {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        bool operator==(const Vec3&) const = default;
        static void describe(eng::RecordFields<Vec3>& f);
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
        // An entry of an unknown type is skipped.
        static void describe(eng::RecordFields<SavedObject>& f);
    };

    struct IdLevel {
        int32_t level = -1;
        int32_t unique_id = -1;
        IdLevel() = default;
        IdLevel(int32_t id, int32_t lv) : level(lv), unique_id(id) {}
        bool operator==(const IdLevel&) const = default;
        static void describe(eng::RecordFields<IdLevel>& f);
    };

    // Stored as the parallel arrays "keys" and "values".
    using MyDictionaryIntInt = std::map<int32_t, int32_t>;

    std::vector<SavedObject> enemies;
    std::vector<SavedObject> collectables;
    std::vector<SavedObject> simpleGameObjects;
    std::vector<int64_t> destructables;
    // The run's statistics, stored at the snapshot's own level.
    StatisticsRun statistics;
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

    // The stored members, in the order they are written.
    static void describe(eng::RecordFields<LevelStateManager>& f);

    // Class-level: a snapshot is being taken / restored; snapshots may be taken.
    static inline bool saving = false;
    static inline bool loading = false;
    static inline bool cansave = true;

    // The JSON text: members in declared order with the data version last, indented.
    std::string ToText() const;
    nlohmann::ordered_json ToJson() const;
    // Reads a stored record leniently: missing members keep their defaults; broken
    // entries (wrong kinds, duplicate keys, unequal keys/values) are skipped with a
    // warning. Throws std::runtime_error when the text is no JSON object or has an
    // unreadable data version, and NewerVersion when a newer game wrote it.
    static LevelStateManager FromText(const std::string& text);
    static LevelStateManager FromJson(const nlohmann::json& j);
    class NewerVersion : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The local clock now, in ticks.
    static int64_t NowTicks();

    // Takes a snapshot and stores it with an immediate save; false when none was taken
    // (no level or hero, snapshots not allowed, or an error: an older snapshot stays).
    static bool SaveScene();
    // A restored run has paused at its first step; the interface opens the pause menu.
    static inline eng::Event<> RestoredRunPaused;
    // Older than a minute: the title asks before resuming it.
    bool needs_confirmation() const { return NowTicks() - time_saved_ticks > AskBeforeResumeTicks; }
    // Deletes the stored snapshot and the pending one, and saves at once.
    static void DeleteOldSave();
    // The end of a run (victory or death): no more snapshots of it, and the stored
    // one is deleted.
    static void delete_saved_run();

    // Reads the stored snapshot; with `consume` the key is deleted (start-up). A broken
    // one is logged and discarded; one of a newer game is refused and kept stored.
    static std::optional<LevelStateManager> ReadStored(bool consume);

    static void ResetClassState();
};

}  // namespace vexlo
