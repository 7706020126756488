/*
 * Converts scripted actions between JSON and memory, and carries out two effects that need nothing
 * beyond the object itself: creating a copy of O and removing an object. Reading fills one element
 * per array entry, and writing leaves out parameters that are zero or empty, so a saved action
 * stays short. The references in O and ArrayX pass through read, write and remap alike, so a new
 * reference field has to be added to all three. The temp values are run-time state and are neither
 * read nor written.
 */
#include "control/ActivatedAction.h"

#include "control/LevelSettings.h"
#include "engine/core/Log.h"
#include "foundations/DesignDataReader.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {

namespace {
// The numbers must match ActionType, because write casts the enum to its number before looking up
// the name. The spellings belong to the data format, "Istantiate" included.
constexpr EnumName kActionNames[] = {
    {0, "DestroySelf"},   {1, "Istantiate"},          {2, "DamageV1"},
    {3, "TeleportToObject"}, {4, "CloneToObjects"},   {5, "EquipWeapon"},
    {6, "ShootWeapon"},   {7, "PlayAnimation"},       {8, "EquipData"},
    {9, "ActivateComponentS"}, {10, "DeactivateComponentS"}, {11, "ForceDown"},
    {12, "ChangeWeatherToXPowerY"}, {13, "StopProjectile"}, {14, "CreateArrow"},
};
}  // namespace

std::span<const EnumName> ActivatedAction::type_names() { return kActionNames; }

void ActivatedAction::instantiate_at(eng::GameObject& self) const {
    const eng::GameObject* t = O.get();
    if (!t) {
        eng::log_warning("Scripted action on " + self.name() + ": nothing to create");
        return;
    }
    LevelSettings::instantiate_with_scatter(*t, self.transform().position(), X);
}

void ActivatedAction::destroy_target(eng::GameObject& self) const {
    // Both branches of the conditional have to be a Ref, so self is wrapped in one.
    NetworkLogic::MyDestroy(O ? O : eng::Ref<eng::GameObject>(&self));
}

}  // namespace vexlo

namespace eng {

using vexlo::ActivatedAction;
using vexlo::DesignDataReader;

void FieldCodec<ActivatedAction>::read(ActivatedAction& v, const nlohmann::json& j, LoadContext& ctx) {
    DesignDataReader r(j, ctx.where, ctx.file);
    r.expect_object();
    if (!r.read_enum("action_type", v.action_type, ActivatedAction::type_names()))
        r.fail("unknown action type");
    r.read("X", v.X);
    r.read("Y", v.Y);
    r.read("Z", v.Z);
    r.read("S", v.S);
    // The const operator[] of the JSON library requires the key to exist, so has() comes first
    // here and below.
    if (r.has("O")) FieldCodec<Ref<GameObject>>::read(v.O, j["O"], ctx);
    if (r.has("ArrayX")) FieldCodec<std::vector<Ref<GameObject>>>::read(v.ArrayX, j["ArrayX"], ctx);
    // An explicit null counts as no D. D and D_json are set together because write tests D but
    // emits D_json; code that changes one has to change the other.
    if (r.has("D") && !j["D"].is_null()) {
        v.D = vexlo::EquipData::FromJson(r.child("D"));
        v.D_json = j["D"];
    }
    r.finish();
}

nlohmann::json FieldCodec<ActivatedAction>::write(const ActivatedAction& v, const SaveContext& ctx) {
    nlohmann::json j = nlohmann::json::object();
    j["action_type"] = vexlo::enum_to_json(ActivatedAction::type_names(), static_cast<int32_t>(v.action_type));
    // Zero is the default, so an omitted number reads back the same: X 2.5 with Y and Z at 0
    // writes just X.
    if (v.X != 0.0f) j["X"] = v.X;
    if (v.Y != 0.0f) j["Y"] = v.Y;
    if (v.Z != 0.0f) j["Z"] = v.Z;
    if (!v.S.empty()) j["S"] = v.S;
    if (v.O) j["O"] = FieldCodec<Ref<GameObject>>::write(v.O, ctx);
    if (!v.ArrayX.empty()) j["ArrayX"] = FieldCodec<std::vector<Ref<GameObject>>>::write(v.ArrayX, ctx);
    if (v.D) j["D"] = v.D_json;
    return j;
}

void FieldCodec<ActivatedAction>::remap(ActivatedAction& v, const CloneMap& map) {
    FieldCodec<Ref<GameObject>>::remap(v.O, map);
    FieldCodec<std::vector<Ref<GameObject>>>::remap(v.ArrayX, map);
}

void FieldCodec<std::vector<ActivatedAction>>::read(std::vector<ActivatedAction>& v, const nlohmann::json& j,
                                                    LoadContext& ctx) {
    v.clear();
    // A null list is valid and leaves v empty, since the old elements are already cleared.
    if (j.is_null()) return;
    if (!j.is_array()) throw DataError(ctx.describe("actions") + ": expected an array of actions");
    // Sized first: the references are resolved into the elements later.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<ActivatedAction>::read(v[i], j[i], ctx);
}

nlohmann::json FieldCodec<std::vector<ActivatedAction>>::write(const std::vector<ActivatedAction>& v,
                                                               const SaveContext& ctx) {
    auto a = nlohmann::json::array();
    for (auto& x : v) a.push_back(FieldCodec<ActivatedAction>::write(x, ctx));
    return a;
}

void FieldCodec<std::vector<ActivatedAction>>::remap(std::vector<ActivatedAction>& v, const CloneMap& map) {
    for (auto& x : v) FieldCodec<ActivatedAction>::remap(x, map);
}

}  // namespace eng
