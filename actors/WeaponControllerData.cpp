/*
 * Links the live numbers of a weapon to those it derives from and gives access to single stats by
 * feature kind. Each Data shares ownership of its parent, so a chain stays alive as long as its
 * last link does. Lookups walk from the child towards the root, which is the entry without a
 * parent, and therefore need a chain without cycles.
 */
#include "actors/WeaponController.h"



namespace vexlo {

using WFT = WeaponFeatureType;

// ---- Data and the chain ----

void WeaponController::Data::setOriginalData(const std::shared_ptr<Data>& parent, SubWeaponType subType) {
    // A link to itself would make the walks along the chain endless, so it is ignored, as is a
    // null parent.
    if (!parent || parent.get() == this) return;
    // Only a change of parent marks the data dirty; level, depth and type are copied on each
    // accepted call.
    if (parent != originalData_) dirty = true;
    originalData_ = parent;
    level = parent->level;
    subWeaponDepth = parent->subWeaponDepth + 1;
    subWeaponType = subType;
}

// Returns the root of the chain, which is this object itself when it has no parent.
WeaponController::Data& WeaponController::Data::GetPrimitiveData() {
    Data* d = this;
    while (d->originalData_) d = d->originalData_.get();
    return *d;
}

const WeaponController::Data& WeaponController::Data::GetPrimitiveData() const {
    const Data* d = this;
    while (d->originalData_) d = d->originalData_.get();
    return *d;
}

float WeaponController::Data::InheritValueFloat(float default_value,
                                                const std::function<float(const Data&)>& getter) const {
    // The nearest value above zero wins, beginning with this object; zero and negative values
    // count as unset. A child with 0 under a parent with 1.5 yields 1.5.
    for (const Data* d = this; d; d = d->originalData_.get()) {
        float v = getter(*d);
        if (v > 0.0f) return v;
    }
    return default_value;
}

// The pointer leads into this object, so writing through it changes the live stat. Null means that
// the kind has no stat here.
float* WeaponController::Data::stat(WeaponFeatureType t) {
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

bool WeaponController::Data::applyFeatureValue(Data& d, float value, WeaponFeatureType t) {
    // These three kinds are refused with false. For others true means accepted, not that a stat
    // was written, as a kind without a stat also returns true.
    if (t == WFT::AreaOfEffect || t == WFT::StartDistance || t == WFT::RandomizedStart) return false;
    if (float* v = d.stat(t)) *v = value;  // unknown kinds are ignored
    return true;
}

}  // namespace vexlo
