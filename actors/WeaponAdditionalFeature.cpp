/*
 * Converts a weapon's list of special firing rules from and to JSON. Reading replaces the whole
 * list and goes through the entries in order, while writing emits an object with all four fields
 * for each rule. Both directions share the name table behind FeatureTypeNames, so the type is
 * stored by name and the two must agree on it.
 */
#include "actors/WeaponAdditionalFeature.h"

namespace vexlo {

namespace {
// Each number pairs with the FeatureType enumerator of the same value. A new enumerator needs a
// row here, or its name is refused on load.
constexpr EnumName kTypes[] = {{0, "StopEnemyDuringShoot"},
                               {1, "StopEnemyForXTime"},
                               {2, "IncreaseStartDistanceEachShot"},
                               {3, "increaseStartAngleEachShot"},
                               {4, "UseOnlyFirstInitAsStart"},
                               {5, "CheckTargetDistanceBeforeShooting"},
                               {6, "StopAfterFirstShot"},
                               {7, "AlternativeBullet"},
                               {8, "ActivateParticleBeforeShot"},
                               {9, "AlternativeRandomBullet"},
                               {10, "DisableAfterFirstShot"},
                               {11, "ChangeDirectionForShot"}};
}  // namespace

std::span<const EnumName> WeaponAdditionalFeature::FeatureTypeNames() { return kTypes; }

}  // namespace vexlo

namespace eng {

void FieldCodec<std::vector<vexlo::WeaponAdditionalFeature>>::read(std::vector<vexlo::WeaponAdditionalFeature>& v,
                                                                   const nlohmann::json& j, LoadContext& ctx) {
    vexlo::DesignDataReader list(j, "additionalFeatures");
    if (!list.is_array()) list.fail("expected an array");
    v.clear();
    // Room for the full list up front means push_back does not reallocate, so the addresses of
    // added elements hold throughout the loop.
    v.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        vexlo::DesignDataReader r = list.at(i);
        r.expect_object();
        vexlo::WeaponAdditionalFeature f;
        if (!r.read_enum("type", f.type, vexlo::WeaponAdditionalFeature::FeatureTypeNames())) {
            // A skipped entry leaves v shorter than the JSON list, so i indexes the JSON and not
            // v.
            r.warn("unknown weapon feature; skipped");
            continue;
        }
        r.read("value1", f.value1);
        r.read("value2", f.value2);
        v.push_back(f);
        // The reference is read into the element already stored in v, not into the local f.
        // Without the key, value3 keeps its default.
        if (j[i].contains("value3")) FieldCodec<Ref<GameObject>>::read(v.back().value3, j[i]["value3"], ctx);
    }
}

nlohmann::json FieldCodec<std::vector<vexlo::WeaponAdditionalFeature>>::write(
    const std::vector<vexlo::WeaponAdditionalFeature>& v, const SaveContext& ctx) {
    auto a = nlohmann::json::array();
    for (auto& f : v)
        a.push_back({{"type", vexlo::enum_to_json(vexlo::WeaponAdditionalFeature::FeatureTypeNames(),
                                                  static_cast<int32_t>(f.type))},
                     {"value1", f.value1},
                     {"value2", f.value2},
                     {"value3", FieldCodec<Ref<GameObject>>::write(f.value3, ctx)}});
    return a;
}

}  // namespace eng
