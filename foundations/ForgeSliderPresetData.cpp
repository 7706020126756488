/*
 * Loads forge slider presets and derives their labels. FromJson fills a preset as stored, its name
 * included; RefreshName rebuilds that editor name from the other fields and has to be called again
 * after they change. ElementName takes its label from displayName and the translations,
 * independently of name.
 */
#include "foundations/ForgeSliderPresetData.h"

#include <algorithm>
#include <cctype>

#include "foundations/LocalizationHelper.h"

namespace vexlo {

// Copies field by field, so a setting added to the class must be added here too, or the copy keeps
// its default.
ForgeSliderPresetData ForgeSliderPresetData::SettingsOf(const ForgeSliderPresetData& other) {
    ForgeSliderPresetData p;
    p.sliderType = other.sliderType;
    p.featureTarget = other.featureTarget;
    p.slider_values = other.slider_values;
    p.slider_enabled = other.slider_enabled;
    p.override_bullet_default = other.override_bullet_default;
    p.slider_default_value = other.slider_default_value;
    return p;
}

int32_t ForgeSliderPresetData::compact_type() const {
    // Pairs stay distinct only while the slider type's number lies in 0 to 999: type 7 on target 2
    // gives 2007.
    return static_cast<int32_t>(sliderType) + 1000 * static_cast<int32_t>(featureTarget);
}

// A main-weapon preset with displayName "Power", values 1, 2, 5 and an overriding start value of 3
// gives "(Power)=3 (1-5)"; disabled, it gives "[Off] (Power)=3".
void ForgeSliderPresetData::RefreshName() {
    std::string n;
    if (!slider_enabled) n += "[Off] ";
    // An empty displayName counts as blank too, as all_of holds on an empty range.
    const bool blank = std::all_of(displayName.begin(), displayName.end(),
                                   [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    if (blank) n += NameOf(sliderType);
    else n.append("(").append(displayName).append(")");
    if (featureTarget != SubWeaponFeatureTarget::MainWeapon) n.append(" (").append(NameOf(featureTarget)).append(")");
    if (override_bullet_default) n.append("=").append(std::to_string(slider_default_value));
    if (slider_enabled) {
        if (slider_values.size() > 1) {
            auto [lo, hi] = std::minmax_element(slider_values.begin(), slider_values.end());
            n.append(" (").append(std::to_string(*lo)).append("-").append(std::to_string(*hi)).append(")");
        } else if (slider_values.size() == 1) {
            n.append(" (").append(std::to_string(slider_values[0])).append(")");
        } else {
            n += " (do not modify slider)";
        }
    }
    name = std::move(n);
}

std::optional<std::string> ForgeSliderPresetData::ElementName() const {
    if (displayName.empty()) return std::nullopt;
    return LocalizationHelper::GetLocalizationSafe(&displayNameLoc, displayName);
}

ForgeSliderPresetData ForgeSliderPresetData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    ForgeSliderPresetData p;
    r.read("name", p.name);
    r.read_enum("sliderType", p.sliderType, WeaponFeatureTypeNames());
    r.read_enum("featureTarget", p.featureTarget, SubWeaponFeatureTargetNames());
    r.read("slider_values", p.slider_values);
    r.read("slider_enabled", p.slider_enabled);
    r.read("override_bullet_default", p.override_bullet_default);
    r.read("slider_default_value", p.slider_default_value);
    r.read("displayName", p.displayName);
    p.displayNameLoc = read_localized(r, "displayNameLoc");
    r.finish();
    return p;
}

}  // namespace vexlo
