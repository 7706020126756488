// Design values outside their declared ranges, read the way the game reads them:
// components from template files, spawn waves from level data and records from the
// design registry. Each is repaired with a warning naming the file and the field, or
// rejected as broken data; values whose sign carries a meaning pass untouched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/EnemySpawnWave.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "support/LogCapture.h"
#include "engine/core/Registry.h"
#include "engine/core/Templates.h"
#include "foundations/DataBase.h"
#include "foundations/PowerUpData.h"

namespace vexlo {
namespace {

using nlohmann::json;

using testing_support::LogCapture;

// Gives every test its own engine with a template "Bat" that carries an EnemyLogic, so that spawn
// events can refer to it. The engine takes over the template object.
class DesignDataRanges : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<eng::Engine>(c);
        // Spawn events name their enemy by template.
        auto bat = std::make_unique<eng::GameObject>("Bat");
        bat->add_component<EnemyLogic>();
        engine->templates().add("Bat", std::move(bat));
    }
    std::unique_ptr<eng::Engine> engine;
};

// One component of a template file, its fields as given.
std::unique_ptr<eng::GameObject> object_with(const char* type, json fields) {
    // fields is a copy, so adding the type leaves the caller's value alone. The object is the root
    // and has one component, which is why the warnings speak of root.components[0]. The file name
    // is only a label for those messages.
    fields["type"] = type;
    return eng::object_from_json({{"name", "T"}, {"components", {fields}}}, "templates/T.json");
}

// The member pointer selects which field to read back. The object is a temporary that lives until
// the end of the expression, long enough for the value to be copied out.
float weapon_field(json fields, float WeaponController::*member) {
    return object_with("WeaponController", std::move(fields))->get_component<WeaponController>()->*member;
}
// Counts are returned as float so that every case fits the same function type. Whole numbers up to
// 16777216 convert exactly, far above the 10000 that the table reaches.
float weapon_count(json fields, int32_t WeaponController::*member) {
    return static_cast<float>(object_with("WeaponController", std::move(fields))->get_component<WeaponController>()->*member);
}
// Wraps one event in one wave, giving the path [0].spawnEvents[0], and adds the enemy that SetUp
// registered.
float spawn_event(json fields, int32_t EnemySpawnEvent::*member) {
    fields["enemyPrefab"] = "Bat";
    json waves = json::array({{{"name", "W"}, {"spawnEvents", {fields}}}});
    return static_cast<float>(EnemySpawnWave::list_from_json(waves, "levels/L_waves.json")[0].spawnEvents[0].*member);
}
// Takes whole sections as nested braces: the innermost pair is a field, the next a record and the
// one around it the list of records.
std::shared_ptr<DataBase> database(json sections) {
    auto db = std::make_shared<DataBase>();
    db->LoadSections(sections, "database/d.json");
    return db;
}

