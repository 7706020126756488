/*
 * Rebuilds a weapon's working numbers from its base fields, so repeated rebuilds don't pile
 * upgrades on upgrades. refresh_weapon_stats copies the controller's fields into data_, lays
 * sub-weapon overrides and the forge scale over them and then, if the data has a player, applies
 * level-up steps followed by the hero's effects. That order matters, because adding and
 * multiplying give different results when swapped. levelup raises the level and runs the rebuild.
 * A changed projectile count goes on to BulletCountChanged, which can clear live shots and restart
 * the firing timers.
 */
#include "actors/WeaponController.h"

#include <algorithm>
#include <cmath>

#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "control/GameLogic.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "presentation/GameObjectPool.h"

namespace vexlo {

using AF = WeaponAdditionalFeature::FeatureType;
using WFT = WeaponFeatureType;
using CFT = CharacterUpgradeData::CharacterFeatureType;

// ---- Rebuild ----

void WeaponController::refresh_weapon_stats() {
    Data& d = *data_;
    d.dirty = false;
    d.level = level;
    d.is_temporary_wapon = is_temporary;
    d.position_amplitude_1 = position_amplitude_1;
    d.positionSystem = positionSystem;
    d.positionType = positionType;
    d.directionType = directionType;
    d.startPositionType = startPositionType;
    d.name = name;
    // Saved before they are overwritten, so the end of the method can tell whether the projectile
    // counts differ from the previous rebuild.
    const float old_clip = d.burstClipSize_c, old_many = d.manyShoot_c;

    d.weapon_id = unique_id;
    d.burstClipSize_c = static_cast<float>(burstClipSize);
    d.manyShoot_c = static_cast<float>(manyShoot);
    d.damage_c = static_cast<float>(damage);
    d.penetration_c = static_cast<float>(penetration);
    d.explosionDamage_c = static_cast<float>(explosionDamage);
    d.equiSpreadAngle_c = equiSpreadAngle;
    d.randomSpreadAngle_c = randomSpreadAngle;
    d.fixedSpreadAngle_c = fixedSpreadAngle;
    d.speed_c = speed;
    d.normal_speed_c = normal_speed;
    d.reloadTime_c = reloadTime;
    d.bulletLife_c = bulletLife;
    d.bulletTransformLife_c = bulletTransformLife;
    d.burstTimeBtwProjectiles_c = burstTimeBtwProjectiles;
    d.shiftFromKickback_c = shiftFromKickback;
    d.explosionRadius_c = explosionRadius;
    d.scaleBullet_c = scaleBullet;
    d.criticalChance_c = criticalChance;
    d.criticalMultiplier_c = criticalMultiplier;
    d.forgeScaleMultiplier_c = forgeScaleMultiplier;
    // The bonus has no base field to copy. Without this reset, additions from the last rebuild
    // would be counted again.
    d.criticalBonus_c = 0.0f;
    d.explosionDamageOnDirectHit = explosionDamageOnDirectHit;
    d.startDistance = startDistance;
    d.countReloadFromEndOfBullets = countReloadFromEndOfBullets;

    if (d.originalData()) {
        const Data& root = d.GetPrimitiveData();
        // Overrides live in the root record under type plus ten for each depth beyond the first:
        // type 3 at depth 2 gives 3 + 10 * 1 = 13.
        int32_t key = static_cast<int32_t>(d.subWeaponType) + 10 * (d.subWeaponDepth - 1);
        auto it = root.subWeaponFeatures.find(key);
        if (it != root.subWeaponFeatures.end())
            for (const SubWeaponFeature& sf : it->second)
                if (!Data::applyFeatureValue(d, sf.value, sf.featureType))
                    eng::log_error("Weapon " + name + ": a sub-weapon override of " + NameOf(sf.featureType) +
                                   " is not supported; skipped");
    }

    prefabs_list.clear();
    if (prefab) prefabs_list.push_back(prefab);
    for (auto& f : additionalFeatures)
        if (f.type == AF::AlternativeBullet && f.value3) prefabs_list.push_back(f.value3);

    d.subWeaponFeatures = subWeaponFeatures;
    d.soundWhenBulletExplodes = soundWhenBulletExplodes;
    // Comes after the overrides, so an overridden scale is multiplied too, and before the
    // upgrades, so an added amount is not: scale 2 with multiplier 1.5 gives 3, and a level-up of
    // +1 then gives 4.
    d.scaleBullet_c *= d.forgeScaleMultiplier_c;
    d.explosionRadius_c *= d.forgeScaleMultiplier_c;

    PlayerLogic* hero = d.player.get();
    // Without a player the values stay at this stage; the count check, the callback and the
    // cooldown limits are skipped as well.
    if (!hero) return;

    // Level 1 is the plain weapon, so entry k belongs to level k + 2: level 3 applies entries 0
    // and 1. Levels past the end of the configuration add nothing.
    for (int k = 0; k <= level - 2; ++k) {
        if (k >= static_cast<int>(levelup_configuration.size())) break;
        for (const WeaponFeature& wf : levelup_configuration[static_cast<size_t>(k)].features)
            apply_levelup_effect(wf);
    }
    apply_hero_effects(ReadHero(*hero));

    if (d.manyShoot_c != old_many || d.burstClipSize_c != old_clip) BulletCountChanged(false);
    if (weapon_stats_refreshed) weapon_stats_refreshed();
    // A shorter reload cuts the wait in progress, while a longer one doesn't extend it: with 2.0
    // left, a new total of 1.5 lowers it to 1.5, but 0.4 left stays 0.4.
    currentReloadCooldown =
        std::min(d.reloadTime_c + (countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f), currentReloadCooldown);
    currentBurstCooldown = std::min(d.burstTimeBtwProjectiles_c, currentBurstCooldown);
}

// Effects build on each other's results in list order. Forge mode leaves out the first list, and a
// null list is passed over.
void WeaponController::apply_hero_effects(const HeroEffects& hero) {
    for (size_t li = 0; li < hero.lists.size(); ++li) {
        if (li == 0 && hero.forge_mode) continue;
        auto* list = hero.lists[li];
        if (!list) continue;
        for (CharacterUpgradeData& e : *list) apply_equip_effect(e, hero.level);
    }
}

// Returns false just for the refused additive bullet speed; an effect that is filtered out,
// suppressed or has no matching stat still returns true.
bool WeaponController::apply_equip_effect(CharacterUpgradeData& e, int32_t L) {
    Data& d = *data_;
    int32_t presented = 0;
    // The id used for filtering is the weapon's own if positive, otherwise its parent's, otherwise
    // its grandparent's. If none is positive, the filter is not consulted and the effect goes
    // ahead.
    if (unique_id > 0) presented = unique_id;
    else if (d.originalData() && d.originalData()->weapon_id > 0) presented = d.originalData()->weapon_id;
    else if (d.originalData() && d.originalData()->originalData() && d.originalData()->originalData()->weapon_id > 0)
        presented = d.originalData()->originalData()->weapon_id;
    if (presented > 0 && !e.weapon_filter_processed) {
        // Filters resolve against the weapon catalogue; without one they cannot be read
        // and every effect applies.
        const std::set<int32_t> usable = usable_weapon_ids();
        if (!usable.empty()) e.process_weapon_filter(usable);
    }
    if (presented > 0 && e.weapon_filter_processed && !e.admits(presented)) return true;
    const int32_t t = static_cast<int32_t>(e.type);
    if (t < 0 || t > 39) return true;
    auto f = [&](float& v) { v = e.Apply(v, L); };
    if (e.type == CFT::MoreProjectiles) {
        // The extra amount goes either to the clip or to the shots fired together, never to both.
        if (!suppressedLevelUpOfAmount) f(applyAmountToClipSize ? d.burstClipSize_c : d.manyShoot_c);
        return true;
    }
    const std::optional<WFT> stat = WeaponStatOf(e.type);
    if (!stat) return true;
    switch (*stat) {
        case WFT::AmmoInClip:
        case WFT::ManyShot:
            if (!suppressedLevelUpOfAmount) f(*d.stat(*stat));
            break;
        case WFT::BulletLife:
            if (!suppressedLevelUpOfBulletLife) f(d.bulletLife_c);
            // The suppress flag covers the bullet life alone. The transform life still changes,
            // but a zero stays zero, so an additive effect can't switch it on.
            if (d.bulletTransformLife_c > 0.0f) f(d.bulletTransformLife_c);
            break;
        case WFT::BulletSpeed:
            if (e.IsAdditionalOperation()) {
                // A bad record must not stop the rebuild of every other value.
                eng::log_error("Cannot use additional operation in BulletSpeed or it can break certain weapons (effect " +
                               e.name + " skipped)");
                return false;
            }
            f(d.speed_c);
            f(d.normal_speed_c);
            break;
        case WFT::Penetration:
            // A negative penetration is kept as it is; scaling or adding could otherwise carry it
            // into the ordinary range.
            if (d.penetration_c >= 0.0f) f(d.penetration_c);
            break;
        case WFT::AreaOfEffect:
            f(d.scaleBullet_c);
            f(d.explosionRadius_c);
            break;
        default: f(*d.stat(*stat)); break;
    }
    return true;
}

// Up to NormalSpeed the two enums share their numbers, so a cast is enough; reordering either one
// in that range would redirect effects to the wrong stat. Later types are matched by name, and an
// empty result makes apply_equip_effect ignore the effect.
std::optional<WeaponFeatureType> WeaponController::WeaponStatOf(CFT t) {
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

float WeaponController::change_weapon_stat(const WeaponFeature& lv, float a) {
    switch (lv.operation) {
        case WeaponFeature::Operator::AddX: return a + lv.X;
        case WeaponFeature::Operator::MultiplyX: return a * lv.X;
        case WeaponFeature::Operator::SetToX: return lv.X;
    }
    return a;
}

// Calculates in float and passes the result through trunc_int, so penetration stays a whole number
// when a level-up multiplies it by a fraction.
int32_t WeaponController::change_weapon_stat_int(const WeaponFeature& lv, int32_t a) {
    switch (lv.operation) {
        case WeaponFeature::Operator::AddX: return trunc_int(static_cast<float>(a) + lv.X);
        case WeaponFeature::Operator::MultiplyX: return trunc_int(lv.X * static_cast<float>(a));
        case WeaponFeature::Operator::SetToX: return trunc_int(lv.X);
    }
    return a;
}

// Counterpart of apply_equip_effect for the weapon's own level steps, with the same guards on
// bullet life and penetration. Here bullet speed changes one of the two speed values, not both.
void WeaponController::apply_levelup_effect(const WeaponFeature& lv) {
    Data& d = *data_;
    auto f = [&](float& v) { v = change_weapon_stat(lv, v); };
    switch (lv.type) {
        case WFT::BulletLife:
            if (!suppressedLevelUpOfBulletLife) f(d.bulletLife_c);
            if (d.bulletTransformLife_c > 0.0f) f(d.bulletTransformLife_c);
            break;
        case WFT::BulletSpeed:
            // Type 2 weapons carry their speed in normal_speed_c, matching the split made by
            // copy_speeds in WeaponData.
            if (forgeweapon_type == 2) f(d.normal_speed_c);
            else f(d.speed_c);
            break;
        case WFT::Penetration:
            if (d.penetration_c >= 0.0f)
                d.penetration_c = static_cast<float>(change_weapon_stat_int(lv, trunc_int(d.penetration_c)));
            break;
        case WFT::AreaOfEffect:
            f(d.scaleBullet_c);
            f(d.explosionRadius_c);
            break;
        case WFT::ForgeScaleMultiplier: break;  // set by the forge only
        default:
            if (float* v = d.stat(lv.type)) f(*v);
            break;
    }
}

void WeaponController::levelup() {
    // Logged before the level rises, so the entry is filed under the level being left: weapon 12
    // at level 3 uses key 12 + 3000 = 3012.
    if (GameLogic::advancedStatsEnabled)
        Statistics::run.weapon_upgraded_advanced[data_->weapon_id + data_->level * 1000] = GameLogic::run.secondi_passati;
    ++level;
    refresh_weapon_stats();
    if (data_->player) {
        GameLogic::run.ui_weapon_dirty = true;
        GameLogic::run.ui_any_dirty = true;
    }
}

void WeaponController::setOriginalData(const std::shared_ptr<Data>& weapon, SubWeaponType t) {
    data_->setOriginalData(weapon, t);
    // The controller must take over the data's level, because the next rebuild copies the
    // controller's level back and would undo it. The dirty mark stays until refresh_weapon_stats
    // clears it.
    if (level != data_->level) {
        level = data_->level;
        data_->dirty = true;
    }
}

// Restarts firing with the new projectile count. Unless forced, it acts just for weapons with
// resetProjectilesOnStop.
void WeaponController::BulletCountChanged(bool forced) {
    if (!forced && !resetProjectilesOnStop) return;
    // Loops over a copy, since destroying a projectile may change the live list and invalidate the
    // iteration.
    for (auto& r : std::vector<eng::Ref<ProjectileBehaviour>>(data_->all_bullet_instances))
        if (ProjectileBehaviour* p = r.get())
            if (p->enabled()) p->destroyFromWeaponController();
    if (attack_in_progress) terminate_burst(true);
    // Set after the burst has ended, so these short waits replace whatever timers were running and
    // firing can resume almost at once.
    currentReloadCooldown = 0.01f;
    currentBurstCooldown = 0.01f;
}

void WeaponController::StopMovement(float) {
    if (!resetProjectilesOnStop) return;
    BulletCountChanged(true);
}

// Pools are keyed by prefab name. The old pool is released before the new one is requested, and a
// missing prefab gives an empty name, which also releases the old pool.
void WeaponController::refreshPooling() {
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (!pool) return;
    const std::string tname = prefab ? prefab->name() : std::string();
    if (!currentProjPoolname.empty() && currentProjPoolname != tname) {
        pool->MarkDynamicPoolNotNeeded(currentProjPoolname, this);
        currentProjPoolname.clear();
    }
    if (AllowPooling && prefab) {
        pool->CreateDynamicPool(this, tname);
        currentProjPoolname = tname;
    }
}

}  // namespace vexlo
