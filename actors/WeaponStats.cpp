/*
 * Computes a weapon's current values from its design in a fixed order: plain copy, overrides from
 * the root weapon, forge scale, level-ups, hero effects. Each step works on what the step before
 * left, so moving one changes the numbers. Sub-weapons link to their parent through originalData_,
 * and rebuild reads the root's override table and the ancestors' weapon_id from their own rebuilt
 * state, so a parent has to be rebuilt before its sub-weapons. Linking to a different parent sets
 * dirty, and rebuild clears it.
 */
#include "actors/WeaponStats.h"

#include <cmath>

#include "engine/core/Log.h"

namespace vexlo {

using WFT = WeaponFeatureType;
using CFT = CharacterUpgradeData::CharacterFeatureType;

namespace {
// Drops the fraction toward zero: 2.9 gives 2 and -1.5 gives -1. The result must fit int32_t, as
// the cast is undefined beyond it.
int32_t trunc_int(float v) { return static_cast<int32_t>(std::trunc(v)); }
}  // namespace

// ---- The chain ----

void WeaponStats::setOriginalData(const std::shared_ptr<WeaponStats>& parent, SubWeaponType subType) {
    // A weapon linked to itself would make GetPrimitiveData loop forever, so that call is ignored,
    // as is a null parent; an existing link is kept in both cases.
    if (!parent || parent.get() == this) return;
    // Has to compare before the link is overwritten, or the change of parent would go unnoticed.
    if (parent != originalData_) dirty = true;
    originalData_ = parent;
    level = parent->level;
    subWeaponDepth = parent->subWeaponDepth + 1;
    subWeaponType = subType;
}

// Follows the parent links to the root of the chain; a weapon without a parent is its own root.
// The reference is valid only as long as the chain keeps that object alive.
WeaponStats& WeaponStats::GetPrimitiveData() {
    WeaponStats* d = this;
    while (d->originalData_) d = d->originalData_.get();
    return *d;
}

const WeaponStats& WeaponStats::GetPrimitiveData() const {
    const WeaponStats* d = this;
    while (d->originalData_) d = d->originalData_.get();
    return *d;
}

// Asks this weapon first and then each ancestor, and takes the first value above zero. Zero and
// negative values count as not set: with 0 here and 2.5 in the parent the result is 2.5, and
// default_value is used when no link has a positive one.
float WeaponStats::InheritValueFloat(float default_value,
                                                const std::function<float(const WeaponStats&)>& getter) const {
    for (const WeaponStats* d = this; d; d = d->originalData_.get()) {
        float v = getter(*d);
        if (v > 0.0f) return v;
    }
    return default_value;
}

// Maps a kind to the one working value it changes. Whole-number stats are held as floats so that a
// single pointer type serves them all. Kinds without a single value give nullptr, AreaOfEffect
// among them because it changes two.
float* WeaponStats::stat(WeaponFeatureType t) {
    switch (t) {
        case WFT::Damage: return &damage_c;
        case WFT::AmmoInClip: return &burstClipSize_c;
        case WFT::ManyShot: return &manyShoot_c;
        case WFT::BulletLife: return &bulletLife_c;
        case WFT::BulletSpeed: return &speed_c;
        case WFT::ReloadTime: return &reloadTime_c;
        case WFT::TimeBtwShots: return &burstTimeBtwProjectiles_c;
        case WFT::EquiSpread: return &equiSpreadAngle_c;
        case WFT::RandomSpread: return &randomSpreadAngle_c;
        case WFT::Penetration: return &penetration_c;
        case WFT::NormalSpeed: return &normal_speed_c;
        case WFT::KickBack: return &shiftFromKickback_c;
        case WFT::ExplosionRadius: return &explosionRadius_c;
        case WFT::ExplosionDamage: return &explosionDamage_c;
        case WFT::ScaleBullet: return &scaleBullet_c;
        case WFT::CriticalChance: return &criticalChance_c;
        case WFT::CriticalMultiplier: return &criticalMultiplier_c;
        case WFT::CriticalBonus: return &criticalBonus_c;
        case WFT::ForgeScaleMultiplier: return &forgeScaleMultiplier_c;
        case WFT::BulletTransformLife: return &bulletTransformLife_c;
        case WFT::FixedSpread: return &fixedSpreadAngle_c;
        default: return nullptr;
    }
}

// Returns false only for the three refused kinds. A kind that stat does not know changes nothing
// and still returns true, so the caller logs no error for it.
bool WeaponStats::applyFeatureValue(WeaponStats& d, float value, WeaponFeatureType t) {
    if (t == WFT::AreaOfEffect || t == WFT::StartDistance || t == WFT::RandomizedStart) return false;
    if (float* v = d.stat(t)) *v = value;  // unknown kinds are ignored
    return true;
}

// ---- Rebuild ----

void WeaponStats::rebuild(const WeaponDesign& w, const HeroEffects* hero) {
    dirty = false;
    level = w.level;
    position_amplitude_1 = w.position_amplitude_1;
    positionSystem = w.positionSystem;
    positionType = w.positionType;
    directionType = w.directionType;
    startPositionType = w.startPositionType;
    name = w.name;

    weapon_id = w.unique_id;
    // The working values start again from the design on every rebuild; without this, level-ups and
    // effects would pile up on the previous results.
    burstClipSize_c = static_cast<float>(w.burstClipSize);
    manyShoot_c = static_cast<float>(w.manyShoot);
    damage_c = static_cast<float>(w.damage);
    penetration_c = static_cast<float>(w.penetration);
    explosionDamage_c = static_cast<float>(w.explosionDamage);
    equiSpreadAngle_c = w.equiSpreadAngle;
    randomSpreadAngle_c = w.randomSpreadAngle;
    fixedSpreadAngle_c = w.fixedSpreadAngle;
    speed_c = w.speed;
    normal_speed_c = w.normal_speed;
    reloadTime_c = w.reloadTime;
    bulletLife_c = w.bulletLife;
    bulletTransformLife_c = w.bulletTransformLife;
    burstTimeBtwProjectiles_c = w.burstTimeBtwProjectiles;
    shiftFromKickback_c = w.shiftFromKickback;
    explosionRadius_c = w.explosionRadius;
    scaleBullet_c = w.scaleBullet;
    criticalChance_c = w.criticalChance;
    criticalMultiplier_c = w.criticalMultiplier;
    forgeScaleMultiplier_c = w.forgeScaleMultiplier;
    criticalBonus_c = 0.0f;
    explosionDamageOnDirectHit = w.explosionDamageOnDirectHit;
    startDistance = w.startDistance;
    countReloadFromEndOfBullets = w.countReloadFromEndOfBullets;

    if (originalData_) {
        const WeaponStats& root = GetPrimitiveData();
        // The key joins kind and depth: OnEndWeapon (1) directly below the root gives 1, and
        // SubObjectUseWeapon (2) one step deeper gives 12.
        int32_t key = static_cast<int32_t>(subWeaponType) + 10 * (subWeaponDepth - 1);
        auto it = root.subWeaponFeatures.find(key);
        if (it != root.subWeaponFeatures.end())
            for (const SubWeaponFeature& sf : it->second)
                if (!applyFeatureValue(*this, sf.value, sf.featureType))
                    eng::log_error("Weapon " + w.name + ": a sub-weapon override of " + NameOf(sf.featureType) +
                                   " is not supported; skipped");
    }

    subWeaponFeatures = w.subWeaponFeatures;
    soundWhenBulletExplodes = w.soundWhenBulletExplodes;
    // Comes after the overrides, which may set the scale, the radius or the multiplier itself, and
    // before the level-ups, whose additions are not scaled. With scale 2 and multiplier 1.5 the
    // result is 3, and a level-up of +1 then gives 4, not 4.5.
    scaleBullet_c *= forgeScaleMultiplier_c;
    explosionRadius_c *= forgeScaleMultiplier_c;
    // Without hero data the values stop here, with neither level-ups nor effects applied.
    if (!hero) return;

    // Level 1 applies nothing and level 3 applies entries 0 and 1. The check inside ends the loop
    // when the level goes beyond the list.
    for (int k = 0; k <= w.level - 2; ++k) {
        if (k >= static_cast<int>(w.levelup_configuration.size())) break;
        for (const WeaponFeature& wf : w.levelup_configuration[static_cast<size_t>(k)].features)
            apply_levelup_effect(wf, w);
    }
    apply_hero_effects(*hero, w);
}

// Applies the lists in order, each effect to the value left by the one before. List 0 is left out
// in forge mode, and null lists are passed over. The entries are not const because a weapon filter
// may be resolved on them along the way.
void WeaponStats::apply_hero_effects(const HeroEffects& hero, const WeaponDesign& w) {
    for (size_t li = 0; li < hero.lists.size(); ++li) {
        if (li == 0 && hero.forge_mode) continue;
        auto* list = hero.lists[li];
        if (!list) continue;
        for (CharacterUpgradeData& e : *list) apply_equip_effect(e, hero.level, w, hero);
    }
}

// Returns false only for an additive BulletSpeed effect; an effect that does not concern this
// weapon counts as handled and returns true.
bool WeaponStats::apply_equip_effect(CharacterUpgradeData& e, int32_t L, const WeaponDesign& w,
                                     const HeroEffects& hero) {
    // The id that filters are checked against is the first positive one among the weapon, its
    // parent and its grandparent: 0, 0 and 7 give 7. If it stays 0, no filter is consulted and the
    // effect applies.
    int32_t presented = 0;
    if (w.unique_id > 0) presented = w.unique_id;
    else if (originalData_ && originalData_->weapon_id > 0) presented = originalData_->weapon_id;
    else if (originalData_ && originalData_->originalData_ && originalData_->originalData_->weapon_id > 0)
        presented = originalData_->originalData_->weapon_id;
    if (presented > 0 && !e.weapon_filter_processed && hero.usable_weapons) {
        // Filters resolve against the weapon catalogue; without one they cannot be read
        // and every effect applies.
        const std::set<int32_t> usable = hero.usable_weapons();
        if (!usable.empty()) e.process_weapon_filter(usable);
    }
    if (presented > 0 && e.weapon_filter_processed && !e.admits(presented)) return true;
    const int32_t t = static_cast<int32_t>(e.type);
    if (t < 0 || t > 39) return true;
    auto f = [&](float& v) { v = e.Apply(v, L); };
    if (e.type == CFT::MoreProjectiles) {
        // The design decides whether extra projectiles lengthen the burst or widen the volley, so
        // this kind is settled before the general lookup.
        if (!w.suppressedLevelUpOfAmount) f(w.applyAmountToClipSize ? burstClipSize_c : manyShoot_c);
        return true;
    }
    const std::optional<WFT> stat_kind = WeaponStatOf(e.type);
    if (!stat_kind) return true;
    switch (*stat_kind) {
        case WFT::AmmoInClip:
        case WFT::ManyShot:
            if (!w.suppressedLevelUpOfAmount) f(*stat(*stat_kind));
            break;
        // DurationOfEffect arrives here too, as WeaponStatOf maps it to BulletLife. The
        // suppression flag covers bulletLife_c only; a positive bulletTransformLife_c still
        // changes.
        case WFT::BulletLife:
            if (!w.suppressedLevelUpOfBulletLife) f(bulletLife_c);
            if (bulletTransformLife_c > 0.0f) f(bulletTransformLife_c);
            break;
        case WFT::BulletSpeed:
            if (e.IsAdditionalOperation()) {
                // A bad record must not stop the rebuild of every other value.
                eng::log_error("Cannot use additional operation in BulletSpeed or it can break certain weapons (effect " +
                               e.name + " skipped)");
                return false;
            }
            f(speed_c);
            f(normal_speed_c);
            break;
        // Below 0 means unlimited, and adding 2 to -1 would turn that into a limit of 1.
        case WFT::Penetration:
            if (penetration_c >= 0.0f) f(penetration_c);
            break;
        case WFT::AreaOfEffect:
            f(scaleBullet_c);
            f(explosionRadius_c);
            break;
        default: f(*stat(*stat_kind)); break;
    }
    return true;
}

// Kinds from 0 to NormalSpeed are cast by number, so both enumerations must keep the same order in
// that stretch; later kinds are matched one by one. An empty result means the effect changes no
// weapon stat.
std::optional<WeaponFeatureType> WeaponStats::WeaponStatOf(CFT t) {
    const int32_t n = static_cast<int32_t>(t);
    if (n >= 0 && n <= static_cast<int32_t>(CFT::NormalSpeed)) return static_cast<WFT>(n);
    switch (t) {
        case CFT::Kickback: return WFT::KickBack;
        case CFT::ExplosionRadius: return WFT::ExplosionRadius;
        case CFT::ExplosionDamage: return WFT::ExplosionDamage;
        case CFT::ScaleBullet: return WFT::ScaleBullet;
        case CFT::DurationOfEffect: return WFT::BulletLife;
        case CFT::CriticalChance: return WFT::CriticalChance;
        case CFT::CriticalMultiplier: return WFT::CriticalMultiplier;
        case CFT::CriticalBonus: return WFT::CriticalBonus;
        case CFT::FixedSpread: return WFT::FixedSpread;
        default: return std::nullopt;
    }
}

float WeaponStats::change_weapon_stat(const WeaponFeature& lv, float a) {
    switch (lv.operation) {
        case WeaponFeature::Operator::AddX: return a + lv.X;
        case WeaponFeature::Operator::MultiplyX: return a * lv.X;
        case WeaponFeature::Operator::SetToX: return lv.X;
    }
    return a;
}

// Calculates in float and truncates the result, so 5 times 1.25 gives 6, and adding 0.9 to 3
// leaves 3.
int32_t WeaponStats::change_weapon_stat_int(const WeaponFeature& lv, int32_t a) {
    switch (lv.operation) {
        case WeaponFeature::Operator::AddX: return trunc_int(static_cast<float>(a) + lv.X);
        case WeaponFeature::Operator::MultiplyX: return trunc_int(lv.X * static_cast<float>(a));
        case WeaponFeature::Operator::SetToX: return trunc_int(lv.X);
    }
    return a;
}

void WeaponStats::apply_levelup_effect(const WeaponFeature& lv, const WeaponDesign& w) {
    auto f = [&](float& v) { v = change_weapon_stat(lv, v); };
    switch (lv.type) {
        case WFT::BulletLife:
            if (!w.suppressedLevelUpOfBulletLife) f(bulletLife_c);
            if (bulletTransformLife_c > 0.0f) f(bulletTransformLife_c);
            break;
        // A level-up changes just one of the two speeds, chosen by forgeweapon_type, whereas a
        // hero effect changes both.
        case WFT::BulletSpeed:
            if (w.forgeweapon_type == 2) f(normal_speed_c);
            else f(speed_c);
            break;
        // Unlimited penetration is left alone, and a limited one stays a whole number: 2 times 1.3
        // gives 2.
        case WFT::Penetration:
            if (penetration_c >= 0.0f)
                penetration_c = static_cast<float>(change_weapon_stat_int(lv, trunc_int(penetration_c)));
            break;
        case WFT::AreaOfEffect:
            f(scaleBullet_c);
            f(explosionRadius_c);
            break;
        case WFT::ForgeScaleMultiplier: break;  // set by the forge only
        // Kinds for which stat returns nullptr are passed over without an error.
        default:
            if (float* v = stat(lv.type)) f(*v);
            break;
    }
}

}  // namespace vexlo
