/*
 * Describes one firing rule as plain data and gives a vector of such rules its own JSON codec. The
 * rule does nothing by itself: the weapon's attack code looks at the type and decides how to use
 * the values.
 */
#pragma once
// A special firing rule of a weapon: its kind, two numbers and a template.
#include <cstdint>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class WeaponAdditionalFeature {
public:
    enum class FeatureType : int32_t {
        StopEnemyDuringShoot = 0,
        StopEnemyForXTime = 1,
        IncreaseStartDistanceEachShot = 2,
        increaseStartAngleEachShot = 3,
        UseOnlyFirstInitAsStart = 4,
        CheckTargetDistanceBeforeShooting = 5,
        StopAfterFirstShot = 6,
        AlternativeBullet = 7,
        ActivateParticleBeforeShot = 8,
        AlternativeRandomBullet = 9,
        DisableAfterFirstShot = 10,
        ChangeDirectionForShot = 11,
    };
    static std::span<const EnumName> FeatureTypeNames();

    FeatureType type = FeatureType::StopEnemyDuringShoot;
    // The unit depends on type: seconds for StopEnemyForXTime, a distance for
    // CheckTargetDistanceBeforeShooting, a rotation for increaseStartAngleEachShot.
    float value1 = 0.0f;
    float value2 = 0.0f;
    eng::Ref<eng::GameObject> value3;  // a projectile template
};

}  // namespace vexlo

namespace eng {
// {"type": "AlternativeBullet", "value1": 0, "value2": 0, "value3": "template:Name"}
template <>
struct FieldCodec<std::vector<vexlo::WeaponAdditionalFeature>> {
    static void read(std::vector<vexlo::WeaponAdditionalFeature>& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const std::vector<vexlo::WeaponAdditionalFeature>& v, const SaveContext& ctx);
    static constexpr bool has_refs = true;
    // value3 is the one field that refers to another object, so it alone passes through the clone
    // map; the numbers are left as copied.
    static void remap(std::vector<vexlo::WeaponAdditionalFeature>& v, const CloneMap& map) {
        for (auto& f : v) FieldCodec<Ref<GameObject>>::remap(f.value3, map);
    }
};
}  // namespace eng
