/*
 * Maps the two enumerations to their names through constant tables, which are handed out whole as
 * spans or searched for one value by name_or_number().
 */
#include "foundations/WeaponFeatureTypes.h"

namespace vexlo {

namespace {
constexpr EnumName kFeatureTypes[] = {
    {0, "Damage"},           {1, "AmmoInClip"},         {2, "ManyShot"},          {3, "BulletLife"},
    {4, "BulletSpeed"},      {5, "ReloadTime"},         {6, "TimeBtwShots"},      {7, "EquiSpread"},
    {8, "RandomSpread"},     {9, "Penetration"},        {10, "AreaOfEffect"},     {11, "NormalSpeed"},
    {12, "KickBack"},        {13, "ExplosionRadius"},   {14, "ExplosionDamage"},  {15, "ScaleBullet"},
    {16, "CriticalChance"},  {17, "CriticalMultiplier"}, {18, "CriticalBonus"},   {19, "StartDistance"},
    {20, "RandomizedStart"}, {21, "ForgeScaleMultiplier"}, {22, "BulletTransformLife"}, {23, "FixedSpread"},
};
// The values have gaps, so an entry's position is not its value: 11 sits at index 4.
constexpr EnumName kTargets[] = {
    {0, "MainWeapon"},     {1, "Bullet1OnEndW"},   {2, "Bullet1SubObjW"},  {3, "Bullet1FeatureW"},
    {11, "Bullet2OnEndW"}, {12, "Bullet2SubObjW"}, {13, "Bullet2FeatureW"}, {21, "Bullet3OnEndW"},
    {22, "Bullet3SubObjW"}, {23, "Bullet3FeatureW"},
};

// A value without an entry comes back as digits: in kTargets 12 gives "Bullet2SubObjW", while 4
// gives "4".
std::string name_or_number(std::span<const EnumName> names, int32_t v) {
    const char* n = enum_name(names, v);
    return n ? n : std::to_string(v);
}
}  // namespace

// The span points into the static table, so it stays valid for the whole run and copies nothing.
std::span<const EnumName> WeaponFeatureTypeNames() { return kFeatureTypes; }
std::span<const EnumName> SubWeaponFeatureTargetNames() { return kTargets; }
std::string NameOf(WeaponFeatureType t) { return name_or_number(kFeatureTypes, static_cast<int32_t>(t)); }
std::string NameOf(SubWeaponFeatureTarget t) { return name_or_number(kTargets, static_cast<int32_t>(t)); }

}  // namespace vexlo
