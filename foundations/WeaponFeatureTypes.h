#pragma once
// The weapon stats a weapon level-up or a forge slider sets, and which weapon of a
// design they apply to (the main weapon, or a weapon carried by a bullet: sub-weapon
// kind + 10 x (depth - 1)). The weapon code uses these same enumerations.
#include <cstdint>
#include <span>
#include <string>

#include "foundations/DesignDataReader.h"

namespace vexlo {

enum class WeaponFeatureType : int32_t {
    Damage = 0,
    AmmoInClip = 1,
    ManyShot = 2,
    BulletLife = 3,
    BulletSpeed = 4,
    ReloadTime = 5,
    TimeBtwShots = 6,
    EquiSpread = 7,
    RandomSpread = 8,
    Penetration = 9,
    AreaOfEffect = 10,
    NormalSpeed = 11,
    KickBack = 12,
    ExplosionRadius = 13,
    ExplosionDamage = 14,
    ScaleBullet = 15,
    CriticalChance = 16,
    CriticalMultiplier = 17,
    CriticalBonus = 18,
    StartDistance = 19,
    RandomizedStart = 20,
    ForgeScaleMultiplier = 21,
    BulletTransformLife = 22,
    FixedSpread = 23,
};

enum class SubWeaponFeatureTarget : int32_t {
    MainWeapon = 0,
    Bullet1OnEndW = 1,
    Bullet1SubObjW = 2,
    Bullet1FeatureW = 3,
    Bullet2OnEndW = 11,
    Bullet2SubObjW = 12,
    Bullet2FeatureW = 13,
    Bullet3OnEndW = 21,
    Bullet3SubObjW = 22,
    Bullet3FeatureW = 23,
};

std::span<const EnumName> WeaponFeatureTypeNames();
std::span<const EnumName> SubWeaponFeatureTargetNames();
// The enumeration name; the number as text for a value without one.
std::string NameOf(WeaponFeatureType t);
std::string NameOf(SubWeaponFeatureTarget t);

}  // namespace vexlo
