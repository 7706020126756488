#pragma once
// The immediate effect of a pick-up, applied by the hero.
//
// JSON: {"type": "Hp", "operation": "AddPercentualToMax", "value": 0.25, "duration_seconds": 0}
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/Registry.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class PowerUpData {
public:
    enum class Type : int32_t {
        None = 0,
        Damage = 1,
        Speed = 2,
        Hp = 3,
        Armor = 4,
        Xp = 5,
        Gold = 6,
        TreasureChest = 7,
        Enemies = 8,
        WeaponChest = 9,
        SpawnGameObject = 10,
    };
    enum class Operation : int32_t {
        Add = 0,
        Multiply = 1,
        Set = 2,
        AttractAll = 3,
        StopMovement = 4,
        Destroy = 5,
        AddPercentualToMax = 6,
    };
    static std::span<const EnumName> TypeNames();
    static std::span<const EnumName> OperationNames();

    Type type = Type::None;
    Operation operation = Operation::Add;
    float value = 1.0f;
    // How long a timed effect lasts (a freeze, for instance).
    float duration_seconds = 0.0f;

    static PowerUpData FromJson(const DesignDataReader& r);
    nlohmann::json ToJson() const;
};

}  // namespace vexlo