// Values out of range meet one of three fates. A clamp moves them to the nearer limit: a reload
// time of 0 becomes 0.02. A replacement uses a default instead of the limit: a respawn rate of 0
// is below 1 but becomes 3, and a hero record with -1 hit points gets 1000. A rejection throws, as
// for a wave delay of -1. Negative penetration and a negative Hp value have a meaning of their own
// and must pass without a warning.
TEST_F(DesignDataRanges, OutOfRangeValuesAreRepairedOrRejectedWithTheirPath) {
    struct Case {
        const char* what;
        // Stored as a function so that the read happens inside the loop, once the log is being
        // captured.
        std::function<float()> read;
        float want;        // the value the game goes on with
        const char* said;  // the warning or the error, "" for none
        // When set, the read must throw; said is then looked up in the error text and want is not
        // compared.
        bool rejected = false;
    };
    // 1e38 still fits a float, whose largest value is about 3.4e38, so it reaches the range check
    // and is clamped to 1000. 1e39 fits only a double, so it is refused as a number before any
    // range applies.
    const Case cases[] = {
        {"reload of 0", [] { return weapon_field({{"reloadTime", 0}}, &WeaponController::reloadTime); }, 0.02f,
         "templates/T.json: root.components[0].reloadTime below 0.02: 0 read; clamped to 0.02"},
        {"reload of -1", [] { return weapon_field({{"reloadTime", -1}}, &WeaponController::reloadTime); }, 0.02f,
         "root.components[0].reloadTime below 0.02: -1 read"},
        {"a million shots", [] { return weapon_count({{"manyShoot", 1000000}}, &WeaponController::manyShoot); },
         100.0f, "root.components[0].manyShoot above 100: 1000000 read; clamped to 100"},
        {"a million shots a burst",
         [] { return weapon_count({{"burstClipSize", 1000000}}, &WeaponController::burstClipSize); }, 100.0f,
         "burstClipSize above 100"},
        {"projectile speed 1e38", [] { return weapon_field({{"speed", 1e38}}, &WeaponController::speed); }, 1000.0f,
         "root.components[0].speed above 1000"},
        {"negative penetration is unlimited",
         [] { return weapon_count({{"penetration", -1}}, &WeaponController::penetration); }, -1.0f, ""},
        {"enemy hit points -5",
         [] { return static_cast<float>(object_with("EnemyLogic", {{"max_hp", -5}})->get_component<EnemyLogic>()->max_hp); },
         1.0f, "root.components[0].max_hp below 1: -5 read; clamped to 1"},
        {"enemy speed 1e38",
         [] { return object_with("EnemyLogic", {{"baseSpeed", 1e38}})->get_component<EnemyLogic>()->baseSpeed; },
         1000.0f, "root.components[0].baseSpeed above 1000"},
        {"hero hit points 0",
         [] { return static_cast<float>(object_with("PlayerLogic", {{"max_hp", 0}})->get_component<PlayerLogic>()->max_hp); },
         1.0f, "max_hp below 1: 0 read"},
        {"negative spawn count", [] { return spawn_event({{"spawnCount", -3}}, &EnemySpawnEvent::spawnCount); }, 0.0f,
         "levels/L_waves.json[0].spawnEvents[0].spawnCount below 0: -3 read; clamped to 0"},
        {"a million kept alive", [] { return spawn_event({{"minimumCount", 1000000}}, &EnemySpawnEvent::minimumCount); },
         10000.0f, "spawnEvents[0].minimumCount above 10000"},
        {"respawn rate 0 becomes 3",
         [] { return spawn_event({{"respawnRateSeconds", 0}}, &EnemySpawnEvent::respawnRateSeconds); }, 3.0f,
         "spawnEvents[0].respawnRateSeconds below 1: 0 read; using 3"},
        {"a wave before the start",
         [] {
             // A negative delay is not moved to 0: list_from_json throws, so the value is never
             // read from the result.
             json waves = json::array({{{"name", "W"}, {"delayMinutes", -1}}});
             return static_cast<float>(EnemySpawnWave::list_from_json(waves, "levels/L_waves.json")[0].delayMinutes);
         },
         0.0f, "levels/L_waves.json[0].delayMinutes below 0: -1 read; not a usable value", true},
        {"hero record hit points", [] { return static_cast<float>(database({{"heroes", {{{"max_hp", -1}}}}})->heroes[0]->max_hp); },
         1000.0f, "database/d.json: heroes[0].max_hp below 1: -1 read; using 1000"},
        {"hero record speed 1e38",
         [] { return database({{"heroes", {{{"movement_speed", 1e38}}}}})->heroes[0]->movement_speed; }, 1000.0f,
         "heroes[0].movement_speed above 1000"},
        {"enemy record hit points",
         [] { return static_cast<float>(database({{"enemies", {{{"max_hp", -5}}}}})->enemies[0]->max_hp); }, 1.0f,
         "enemies[0].max_hp below 1: -5 read"},
        {"a negative weight",
         [] {
             // The drop itself is kept, with a chance of 0.
             return static_cast<float>(
                 database({{"dropSets", {{{"name", "D"}, {"drops", {{{"percent_chance", -5}}}}}}}})->dropSets[0]->drops[0].percent_chance);
         },
         0.0f, "dropSets[0].drops[0].percent_chance below 0: -5 read; clamped to 0"},
        {"a negative Hp pick-up hurts",
         [] { return PowerUpData::FromJson(DesignDataReader(json{{"type", "Hp"}, {"value", -0.25}}, "p")).value; },
         -0.25f, ""},
        {"a number beyond single precision",
         [] { return database({{"heroes", {{{"luck", 1e39}}}}})->heroes[0]->luck; }, 0.0f,
         "database/d.json: heroes[0].luck: number out of range", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the warnings of one from satisfying or spoiling the
        // next.
        LogCapture log;
        if (c.rejected) {
            try {
                c.read();
                ADD_FAILURE() << "not rejected";
            } catch (const eng::DataError& e) {
                EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
            }
            // A rejected case has no value to compare, so the checks below are left out.
            continue;
        }
        EXPECT_FLOAT_EQ(c.read(), c.want);
        // An empty said demands an empty log, so a value that should pass untouched fails the case
        // even if it is merely warned about.
        if (*c.said) { EXPECT_NE(log.all().find(c.said), std::string::npos) << log.all(); }
        else EXPECT_EQ(log.all(), "");
    }
}

// What is written reads back as it was: a value in range is never touched.
TEST_F(DesignDataRanges, ValuesInRangeReadBackUnchanged) {
    LogCapture log;
    // The values sit on the edge of their ranges to show that the limits belong to them: 0.02 and
    // 100 are the very numbers that worse values are clamped to. The speed of -1000 shows that the
    // range reaches below zero and that a negative speed keeps its sign.
    auto go = object_with("WeaponController", {{"reloadTime", 0.02}, {"manyShoot", 100}, {"speed", -1000}});
    const auto* w = go->get_component<WeaponController>();
    EXPECT_FLOAT_EQ(w->reloadTime, 0.02f);
    EXPECT_EQ(w->manyShoot, 100);
    EXPECT_FLOAT_EQ(w->speed, -1000.0f);
    // Equal values alone would not prove that the range check stayed quiet, so the log must be
    // empty too.
    EXPECT_EQ(log.all(), "");
}

}  // namespace
}  // namespace vexlo
