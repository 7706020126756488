#pragma once
// Design record of one spawn event of a wave: what to spawn, when, how many, how
// often, in which shape and with which shared heading. Read-only while a level runs.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "foundations/EnemyChanges.h"

namespace vexlo {

class EnemySpawnEvent {
public:
    enum class SpawnMode : int32_t { KeepMinimumAmount = 0, SpawnBlock = 1, Benchmark = 2 };
    enum class CommonDirection : int32_t {
        None = 0,
        PlayerThenStraightCharge = 1,
        FlockCharge = 2,
        FlockFollow = 3,
        RadialIn = 4,
        RadialOut = 5,
        Left = 6,
        Right = 7,
        Up = 8,
        Down = 9,
        Random = 10,
    };
    enum class ShapeType : int32_t {
        RandomOutsideCamera = 0,
        InsideEllipse = 1,
        OnEllipseBorder = 2,
        InsideRectangle = 3,
        OnRectangleBorder = 4,
        Line = 5,
        Arrow = 6,
    };

    std::string name = "SpawnEvent 0";
    eng::Ref<eng::GameObject> enemyPrefab;  // a template
    std::string message;
    std::string messageLoc;  // table entry key; empty for none
    float message_duration_seconds = 3.0f;
    int32_t enemy_respawn_count_event_percent_change = 100;
    int32_t enemy_minimum_amount_event_percent_change = 100;
    std::optional<EnemyChanges> enemy_params_event_changes;
    SpawnMode mode = SpawnMode::SpawnBlock;
    int32_t spawnCount = 1;
    int32_t delaySeconds = 0;
    int32_t durationSeconds = 60;
    float spawnDistanceMinValue = 10.0f;
    float spawnDistanceMaxValue = 20.0f;
    float spawnAngleMinValue = 0.0f;
    float spawnAngleMaxValue = 360.0f;
    float spawnRadius = 5.0f;
    float spawnRadiusMax = 5.0f;
    int32_t minimumCount = 80;
    int32_t respawnRateSeconds = 3;
    float SpawnSideDepth = 90.0f;
    ShapeType ShapeDistribution = ShapeType::InsideEllipse;
    float ShapeRatio = 1.0f;
    float ShapeRotationDeg = 0.0f;
    CommonDirection commonDirection = CommonDirection::None;

    // The message in the player's language, `message` as fallback.
    std::string localizedMessage() const;

    // Reads a record; `where` names it in errors. Templates are looked up by name.
    // Values that would stall or break the scheduler are repaired with a warning.
    static EnemySpawnEvent from_json(const nlohmann::json& j, const std::string& where);
    // The record as from_json reads it back (the template by name, enums by name).
    nlohmann::json to_json() const;
};

}  // namespace vexlo
