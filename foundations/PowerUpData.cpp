#include "foundations/PowerUpData.h"

#include <limits>

namespace vexlo {

namespace {
constexpr EnumName kTypes[] = {
    {0, "None"}, {1, "Damage"},        {2, "Speed"},   {3, "Hp"},          {4, "Armor"},          {5, "Xp"},
    {6, "Gold"}, {7, "TreasureChest"}, {8, "Enemies"}, {9, "WeaponChest"}, {10, "SpawnGameObject"},
};
constexpr EnumName kOperations[] = {
    {0, "Add"},          {1, "Multiply"}, {2, "Set"}, {3, "AttractAll"}, {4, "StopMovement"},
    {5, "Destroy"}, {6, "AddPercentualToMax"},
};
}  // namespace

std::span<const EnumName> PowerUpData::TypeNames() { return kTypes; }
std::span<const EnumName> PowerUpData::OperationNames() { return kOperations; }

PowerUpData PowerUpData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    PowerUpData p;
    // An unknown kind stays None: the pick-up then does nothing rather than the wrong thing.
    if (!r.read_enum("type", p.type, kTypes)) p.type = Type::None;
    r.read_enum("operation", p.operation, kOperations);
    r.read("value", p.value);
    // value has no range: a negative Hp or Gold pick-up takes away, as authored.
    r.read("duration_seconds", p.duration_seconds, eng::Range<float>{0.0f, std::numeric_limits<float>::max()});
    r.finish();
    return p;
}

nlohmann::json PowerUpData::ToJson() const {
    return {{"type", enum_to_json(kTypes, static_cast<int32_t>(type))},
            {"operation", enum_to_json(kOperations, static_cast<int32_t>(operation))},
            {"value", value},
            {"duration_seconds", duration_seconds}};
}

}  // namespace vexlo
