#pragma once
// The condition of a scripted trigger, with its run-time countdown.
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

struct EnumName;

struct ActivationTrigger {
    enum class TriggerType : int32_t {
        OnPlayerTouch = 0,
        OnStayXSeconds = 1,
        AfterXSecondsFromTouch = 2,
        OnEnemyTouch = 3,
        AfterXSecondsFromEnemyTouch = 4,
        TravelledDistance = 5,
        ElapsedTime = 6,
        OnBulletTouch = 7,
        KillEnemies = 8,
        OnPlayerExits = 9,
        TravelledAngle = 10,
    };
    static std::span<const EnumName> type_names();

    TriggerType type = TriggerType::ElapsedTime;
    float value1 = 0.0f;  // seconds, distance, kills or degrees
    float value2 = 0.0f;  // carried
    eng::Ref<eng::GameObject> value3;  // carried
    // Run time: what is left of the condition (seconds, distance, kills or degrees),
    // and for the angle condition the rotation at the previous step.
    float temp_value1 = 0.0f;
    float temp_value2 = 0.0f;
};

}  // namespace vexlo

namespace eng {
template <>
struct FieldCodec<vexlo::ActivationTrigger> {
    static void read(vexlo::ActivationTrigger& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const vexlo::ActivationTrigger& v, const SaveContext& ctx);
    static constexpr bool has_refs = true;
    static void remap(vexlo::ActivationTrigger& v, const CloneMap& map) { FieldCodec<Ref<GameObject>>::remap(v.value3, map); }
};
}  // namespace eng
