/*
 * Converts a spawn event between its JSON record and the struct, using the same field names both
 * ways. Reading goes through one DesignJson that remembers which fields were asked for, then
 * rejects leftovers and repairs the shape ratio. Enumerations are written by name from the tables
 * below, while template and stat changes may be written as null. A new field has to be added to
 * both functions, or a written record would fail to load or lose the value.
 */
#include "control/EnemySpawnEvent.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "control/DesignJson.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace vexlo {

using nlohmann::json;

namespace {
// These tables are indexed by the numeric value of their enumeration, so their order must match
// it. With the order shown, a mode of value 1 is written as SpawnBlock. Inserting an enumerator
// without its name would shift the later ones.
const std::vector<std::string> kModes{"KeepMinimumAmount", "SpawnBlock", "Benchmark"};
const std::vector<std::string> kDirections{"None",     "PlayerThenStraightCharge", "FlockCharge", "FlockFollow",
                                           "RadialIn", "RadialOut",                "Left",        "Right",
                                           "Up",       "Down",                     "Random"};
const std::vector<std::string> kShapes{"RandomOutsideCamera", "InsideEllipse", "OnEllipseBorder", "InsideRectangle",
                                       "OnRectangleBorder",   "Line",          "Arrow"};
// Enemies in one batch or kept alive: below 0 means none; far above the crowds the
// game is built for, one batch would stall the step and grow memory without bound.
constexpr eng::Range<int32_t> kCount{0, 10000};
}  // namespace

std::string EnemySpawnEvent::localizedMessage() const { return DesignJson::localized(messageLoc, message); }

EnemySpawnEvent EnemySpawnEvent::from_json(const json& j, const std::string& where) {
    if (!j.is_object()) throw eng::DataError(where + ": expected an object");
    // Starts from the struct's own defaults; an enumeration missing in the record keeps its
    // default, since read_enum then returns without writing.
    EnemySpawnEvent e;
    DesignJson r(j, where);
    r.read("name", e.name);
    r.read_template("enemyPrefab", e.enemyPrefab);
    r.read("message", e.message);
    r.read("messageLoc", e.messageLoc);
    r.read("message_duration_seconds", e.message_duration_seconds);
    r.read("enemy_respawn_count_event_percent_change", e.enemy_respawn_count_event_percent_change);
    r.read("enemy_minimum_amount_event_percent_change", e.enemy_minimum_amount_event_percent_change);
    r.read_changes("enemy_params_event_changes", e.enemy_params_event_changes);
    r.read_enum("mode", e.mode, kModes);
    // The same bounds serve minimumCount below, as both set how many enemies can be asked for at
    // once.
    r.read("spawnCount", e.spawnCount, kCount);
    r.read("delaySeconds", e.delaySeconds);
    r.read("durationSeconds", e.durationSeconds);
    r.read("spawnDistanceMinValue", e.spawnDistanceMinValue);
    r.read("spawnDistanceMaxValue", e.spawnDistanceMaxValue);
    r.read("spawnAngleMinValue", e.spawnAngleMinValue);
    r.read("spawnAngleMaxValue", e.spawnAngleMaxValue);
    r.read("spawnRadius", e.spawnRadius);
    r.read("spawnRadiusMax", e.spawnRadiusMax);
    r.read("minimumCount", e.minimumCount, kCount);
    // A rate of 0 would divide by zero, a negative one never fire.
    r.read("respawnRateSeconds", e.respawnRateSeconds,
           eng::Range<int32_t>{1, std::numeric_limits<int32_t>::max(), eng::OutOfRange::Replace, 3});
    r.read("SpawnSideDepth", e.SpawnSideDepth);
    r.read_enum("ShapeDistribution", e.ShapeDistribution, kShapes);
    r.read("ShapeRatio", e.ShapeRatio);
    r.read("ShapeRotationDeg", e.ShapeRotationDeg);
    r.read_enum("commonDirection", e.commonDirection, kDirections);
    // Must follow the last read: a field asked for after this point would already have been
    // reported as unknown.
    r.finish();

    // A flat ratio puts a whole batch on one point.
    if (!(e.ShapeRatio > 0.0f)) {
        // The negated comparison also catches NaN, which a plain test for <= 0 would let through.
        // A ratio of 0 or -2 becomes 1, while 0.5 stays.
        eng::log_warning(where + ".ShapeRatio: not positive; using 1");
        e.ShapeRatio = 1.0f;
    }
    return e;
}

json EnemySpawnEvent::to_json() const {
    json j;
    j["name"] = name;
    const std::string prefab = eng::template_name_of(enemyPrefab.get());
    // An event without a template, or with one that has no template name, is written as null
    // instead of an empty string.
    j["enemyPrefab"] = prefab.empty() ? json() : json(prefab);
    j["message"] = message;
    j["messageLoc"] = messageLoc;
    j["message_duration_seconds"] = message_duration_seconds;
    j["enemy_respawn_count_event_percent_change"] = enemy_respawn_count_event_percent_change;
    j["enemy_minimum_amount_event_percent_change"] = enemy_minimum_amount_event_percent_change;
    j["enemy_params_event_changes"] = DesignJson::changes_to_json(enemy_params_event_changes);
    // The at call throws std::out_of_range for a value without a name, so a bad enumeration stops
    // the write instead of reading past the table. The shape and direction below are guarded the
    // same way.
    j["mode"] = kModes.at(static_cast<size_t>(mode));
    j["spawnCount"] = spawnCount;
    j["delaySeconds"] = delaySeconds;
    j["durationSeconds"] = durationSeconds;
    j["spawnDistanceMinValue"] = spawnDistanceMinValue;
    j["spawnDistanceMaxValue"] = spawnDistanceMaxValue;
    j["spawnAngleMinValue"] = spawnAngleMinValue;
    j["spawnAngleMaxValue"] = spawnAngleMaxValue;
    j["spawnRadius"] = spawnRadius;
    j["spawnRadiusMax"] = spawnRadiusMax;
    j["minimumCount"] = minimumCount;
    j["respawnRateSeconds"] = respawnRateSeconds;
    j["SpawnSideDepth"] = SpawnSideDepth;
    j["ShapeDistribution"] = kShapes.at(static_cast<size_t>(ShapeDistribution));
    j["ShapeRatio"] = ShapeRatio;
    j["ShapeRotationDeg"] = ShapeRotationDeg;
    j["commonDirection"] = kDirections.at(static_cast<size_t>(commonDirection));
    return j;
}

}  // namespace vexlo
