#pragma once
// The stored form of a custom weapon: the tunable values of a weapon, the ids of its
// form and growth, and its sub-weapon overrides as two parallel arrays. Declared once
// (describe); the store writes it as compact JSON in this order.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actors/WeaponDesign.h"
#include "actors/WeaponHitValues.h"
#include "engine/core/RecordFields.h"
#include "foundations/ChallengeData.h"

namespace vexlo {

class WeaponController;

class WeaponData : public WeaponHitValues {
public:
    using SubWeaponFeature = WeaponDesign::SubWeaponFeature;

    // A new record: a fresh identity, growth 1, scale 1, everything else zero or empty.
    WeaponData();
    // A new record taking a weapon's values.
    explicit WeaponData(const WeaponController& weapon);
    // A new record (a fresh identity) with every other value of o: a duplicate.
    static WeaponData Duplicate(const WeaponData& o);
    // A plain copy keeps the identity (lists of records copy whole).
    WeaponData(const WeaponData&) = default;
    WeaponData& operator=(const WeaponData&) = default;

    int32_t forgeweapon_type = 0;
    int32_t forgebullet_id = 0;
    int32_t forge_levelup_configuration_id = 1;
    int32_t unique_id = 0;
    std::string name;
    std::string description;
    ChallengeData locking_challenge;
    int32_t locking_gold_cost = 0;
    float startDistance = 0.0f;
    float scaleBullet = 0.0f;
    float forgeScaleMultiplier = 1.0f;
    int32_t burstClipSize = 0;
    int32_t manyShoot = 0;
    float equiSpreadAngle = 0.0f;
    float randomSpreadAngle = 0.0f;
    float speed = 0.0f;
    float bulletLife = 0.0f;
    float burstTimeBtwProjectiles = 0.0f;
    float reloadTime = 0.0f;
    float normal_speed = 0.0f;
    TypeStartPosition startPositionType = TypeStartPosition::Player;
    TypePosition positionType = TypePosition::Global;
    CoordinateSystem positionSystem = CoordinateSystem::Cartesian;
    TypeDirection directionType = TypeDirection::PlayerDirection;
    float startPositionRandomizeWH = 0.0f;
    float bulletTransformLife = 0.0f;
    int64_t forge_unique_id = 0;
    SpreadMode spreadMode = SpreadMode::FromCenterToSides;
    bool countReloadFromEndOfBullets = false;
    bool applyAmountToClipSize = false;
    bool startLoaded = false;
    bool suppressedLevelUpOfAmount = false;
    bool suppressedLevelUpOfBulletLife = false;
    std::vector<int32_t> subweapon_features_keys;
    std::vector<std::vector<SubWeaponFeature>> subweapon_features_values;
    float fixedSpreadAngle = 0.0f;

    void copy_from(const WeaponController& weapon);
    // Every value of o but the identity.
    void copy_from(const WeaponData& o);
    // Gives the weapon a new override table from the parallel arrays, pairing entries
    // up to the shorter array.
    void digestFeatureList(WeaponController& weaponController) const;

    // A fresh identity: the local clock in 100-nanosecond ticks from the year 1, never
    // the same twice in a process.
    static int64_t NewIdentity();

    static void describe(eng::RecordFields<WeaponData>& f);
    // The record's compact JSON text (the 46 fields in order).
    std::string ToJsonText() const;
    // A new record taking the members present; throws eng::ValueError when j is no object.
    static WeaponData FromJson(const nlohmann::json& j);
};

}  // namespace vexlo
