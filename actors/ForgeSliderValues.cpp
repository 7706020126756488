/*
 * Translates between the whole numbers of the forge's sliders and the fields of a weapon, and
 * works out the default for each slider. Scale_of picks the conversion, while float_field and
 * int_field pick the weapon member, so a new stat has to be entered consistently in these tables.
 * SetValueWeapon and getValue are the write and read sides. DefaultApplyPreset chains the rest:
 * ResolveOverride merges the form's preset, getDefault searches for a value, and SetValueWeapon
 * writes it. Values for weapons fired by the projectile are kept as overrides on the main weapon,
 * not written into those weapons.
 */
#include "actors/ForgeSliderValues.h"

#include <climits>
#include <cmath>

#include "actors/BulletFeatures.h"
#include "actors/ForgeBullet_Data.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/TriggeredAction.h"
#include "engine/core/Log.h"

namespace vexlo {

using T = WeaponFeatureType;
using Target = SubWeaponFeatureTarget;

namespace {

// How a slider number relates to the weapon's value: 150 hundredths is 1.5, 35 tenths is 3.5, a
// rate v stands for 10 / v, and plain numbers are equal.
enum class Scale { Hundredths, Tenths, Rate, Plain };

Scale scale_of(T t) {
    switch (t) {
        case T::BulletLife:
        case T::KickBack:
        case T::ScaleBullet:
        case T::StartDistance:
        case T::RandomizedStart:
        case T::ForgeScaleMultiplier:
        case T::BulletTransformLife: return Scale::Hundredths;
        case T::BulletSpeed: return Scale::Tenths;
        case T::ReloadTime:
        case T::TimeBtwShots: return Scale::Rate;
        default: return Scale::Plain;
    }
}

int32_t to_int(float x) {
    if (!std::isfinite(x)) return 0;
    const float r = std::nearbyint(x);
    // INT32_MAX becomes 2147483648 as a float, one more than the integer can hold. The comparison
    // therefore has to include equality, or the cast at the end would overflow.
    if (r >= static_cast<float>(INT32_MAX)) return INT32_MAX;
    if (r <= static_cast<float>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// The float design field a stat writes; none for the integer ones and those without a field.
float* float_field(WeaponController& w, T t) {
    switch (t) {
        case T::BulletLife: return &w.bulletLife;
        case T::BulletSpeed: return &w.speed;
        case T::ReloadTime: return &w.reloadTime;
        case T::TimeBtwShots: return &w.burstTimeBtwProjectiles;
        case T::KickBack: return &w.shiftFromKickback;
        case T::ScaleBullet: return &w.scaleBullet;
        case T::StartDistance: return &w.startDistance;
        case T::ForgeScaleMultiplier: return &w.forgeScaleMultiplier;
        case T::BulletTransformLife: return &w.bulletTransformLife;
        case T::EquiSpread: return &w.equiSpreadAngle;
        case T::RandomSpread: return &w.randomSpreadAngle;
        case T::NormalSpeed: return &w.normal_speed;
        case T::ExplosionRadius: return &w.explosionRadius;
        case T::CriticalChance: return &w.criticalChance;
        case T::CriticalMultiplier: return &w.criticalMultiplier;
        case T::FixedSpread: return &w.fixedSpreadAngle;
        // Stands for both the width and the height when read; SetValueWeapon writes the two
        // together.
        case T::RandomizedStart: return &w.startPositionRandomizedHeight;
        default: return nullptr;
    }
}

// These stats hold the slider number itself, with no scaling in either direction.
int32_t* int_field(WeaponController& w, T t) {
    switch (t) {
        case T::Damage: return &w.damage;
        case T::AmmoInClip: return &w.burstClipSize;
        case T::ManyShot: return &w.manyShoot;
        case T::Penetration: return &w.penetration;
        case T::ExplosionDamage: return &w.explosionDamage;
        default: return nullptr;
    }
}

WeaponController* weapon_on(eng::GameObject* go) { return go ? go->get_component<WeaponController>() : nullptr; }

}  // namespace

float ForgeSliderValues::sliderIntToWeaponFloatTransform(int32_t v, T type) {
    switch (scale_of(type)) {
        case Scale::Hundredths: return static_cast<float>(v) / 100.0f;
        case Scale::Tenths: return static_cast<float>(v) / 10.0f;
        // A rate of 20 gives 0.5. Zero and negative rates give 0 instead of dividing.
        case Scale::Rate: return v > 0 ? 10.0f / static_cast<float>(v) : 0.0f;
        case Scale::Plain: break;
    }
    return static_cast<float>(v);
}

// The inverse of sliderIntToWeaponFloatTransform, up to rounding: a reload time of 0.5 gives 20,
// but 0.3 gives 33, which converts back to about 0.303.
int32_t ForgeSliderValues::floatWeaponFeatureToSliderInt(float x, T type) {
    switch (scale_of(type)) {
        case Scale::Hundredths: return to_int(x * 100.0f);
        case Scale::Tenths: return to_int(x * 10.0f);
        case Scale::Rate: return x > 0.0f ? to_int(10.0f / x) : 0;
        case Scale::Plain: break;
    }
    return to_int(x);
}

// For the main weapon the value goes straight into the field. For any other target it is recorded
// in the main weapon's subWeaponFeatures, one entry per stat, where a repeated write replaces the
// value. A main weapon stat without a field is ignored, though the refresh still takes place if
// requested.
void ForgeSliderValues::SetValueWeapon(int32_t v, WeaponController* w, T type, Target target, bool immediate_refresh) {
    if (!w) {
        eng::log_error("Target Weapon is null (" + NameOf(target) + ")");
        return;
    }
    // Such a rate would convert to a time of 0, so the write is refused and the weapon keeps its
    // present value.
    if (scale_of(type) == Scale::Rate && v <= 0) {
        eng::log_warning("A rate of " + std::to_string(v) + " for " + NameOf(type) + " is not written");
        return;
    }
    const float value = sliderIntToWeaponFloatTransform(v, type);
    if (target != Target::MainWeapon) {
        auto& list = w->subWeaponFeatures[static_cast<int32_t>(target)];
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& f) { return f.featureType == type; });
        if (it == list.end()) {
            list.push_back({target, type, value});
        } else {
            it->value = value;
        }
    } else if (int32_t* i = int_field(*w, type)) {
        *i = v;
    } else if (type == T::RandomizedStart) {
        // Handled ahead of float_field, which knows only the height and would leave the width
        // unchanged.
        w->startPositionRandomizedWidth = value;
        w->startPositionRandomizedHeight = value;
    } else if (float* f = float_field(*w, type)) {
        *f = value;
    }
    if (immediate_refresh) w->refresh_weapon_stats();
}

// An override recorded by SetValueWeapon wins over the value in the weapon it targets. If there is
// none, the target weapon itself is read, and a target that leads to no weapon throws instead of
// returning a number.
int32_t ForgeSliderValues::getValue(WeaponController& main, T type, Target target) {
    if (target != Target::MainWeapon) {
        auto it = main.subWeaponFeatures.find(static_cast<int32_t>(target));
        if (it != main.subWeaponFeatures.end())
            for (const auto& f : it->second)
                if (f.featureType == type) return floatWeaponFeatureToSliderInt(f.value, type);
    }
    // Answered before the target is resolved, so these two stats do not throw for a missing
    // weapon.
    if (type == T::AreaOfEffect || type == T::CriticalBonus) return 0;
    WeaponController* w = getSubWeaponController(main, target);
    if (!w) {
        eng::log_error("Target Weapon is null (" + NameOf(target) + ")");
        throw MissingObject("Target Weapon is null (" + NameOf(target) + ")");
    }
    if (int32_t* i = int_field(*w, type)) return *i;
    if (float* f = float_field(*w, type)) return floatWeaponFeatureToSliderInt(*f, type);
    return 0;
}

// Finds the weapon a target refers to by following the main weapon's projectile template. Failure
// takes two forms: the OnEnd target and unsupported targets throw, while the other two return
// null. Callers have to deal with both.
WeaponController* ForgeSliderValues::getSubWeaponController(WeaponController& main, Target target) {
    if (target == Target::MainWeapon) return &main;
    switch (target) {
        case Target::Bullet1OnEndW:
        case Target::Bullet1SubObjW:
        case Target::Bullet1FeatureW: break;
        default: throw NotImplemented(NameOf(target));
    }
    eng::GameObject* tpl = main.prefab.get();
    ProjectileBehaviour* pb = tpl ? tpl->get_component<ProjectileBehaviour>() : nullptr;
    if (target == Target::Bullet1OnEndW) {
        if (!pb) throw MissingObject("pbh");
        eng::GameObject* end = pb->weaponControllerOnEnd.get();
        if (!end) throw MissingObject("wcoe");
        WeaponController* w = weapon_on(end);
        if (!w) throw MissingObject("wea");
        return w;
    }
    if (target == Target::Bullet1SubObjW) {
        // A UseWeapon feature that really carries a weapon is preferred; the template's triggered
        // actions are searched only after that.
        if (pb)
            for (const auto& f : pb->features)
                if (f && f->type == static_cast<int32_t>(BulletFeatureType::UseWeapon))
                    if (WeaponController* w = weapon_on(f->value3.get())) return w;
        if (tpl)
            if (auto* ta = tpl->get_component<TriggeredAction>())
                for (const auto& a : ta->actions)
                    if (a.action_type == ActivatedAction::ActionType::ShootWeapon) return weapon_on(a.O.get());
        return nullptr;
    }
    // Bullet1FeatureW
    if (pb)
        for (const auto& f : pb->features) {
            if (!f) continue;
            const auto ft = static_cast<BulletFeatureType>(f->type);
            if (ft != BulletFeatureType::ReplaceWithPrefabOnDestroy && ft != BulletFeatureType::MakePrefabOnStartDestroy)
                continue;
            eng::GameObject* o = f->value3.get();
            // The first feature of a matching kind settles the search; if it has no object, later
            // features are not tried.
            if (!o) return nullptr;
            if (WeaponController* w = weapon_on(o)) return w;
            // The spawned object may carry its weapon on a child instead of on itself.
            return o->get_component_in_children<WeaponController>();
        }
    return nullptr;
}

// Supplies the stats that belong to the projectile: from the form for the main weapon, from the
// resolved weapon for other targets. The returned number counts only when has_default is true; 0
// and -1 otherwise are mere fillers.
int32_t ForgeSliderValues::getDefaultData(WeaponController& mainweapon, const ForgeBullet_Data* b, T type, Target target,
                                          bool& has_default) {
    has_default = false;
    if (target == Target::MainWeapon) {
        if (!b) {
            eng::log_error("bullet is null (" + NameOf(target) + ")");
            return 0;
        }
        has_default = true;
        switch (type) {
            case T::Damage: return b->damage;
            case T::Penetration: return b->penetration;
            case T::ExplosionDamage: return b->explosionDamage;
            // The form's fractions are cut off, not rounded: a critical chance of 12.7 gives 12
            // here, whereas the sub-weapon branch below would give 13.
            case T::ExplosionRadius: return static_cast<int32_t>(std::trunc(b->explosionRadius));
            case T::CriticalChance: return static_cast<int32_t>(std::trunc(b->criticalChance));
            case T::CriticalMultiplier: return static_cast<int32_t>(std::trunc(b->criticalMultiplier));
            case T::KickBack: return static_cast<int32_t>(std::trunc(b->shiftFromKickback * 100.0f));
            case T::StartDistance: return static_cast<int32_t>(std::trunc(b->startDistance * 100.0f));
            case T::ForgeScaleMultiplier: return static_cast<int32_t>(std::trunc(b->forgeScaleMultiplier * 100.0f));
            default: has_default = false; return 0;
        }
    }
    WeaponController* w = nullptr;
    try {
        w = getSubWeaponController(mainweapon, target);
    } catch (const std::exception&) {
        return -1;
    }
    if (!w) return 0;
    has_default = true;
    switch (type) {
        case T::Damage: return w->damage;
        case T::Penetration: return w->penetration;
        case T::KickBack:
        case T::ExplosionRadius:
        case T::CriticalChance:
        case T::CriticalMultiplier:
        case T::StartDistance:
        // The pointer is used without a test, so each stat listed here needs an entry in
        // float_field.
        case T::ForgeScaleMultiplier: return floatWeaponFeatureToSliderInt(*float_field(*w, type), type);
        case T::ExplosionDamage: return floatWeaponFeatureToSliderInt(static_cast<float>(w->explosionDamage), type);
        default: has_default = false; return 0;
    }
}

// Complements getDefaultData with the stats of the firing pattern, read from the archetype's base
// weapon. A stat handled there is not handled here, and the other way round.
int32_t ForgeSliderValues::getDefaultDataExt(WeaponController* base, T type, Target target, bool& has_default) {
    has_default = false;
    if (!base) return 0;
    WeaponController* w = nullptr;
    try {
        w = getSubWeaponController(*base, target);
    } catch (const std::exception&) {
        return -1;
    }
    if (!w) return 0;
    switch (type) {
        case T::AmmoInClip:
        case T::ManyShot: has_default = true; return *int_field(*w, type);
        case T::BulletLife:
        case T::BulletSpeed:
        case T::ReloadTime:
        case T::TimeBtwShots:
        case T::EquiSpread:
        case T::RandomSpread:
        case T::NormalSpeed:
        case T::RandomizedStart:
        // As above, a stat added to this group must have a float_field entry, or a null pointer is
        // dereferenced.
        case T::FixedSpread: has_default = true; return floatWeaponFeatureToSliderInt(*float_field(*w, type), type);
        default: return 0;
    }
}

std::vector<ForgeSliderPresetData> ForgeSliderValues::getAllPreset(const std::vector<ForgeSliderPresetData>& screen,
                                                                   const ForgeBullet_Data* form) {
    std::vector<ForgeSliderPresetData> all = screen;
    if (!form) return all;
    for (const auto& p : form->presetData) {
        const bool screen_has_type =
            std::any_of(screen.begin(), screen.end(), [&](const auto& s) { return s.sliderType == p.sliderType; });
        // A form preset for a main weapon stat already on the screen is left out, because
        // ResolveOverride merges it into the screen's own slider. Presets for other targets are
        // added even when the stat matches.
        if (p.featureTarget != Target::MainWeapon || !screen_has_type) all.push_back(p);
    }
    return all;
}

ForgeSliderPresetData ForgeSliderValues::ResolveOverride(const ForgeSliderPresetData& p, const ForgeBullet_Data* form) {
    if (!form || p.featureTarget != Target::MainWeapon) return p;
    for (const auto& o : form->presetData) {
        if (o.sliderType != p.sliderType || o.featureTarget != Target::MainWeapon) continue;
        // A form preset with its own slider values replaces the given one completely. Without
        // them, its settings are combined with the values of the given preset.
        if (!o.slider_values.empty()) return o;
        ForgeSliderPresetData copy = ForgeSliderPresetData::SettingsOf(o);
        copy.slider_values = p.slider_values;
        return copy;
    }
    return p;
}

// Tries three sources in order: the preset's own default, then the form or target weapon, then the
// base weapon of the archetype. The first one to set has_default ends the search.
int32_t ForgeSliderValues::getDefault(WeaponController& weapon, const ForgeBullet_Data* form,
                                      const ForgeSliderPresetData& p, bool& has_default) {
    has_default = true;
    if (p.override_bullet_default) return p.slider_default_value;
    int32_t v = getDefaultData(weapon, form, p.sliderType, p.featureTarget, has_default);
    if (has_default) return v;
    WeaponController* base = nullptr;
    if (GameLogic* g = GameLogic::Instance.get()) {
        const auto i = static_cast<size_t>(weapon.forgeweapon_type);
        // The sign is tested as well because a negative archetype turns into a huge index in the
        // cast.
        if (weapon.forgeweapon_type >= 0 && i < g->baseForgeWeaponObjects.size())
            base = weapon_on(g->baseForgeWeaponObjects[i].get());
    }
    bool found_error = false;
    if (base) {
        try {
            // Called only to learn whether the target throws. GetDefaultDataExt swallows that
            // exception, and the warning below is meant for stats without a default, not for
            // targets that cannot be resolved.
            getSubWeaponController(*base, p.featureTarget);
        } catch (const std::exception&) {
            found_error = true;
        }
    }
    v = getDefaultDataExt(base, p.sliderType, p.featureTarget, has_default);
    if (has_default) return v;
    if (!found_error)
        eng::log_warning("[off] no default but target wapon exists: ty:" + NameOf(p.sliderType) +
                         " tr:" + NameOf(p.featureTarget));
    return 0;
}

void ForgeSliderValues::DefaultApplyPreset(WeaponController& weapon, const ForgeBullet_Data* form,
                                           const ForgeSliderPresetData& preset, bool immediate_refresh) {
    const ForgeSliderPresetData p = ResolveOverride(preset, form);
    bool has_default = false;
    const int32_t v = getDefault(weapon, form, p, has_default);
    // Without a default the weapon keeps the value it has; the filler 0 must not be written.
    if (!has_default) return;
    SetValueWeapon(v, &weapon, p.sliderType, p.featureTarget, immediate_refresh);
}

void ForgeSliderValues::ApplyFormDefaults(WeaponController& weapon, const ForgeBullet_Data* form) {
    if (!form) return;
    // Refreshing is put off until all presets are written, so the stats are recomputed once and
    // from the complete set.
    for (const auto& p : form->presetData) DefaultApplyPreset(weapon, form, p, false);
    if (!form->presetData.empty()) weapon.refresh_weapon_stats();
}

}  // namespace vexlo
