/*
 * Checks the label that RefreshName() builds from the fields of a slider preset, and the copy of
 * its settings, which leaves the texts behind.
 */
#include <gtest/gtest.h>

#include "foundations/ForgeSliderPresetData.h"

using namespace vexlo;

TEST(ForgeSliderPresetData, Labels) {
    struct Case {
        bool enabled;
        const char* display;
        SubWeaponFeatureTarget target;
        bool override_default;
        std::vector<int32_t> values;
        const char* label;
    };
    using T = SubWeaponFeatureTarget;
    // The range runs from the smallest to the largest value, so {5, 1, 2} also reads 1-5, and a
    // single value stands alone. "=3" appears only with override_default. A disabled slider shows
    // no range, and a display name of spaces counts as none.
    const Case cases[] = {
        {true, "", T::MainWeapon, false, {1, 2, 5}, "Damage (1-5)"},
        {true, "", T::MainWeapon, false, {5, 1, 2}, "Damage (1-5)"},
        {false, "", T::MainWeapon, true, {1, 2}, "[Off] Damage=3"},
        {true, "Power", T::Bullet2SubObjW, true, {4}, "(Power) (Bullet2SubObjW)=3 (4)"},
        {true, "  ", T::MainWeapon, false, {}, "Damage (do not modify slider)"},
    };
    for (const auto& c : cases) {
        ForgeSliderPresetData p;
        p.slider_enabled = c.enabled;
        p.displayName = c.display;
        p.featureTarget = c.target;
        p.override_bullet_default = c.override_default;
        p.slider_default_value = 3;
        p.slider_values = c.values;
        p.RefreshName();
        EXPECT_EQ(p.name, c.label);
    }
}

TEST(ForgeSliderPresetData, CompactTypeCopiesAndShownName) {
    ForgeSliderPresetData p;
    p.sliderType = WeaponFeatureType::ReloadTime;
    p.featureTarget = SubWeaponFeatureTarget::Bullet1FeatureW;
    EXPECT_EQ(p.compact_type(), 3005);
    // Without a display name there is no shown name; once set, it is returned rather than the
    // label in name.
    EXPECT_FALSE(p.ElementName().has_value());
    p.displayName = "Reload";
    p.slider_values = {1, 2};
    p.name = "label";
    EXPECT_EQ(p.ElementName().value_or(""), "Reload");

    ForgeSliderPresetData copy = ForgeSliderPresetData::SettingsOf(p);
    EXPECT_EQ(copy.compact_type(), 3005);
    EXPECT_EQ(copy.slider_values, p.slider_values);
    EXPECT_TRUE(copy.name.empty());
    EXPECT_TRUE(copy.displayName.empty());
    // The copy owns its values, so adding to it leaves the source at two.
    copy.slider_values.push_back(9);
    EXPECT_EQ(p.slider_values.size(), 2u);
}
