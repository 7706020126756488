// The forge sliders' values on a weapon: conversions both ways, writes into the main
// weapon or its overrides, reads back, and the form's defaults; and a new form in the
// forge scene clears the old projectiles and fires at once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WeaponsFixture.h"
#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeSliderValues.h"
#include "control/LevelSettings.h"

namespace vexlo {
namespace {

using T = WeaponFeatureType;
using Target = SubWeaponFeatureTarget;
using V = ForgeSliderValues;

// Reload time and time between shots are set as rates, so the slider holds 10 / value: 20 becomes
// 0.5 and 4 becomes 2.5. Life is kept in hundredths (250 is 2.5), speed in tenths (95 is 9.5) and
// damage as it is. A rate of 0 or below gives 0 instead of a division by zero or a negative time.
TEST(ForgeSliderConversions, SliderIntegersAndWeaponValues) {
    struct Case {
        T type;
        int32_t slider;
        float weapon;
    };
    // Slider to weapon.
    for (const Case& c : {Case{T::ReloadTime, 20, 0.5f}, Case{T::TimeBtwShots, 4, 2.5f}, Case{T::BulletLife, 250, 2.5f},
                          Case{T::BulletSpeed, 95, 9.5f}, Case{T::Damage, 7, 7.0f}, Case{T::ReloadTime, 0, 0.0f},
                          Case{T::ReloadTime, -3, 0.0f}})
        EXPECT_FLOAT_EQ(V::sliderIntToWeaponFloatTransform(c.slider, c.type), c.weapon) << NameOf(c.type) << c.slider;
    // Weapon to slider, rounded half to even; rates of 0 and anything non-finite read 0.
    const float inf = std::numeric_limits<float>::infinity();
    // 10 / 0.3 is 33.3 and reads 33. The ties show the rounding: 0.125 is 12.5 hundredths and
    // reads 12, and 2.5 reads 2 while 3.5 reads 4, so adding a half and truncating would fail
    // here.
    for (const Case& c : {Case{T::ReloadTime, 33, 0.3f}, Case{T::ScaleBullet, 12, 0.125f}, Case{T::BulletLife, 250, 2.5f},
                          Case{T::ReloadTime, 0, 0.0f}, Case{T::TimeBtwShots, 0, -1.0f}, Case{T::Damage, 0, inf},
                          Case{T::EquiSpread, 2, 2.5f}, Case{T::EquiSpread, 4, 3.5f}})
        EXPECT_EQ(V::floatWeaponFeatureToSliderInt(c.weapon, c.type), c.slider) << NameOf(c.type) << c.weapon;
}

class ForgeSliderValuesTest : public testing::WeaponsFixture {};

TEST_F(ForgeSliderValuesTest, WritesReachTheFieldOrTheOverrideAndReadBack) {
    WeaponController& w = hero_weapon({}, false);
    V::SetValueWeapon(20, &w, T::ReloadTime, Target::MainWeapon, false);
    EXPECT_FLOAT_EQ(w.reloadTime, 0.5f);
    V::SetValueWeapon(0, &w, T::ReloadTime, Target::MainWeapon, false);  // no rate of 0
    EXPECT_FLOAT_EQ(w.reloadTime, 0.5f);
    EXPECT_TRUE(std::isfinite(w.reloadTime));
    V::SetValueWeapon(-1, &w, T::Penetration, Target::MainWeapon, false);
    EXPECT_EQ(w.penetration, -1);
    // One slider drives both width and height, in hundredths; reading gives the single 40 back.
    V::SetValueWeapon(40, &w, T::RandomizedStart, Target::MainWeapon, false);
    EXPECT_FLOAT_EQ(w.startPositionRandomizedWidth, 0.4f);
    EXPECT_FLOAT_EQ(w.startPositionRandomizedHeight, 0.4f);
    EXPECT_EQ(V::getValue(w, T::RandomizedStart, Target::MainWeapon), 40);
    // These types have no value to set on the main weapon: the write passes without an error and
    // the read gives 0, not the 9.
    for (T none : {T::AreaOfEffect, T::CriticalBonus}) {
        V::SetValueWeapon(9, &w, none, Target::MainWeapon, false);
        EXPECT_EQ(V::getValue(w, none, Target::MainWeapon), 0);
    }
    EXPECT_EQ(V::getValue(w, T::ReloadTime, Target::MainWeapon), 20);

    // A sub-weapon's override is one record per type, read before any template.
    V::SetValueWeapon(5, &w, T::Damage, Target::Bullet1OnEndW, false);
    // The second write replaces the record of the first, so the list under key 1 stays at one
    // entry holding 6.
    V::SetValueWeapon(6, &w, T::Damage, Target::Bullet1OnEndW, false);
    ASSERT_EQ(w.subWeaponFeatures[1].size(), 1u);
    EXPECT_FLOAT_EQ(w.subWeaponFeatures[1][0].value, 6.0f);
    EXPECT_EQ(V::getValue(w, T::Damage, Target::Bullet1OnEndW), 6);
    // Without an override the target's weapon must be there.
    EXPECT_THROW(V::getValue(w, T::ManyShot, Target::Bullet1OnEndW), V::MissingObject);
    EXPECT_THROW(V::getSubWeaponController(w, Target::Bullet2OnEndW), V::NotImplemented);
    // Starts as true so that the false below proves getDefaultData() writes the flag when it finds
    // nothing.
    bool has = true;
    EXPECT_EQ(V::getDefaultData(w, nullptr, T::Damage, Target::Bullet2SubObjW, has), -1);
    EXPECT_FALSE(has);
    V::SetValueWeapon(3, nullptr, T::Damage, Target::MainWeapon, false);  // logged, nothing written
}

TEST_F(ForgeSliderValuesTest, AFormsDefaultsAndItsEndWeaponReadFromTheTemplates) {
    auto burr = ForgeBullet_Data::FindExact(212);
    ASSERT_TRUE(burr);
    WeaponController& w = hero_weapon({}, false);
    // The form goes on first: it gives the weapon its projectile template and with it the end
    // weapon looked up below.
    w.setBullet(*burr);
    ASSERT_TRUE(w.prefab);
    WeaponController* end = V::getSubWeaponController(w, Target::Bullet1OnEndW);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->game_object().name(), "ForgeSplinterBurst");
    bool has = false;
    EXPECT_EQ(V::getDefaultData(w, burr.get(), T::Damage, Target::MainWeapon, has), burr->damage);
    EXPECT_TRUE(has);
    EXPECT_EQ(V::getDefaultData(w, burr.get(), T::StartDistance, Target::MainWeapon, has), 160);
    // For a sub-weapon target the default comes from the end weapon, not from the form's own
    // damage.
    EXPECT_EQ(V::getDefaultData(w, burr.get(), T::Damage, Target::Bullet1OnEndW, has), end->damage);
    EXPECT_TRUE(has);
    // The flag tells a real default from none: this 0 comes with has set to false.
    EXPECT_EQ(V::getDefaultData(w, burr.get(), T::ReloadTime, Target::MainWeapon, has), 0);
    EXPECT_FALSE(has);
    // The form's presets (two sub-weapon sliders) apply their defaults.
    w.subWeaponFeatures.clear();
    // The map was emptied before, so both records come from this call. The first takes the end
    // weapon's damage as its default, the second carries a default of its own.
    V::ApplyFormDefaults(w, burr.get());
    ASSERT_EQ(w.subWeaponFeatures[1].size(), 2u);
    EXPECT_FLOAT_EQ(w.subWeaponFeatures[1][0].value, static_cast<float>(end->damage));
    EXPECT_FLOAT_EQ(w.subWeaponFeatures[1][1].value, 4.0f);  // the preset's own default

