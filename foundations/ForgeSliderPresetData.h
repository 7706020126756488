#pragma once
// How one slider of the forge editor is set up: the stat it sets, on which weapon of
// the design, the values it offers and its start value.
//
// JSON: {"sliderType": "Damage", "featureTarget": "MainWeapon", "slider_values": [1, 2, 5],
//        "slider_enabled": true, "override_bullet_default": false, "slider_default_value": 0,
//        "displayName": "Power", "displayNameLoc": {...}}
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/text/Localization.h"
#include "foundations/DesignDataReader.h"
#include "foundations/WeaponFeatureTypes.h"

namespace vexlo {

class ForgeSliderPresetData {
public:
    // The forge's copy of a preset: the settings and a new list of the values, the
    // names unset. (Plain copies keep every field, so lists of presets copy whole.)
    static ForgeSliderPresetData SettingsOf(const ForgeSliderPresetData& other);

    // Editor label, rebuilt by RefreshName.
    std::string name;
    WeaponFeatureType sliderType = WeaponFeatureType::Damage;
    SubWeaponFeatureTarget featureTarget = SubWeaponFeatureTarget::MainWeapon;
    // Empty in a form's own preset: keep the general preset's values.
    std::vector<int32_t> slider_values;
    bool slider_enabled = true;
    bool override_bullet_default = false;
    int32_t slider_default_value = 0;
    std::string displayName;
    eng::LocalizedString displayNameLoc;

    // sliderType + 1000 x featureTarget.
    int32_t compact_type() const;
    void RefreshName();
    // The shown label: none when displayName is empty.
    std::optional<std::string> ElementName() const;

    static ForgeSliderPresetData FromJson(const DesignDataReader& r);
};

}  // namespace vexlo
