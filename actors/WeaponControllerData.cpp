#include "actors/WeaponController.h"



namespace vexlo {

using WFT = WeaponFeatureType;

// ---- Data and the chain ----

void WeaponController::Data::setOriginalData(const std::shared_ptr<Data>& parent, SubWeaponType subType) {
    if (!parent || parent.get() == this) return;
    if (parent != originalData_) dirty = true;
    originalData_ = parent;
    level = parent->level;
    subWeaponDepth = parent->subWeaponDepth + 1;
    subWeaponType = subType;
}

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
    for (const Data* d = this; d; d = d->originalData_.get()) {
        float v = getter(*d);
        if (v > 0.0f) return v;
    }
    return default_value;
}

bool WeaponController::Data::applyFeatureValue(Data& d, float value, WeaponFeatureType t) {
    switch (t) {
        case WFT::Damage: d.damage_c = value; break;
        case WFT::AmmoInClip: d.burstClipSize_c = value; break;
        case WFT::ManyShot: d.manyShoot_c = value; break;
        case WFT::BulletLife: d.bulletLife_c = value; break;
        case WFT::BulletSpeed: d.speed_c = value; break;
        case WFT::ReloadTime: d.reloadTime_c = value; break;
        case WFT::TimeBtwShots: d.burstTimeBtwProjectiles_c = value; break;
        case WFT::EquiSpread: d.equiSpreadAngle_c = value; break;
        case WFT::RandomSpread: d.randomSpreadAngle_c = value; break;
        case WFT::Penetration: d.penetration_c = value; break;
        case WFT::NormalSpeed: d.normal_speed_c = value; break;
        case WFT::KickBack: d.shiftFromKickback_c = value; break;
        case WFT::ExplosionRadius: d.explosionRadius_c = value; break;
        case WFT::ExplosionDamage: d.explosionDamage_c = value; break;
        case WFT::ScaleBullet: d.scaleBullet_c = value; break;
        case WFT::CriticalChance: d.criticalChance_c = value; break;
        case WFT::CriticalMultiplier: d.criticalMultiplier_c = value; break;
        case WFT::CriticalBonus: d.criticalBonus_c = value; break;
        case WFT::ForgeScaleMultiplier: d.forgeScaleMultiplier_c = value; break;
        case WFT::BulletTransformLife: d.bulletTransformLife_c = value; break;
        case WFT::FixedSpread: d.fixedSpreadAngle_c = value; break;
        case WFT::AreaOfEffect:
        case WFT::StartDistance:
        case WFT::RandomizedStart: return false;
        default: break;  // unknown kinds are ignored
    }
    return true;
}

}  // namespace vexlo
