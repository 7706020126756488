/*
 * Reads and writes the condition of a scripted trigger as JSON. The type and value1 are written
 * every time, value2 and value3 when they are set, and the temp values not at all, so countdown
 * progress is not saved.
 */
#include "control/ActivationTrigger.h"

#include "foundations/DesignDataReader.h"

namespace vexlo {

namespace {
// The numbers must match TriggerType, as write looks the name up by the enum's number.
constexpr EnumName kTriggerNames[] = {
    {0, "OnPlayerTouch"}, {1, "OnStayXSeconds"}, {2, "AfterXSecondsFromTouch"}, {3, "OnEnemyTouch"},
    {4, "AfterXSecondsFromEnemyTouch"}, {5, "TravelledDistance"}, {6, "ElapsedTime"}, {7, "OnBulletTouch"},
    {8, "KillEnemies"}, {9, "OnPlayerExits"}, {10, "TravelledAngle"},
};
}  // namespace

std::span<const EnumName> ActivationTrigger::type_names() { return kTriggerNames; }

}  // namespace vexlo

namespace eng {

using vexlo::ActivationTrigger;

void FieldCodec<ActivationTrigger>::read(ActivationTrigger& v, const nlohmann::json& j, LoadContext& ctx) {
    // Builds the place named in errors: "door" becomes "door.trigger", and an empty place becomes
    // plain "trigger".
    vexlo::DesignDataReader r(j, ctx.where.empty() ? "trigger" : ctx.where + ".trigger", ctx.file);
    r.expect_object();
    if (!r.read_enum("type", v.type, ActivationTrigger::type_names())) r.fail("unknown trigger type");
    r.read("value1", v.value1);
    r.read("value2", v.value2);
    if (r.has("value3")) FieldCodec<Ref<GameObject>>::read(v.value3, j["value3"], ctx);
    r.finish();
}

nlohmann::json FieldCodec<ActivationTrigger>::write(const ActivationTrigger& v, const SaveContext& ctx) {
    nlohmann::json j = {{"type", vexlo::enum_to_json(ActivationTrigger::type_names(), static_cast<int32_t>(v.type))},
                        {"value1", v.value1}};
    if (v.value2 != 0.0f) j["value2"] = v.value2;
    if (v.value3) j["value3"] = FieldCodec<Ref<GameObject>>::write(v.value3, ctx);
    return j;
}

}  // namespace eng
