#pragma once
// A weapon's current values, shared by the weapon, its projectiles and its
// sub-weapons: rebuilt from the authored values (WeaponDesign), the weapon's
// level-ups and the hero's effects. Links to scene objects are weak handles.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actors/WeaponDesign.h"
#include "engine/core/GameObject.h"
#include "foundations/CharacterUpgradeData.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class PlayerLogic;
class PlayerMovement;
class EnemyLogic;
class ProjectileBehaviour;

class WeaponStats {
public:
    using WeaponFeature = WeaponDesign::WeaponFeature;
    using SubWeaponFeature = WeaponDesign::SubWeaponFeature;
    using SubWeaponFeatureTable = WeaponDesign::SubWeaponFeatureTable;

    // What a weapon reads of its hero: the level, the luck factor, the four effect
    // lists in the order they apply (hero traits, permanent upgrades, the level's
    // modifiers, classes and timed equipment), forge mode, the facing, and the ids
    // of every obtainable weapon for the effects' weapon filters.
    struct HeroEffects {
        int32_t level = 1;
        float luckf = 1.0f;
        bool forge_mode = false;
        std::array<std::vector<CharacterUpgradeData>*, 4> lists{};
        eng::Vec2 dir_vector{};
        std::function<std::set<int32_t>()> usable_weapons;
    };

    std::vector<eng::Ref<ProjectileBehaviour>> all_bullet_instances;
    float burstClipSize_c = 0, manyShoot_c = 0, equiSpreadAngle_c = 0, randomSpreadAngle_c = 0, speed_c = 0,
          normal_speed_c = 0, reloadTime_c = 0, bulletLife_c = 0, bulletTransformLife_c = 0,
          burstTimeBtwProjectiles_c = 0, damage_c = 0, penetration_c = 0, shiftFromKickback_c = 0,
          explosionRadius_c = 0, explosionDamage_c = 0, scaleBullet_c = 0, criticalChance_c = 0;
    float criticalMultiplier_c = 2.0f;
    float criticalBonus_c = 0.0f;
    float forgeScaleMultiplier_c = 1.0f;
    bool explosionDamageOnDirectHit = false;
    float destroyAnimationScale = 1.0f;
    bool countReloadFromEndOfBullets = false;
    float startDistance = 0.0f;
    float fixedSpreadAngle_c = 0.0f;
    eng::Ref<PlayerMovement> playermovement;
    eng::Ref<PlayerLogic> player;
    eng::Ref<EnemyLogic> enemy;
    eng::Ref<EnemyLogic> target_enemy;
    eng::Ref<PlayerLogic> target_player;
    std::string name;
    int32_t weapon_id = 0;
    CoordinateSystem positionSystem = CoordinateSystem::Cartesian;
    TypePosition positionType = TypePosition::Global;
    TypeDirection directionType = TypeDirection::PlayerDirection;
    TypeStartPosition startPositionType = TypeStartPosition::Player;
    float position_amplitude_1 = 0.0f;
    float originalExplosionRadius = 0.0f;
    float environment_multiplier = 1.0f;
    bool is_temporary_wapon = false;
    int32_t level = 0;
    int32_t subWeaponDepth = 0;
    SubWeaponType subWeaponType = SubWeaponType::Main;
    SubWeaponFeatureTable subWeaponFeatures;
    SoundEffect soundWhenBulletExplodes;
    bool dirty = false;

    const std::shared_ptr<WeaponStats>& originalData() const { return originalData_; }
    // Makes this record a sub-weapon record of parent (nothing when parent is this one).
    void setOriginalData(const std::shared_ptr<WeaponStats>& parent, SubWeaponType subType);
    // The root of the chain (this record for a root weapon).
    WeaponStats& GetPrimitiveData();
    const WeaponStats& GetPrimitiveData() const;
    // The first value above 0 up the chain, else default_value.
    float InheritValueFloat(float default_value, const std::function<float(const WeaponStats&)>& getter) const;
    // The current value a weapon stat names; none for AreaOfEffect, StartDistance,
    // RandomizedStart (which act on several values or none) and unknown kinds.
    float* stat(WeaponFeatureType type);
    // A sub-weapon override; false (and nothing changed) for a kind that cannot be overridden.
    static bool applyFeatureValue(WeaponStats& data, float value, WeaponFeatureType featureType);

    // The values rebuilt from the design (with this record's sub-weapon overrides and
    // the forge scale); with a hero, its level-ups up to the design's level and the
    // hero's effects on top.
    void rebuild(const WeaponDesign& design, const HeroEffects* hero);
    void apply_levelup_effect(const WeaponFeature& levelup, const WeaponDesign& design);
    // False when the effect was refused (logged).
    bool apply_equip_effect(CharacterUpgradeData& levelup, int32_t player_level, const WeaponDesign& design,
                            const HeroEffects& hero);
    // The hero's lists applied in order; a bad entry is logged and skipped.
    void apply_hero_effects(const HeroEffects& hero, const WeaponDesign& design);
    static float change_weapon_stat(const WeaponFeature& levelup, float actual_stat);
    static int32_t change_weapon_stat_int(const WeaponFeature& levelup, int32_t actual_stat);
    // The weapon stat a hero effect acts on (its first twelve kinds are the weapon
    // stats themselves); none for the hero's own kinds and MoreProjectiles.
    static std::optional<WeaponFeatureType> WeaponStatOf(CharacterUpgradeData::CharacterFeatureType type);

private:
    std::shared_ptr<WeaponStats> originalData_;
};

}  // namespace vexlo
