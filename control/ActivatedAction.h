#pragma once
// One scripted action: what a trigger, a timed or a spaced action does when it fires.
// The parameters each type reads are listed beside the types.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/EquipData.h"

namespace vexlo {

struct EnumName;

struct ActivatedAction {
    enum class ActionType : int32_t {
        DestroySelf = 0,             // O: optional target
        Istantiate = 1,              // O: template, X: scatter radius
        DamageV1 = 2,                // X: damage
        TeleportToObject = 3,        // X, Y: offset; O: optional destination
        CloneToObjects = 4,          // ArrayX: markers; X, Y: offset
        EquipWeapon = 5,             // O: weapon template, X: seconds
        ShootWeapon = 6,             // O: weapon object
        PlayAnimation = 7,           // S: animation name
        EquipData = 8,               // D: trait, X: seconds
        ActivateComponentS = 9,      // S: component type name
        DeactivateComponentS = 10,   // S: component type name
        ForceDown = 11,              // timed actions only
        ChangeWeatherToXPowerY = 12, // X: weather type, Y: power, Z: seconds
        StopProjectile = 13,         // X: seconds
        CreateArrow = 14,
    };
    static std::span<const EnumName> type_names();

    ActionType action_type = ActionType::DestroySelf;
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    eng::Ref<eng::GameObject> O;
    std::vector<eng::Ref<eng::GameObject>> ArrayX;
    std::string S;
    std::optional<vexlo::EquipData> D;
    nlohmann::json D_json;  // D as authored, written back as read
    // Run time (the timed fade-out counts down temp_value1).
    float temp_value1 = 0.0f, temp_value2 = 0.0f;

    // The two actions every scripted behaviour can perform.
    // A copy of O at self's position, scattered within X.
    void instantiate_at(eng::GameObject& self) const;
    // Removes O when set, else self.
    void destroy_target(eng::GameObject& self) const;
};

}  // namespace vexlo

namespace eng {
// Read with the file's references (O, ArrayX) resolved once the tree is built.
template <>
struct FieldCodec<vexlo::ActivatedAction> {
    static void read(vexlo::ActivatedAction& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const vexlo::ActivatedAction& v, const SaveContext& ctx);
    static constexpr bool has_refs = true;
    static void remap(vexlo::ActivatedAction& v, const CloneMap& map);
};
template <>
struct FieldCodec<std::vector<vexlo::ActivatedAction>> {
    static void read(std::vector<vexlo::ActivatedAction>& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const std::vector<vexlo::ActivatedAction>& v, const SaveContext& ctx);
    static constexpr bool has_refs = true;
    static void remap(std::vector<vexlo::ActivatedAction>& v, const CloneMap& map);
};
}  // namespace eng
