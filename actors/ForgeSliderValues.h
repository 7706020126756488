#pragma once
// The forge sliders' values on a weapon: slider integers to weapon values and back,
// writing and reading a stat of the main weapon (its design field) or of a sub-weapon
// (the main weapon's override list), and the defaults a form's presets start from.
// The editor's sliders, the start-up's base designs and the store all use these.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundations/ForgeSliderPresetData.h"
#include "foundations/WeaponFeatureTypes.h"

namespace vexlo {

class ForgeBullet_Data;
class WeaponController;

class ForgeSliderValues {
public:
    // A weapon the target names is not there ("pbh", "wcoe", "wea", "Weapon is null").
    class MissingObject : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // A target the sliders do not reach (the second and third projectile levels).
    class NotImplemented : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Slider integer v to the weapon's value: hundredths for durations and sizes,
    // tenths for speed, shots per ten seconds for the two rates (v <= 0: 0), else v.
    static float sliderIntToWeaponFloatTransform(int32_t v, WeaponFeatureType type);
    // The weapon's value x to a slider integer, rounded half to even; a rate of 0 or
    // less, or anything non-finite, reads 0.
    static int32_t floatWeaponFeatureToSliderInt(float x, WeaponFeatureType type);

    // Writes v into the main weapon's field (target MainWeapon) or its override of the
    // target; a rate v <= 0 writes nothing (logged). With immediate_refresh the weapon
    // rebuilds. Without a weapon: logged, nothing written.
    static void SetValueWeapon(int32_t v, WeaponController* mainWeapon, WeaponFeatureType type,
                               SubWeaponFeatureTarget target, bool immediate_refresh);
    // The slider integer of the stat: the override when there is one, else the target
    // weapon's field. Throws MissingObject or NotImplemented when the target has no weapon.
    static int32_t getValue(WeaponController& mainWeapon, WeaponFeatureType type, SubWeaponFeatureTarget target);
    // The weapon a target names, from the main weapon's projectile template; none when
    // a sub-object target has none. Throws MissingObject or NotImplemented.
    static WeaponController* getSubWeaponController(WeaponController& mainWeapon, SubWeaponFeatureTarget target);

    // The form's defaults of the damage-like stats (main weapon), or the sub-weapon's own.
    static int32_t getDefaultData(WeaponController& mainweapon, const ForgeBullet_Data* bullet, WeaponFeatureType type,
                                  SubWeaponFeatureTarget target, bool& has_default);
    // The shape stats from the archetype's base weapon.
    static int32_t getDefaultDataExt(WeaponController* baseweapon, WeaponFeatureType type,
                                     SubWeaponFeatureTarget target, bool& has_default);

    // The screen's presets, then the form's presets for a sub-weapon or of a type the
    // screen has none of.
    static std::vector<ForgeSliderPresetData> getAllPreset(const std::vector<ForgeSliderPresetData>& screen,
                                                           const ForgeBullet_Data* form);
    // A main-weapon preset replaced by the form's first preset of its type (keeping the
    // values when the form's has none).
    static ForgeSliderPresetData ResolveOverride(const ForgeSliderPresetData& p, const ForgeBullet_Data* form);
    // The preset's start value: its own, the form's, else the archetype's base design.
    static int32_t getDefault(WeaponController& weapon, const ForgeBullet_Data* form, const ForgeSliderPresetData& p,
                              bool& has_default);
    // Writes the preset's default straight into the weapon (no sliders).
    static void DefaultApplyPreset(WeaponController& weapon, const ForgeBullet_Data* form,
                                   const ForgeSliderPresetData& p, bool immediate_refresh);
    // Every preset of the form with its default, then one rebuild when there were any.
    static void ApplyFormDefaults(WeaponController& weapon, const ForgeBullet_Data* form);
};

}  // namespace vexlo