    // Screen presets first; the form adds its sub-weapon ones and replaces values.
    ForgeSliderPresetData damage, clip;
    damage.sliderType = T::Damage;
    damage.slider_values = {1, 2, 3};
    clip.sliderType = T::AmmoInClip;
    auto all = V::getAllPreset({damage, clip}, burr.get());
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].featureTarget, Target::Bullet1OnEndW);
    auto fang = ForgeBullet_Data::FindExact(14);
    ForgeSliderPresetData pen;
    pen.sliderType = T::Penetration;
    pen.slider_values = {0, 1};
    // The form's list takes the place of the screen's {0, 1} for penetration; it has none for
    // damage, so {1, 2, 3} comes back as it was.
    EXPECT_EQ(V::ResolveOverride(pen, fang.get()).slider_values, (std::vector<int32_t>{0, 1, 2, 3, -1}));
    EXPECT_EQ(V::ResolveOverride(damage, fang.get()).slider_values, damage.slider_values);
}

TEST_F(ForgeSliderValuesTest, ANewFormInTheForgeClearsTheOldShotsAndFiresAtOnce) {
    // Slow shots with a life of 10 are still in flight when the form changes, so there is
    // something to clear.
    WeaponController& w = hero_weapon([](WeaponController& c) {
        c.reloadTime = 0.5f;
        c.manyShoot = 1;
        c.burstClipSize = 1;
        c.speed = 1.0f;
        c.bulletLife = 10.0f;
    });
    frames(60);
    ASSERT_FALSE(w.Data_().all_bullet_instances.empty());
    // A copy of the list, because the new form changes the weapon's own one.
    std::vector<eng::Ref<ProjectileBehaviour>> old = w.Data_().all_bullet_instances;
    // Set before the form is, because clearing the shots and firing at once belong to the forge
    // scene.
    level->IsForge = true;
    w.setBullet(*ForgeBullet_Data::FindExact(13));
    EXPECT_EQ(w.currentReloadCooldown, 0.0f);
    EXPECT_EQ(w.prefab->name(), "ForgeShot_13");
    EXPECT_EQ(w.forgeweapon_type, 0);
    frames(2);
    // A cleared shot may be destroyed, disabled or deactivated; all three count as gone.
    for (auto& p : old) EXPECT_TRUE(!p || !p->enabled() || !p->game_object().active_self());
    bool new_shot = false;
    for (auto& p : w.Data_().all_bullet_instances)
        if (p && p->game_object().name() == "ForgeShot_13") new_shot = true;
    EXPECT_TRUE(new_shot);
}

}  // namespace
}  // namespace vexlo
