/*
 * Checks how a weapon turns its design values, level-ups and the hero's effects into live stats,
 * and how it aims, times and fires its bursts. Many tests build a weapon through the fixture,
 * change hero lists, level or design fields, call refresh_weapon_stats and read the _c values; a
 * rebuild starts again from the design values, so lists can be swapped between calls. Others call
 * the volley's angle, direction and start-point methods directly, or run frames of 0.02 s to watch
 * cooldowns and bullets. The catalogue that weapon filters resolve against is static and is filled
 * again before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WeaponsFixture.h"
#include "actors/PlayerMovement.h"
#include "engine/core/Templates.h"

namespace vexlo {
namespace {

using eng::Vec2;
using CFT = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;
using WF = WeaponController::WeaponFeature;

CharacterUpgradeData effect(CFT type, Op op, float x, std::string filter = "all") {
    CharacterUpgradeData e;
    e.name = "test";
    e.type = type;
    e.operation = op;
    e.X = x;
    e.weapon_filter = std::move(filter);
    return e;
}

WF feature(WeaponFeatureType t, WF::Operator op, float x) {
    WF f;
    f.type = t;
    f.operation = op;
    f.X = x;
    return f;
}

class WeaponControllerTest : public testing::WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        // Static, so it outlives a test: setting it here undoes what an earlier test did to it,
        // such as clearing it.
        WeaponController::all_usable_weapons = {3, 5, 7};
    }
    // The hero's four effect lists in the order they apply.
    void set_lists(const std::array<std::vector<CharacterUpgradeData>, 4>& l) {
        hero->hero_traits = l[0];
        hero->powerup_data_persistency = l[1];
        hero->powerup_data_level_effects = l[2];
        hero->class_n_temp_effects = l[3];
    }
    // Replaces all four lists, so effects left in traits, upgrades or level by an earlier call are
    // dropped too.
    void set_class_effects(std::vector<CharacterUpgradeData> l) { set_lists({{{}, {}, {}, std::move(l)}}); }
};

// The hero's lists apply in their order: traits, permanent upgrades, level, classes.
TEST_F(WeaponControllerTest, RebuildAppliesTheHeroListsInOrder) {
    struct Case {
        const char* what;
        std::array<std::vector<CharacterUpgradeData>, 4> lists;
        float damage;
    };
    // The weapon starts at damage 10. The fourth case runs through every list: 10 + 2 = 12, x 3 =
    // 36, + 1 = 37, x 0.5 = 18.5. The per-level effect adds 4 x 1 at level 1. Both filter cases
    // stay at 10, because the weapon's id is 7, which "3" does not name and "all -7" takes out.
    const std::vector<Case> cases = {
        {"class +5 then x2", {{{}, {}, {}, {effect(CFT::Damage, Op::AddX, 5), effect(CFT::Damage, Op::MultiplyX, 2)}}}, 30},
        {"upgrade x2 before class +5", {{{}, {effect(CFT::Damage, Op::MultiplyX, 2)}, {}, {effect(CFT::Damage, Op::AddX, 5)}}}, 25},
        {"set discards what came before", {{{effect(CFT::Damage, Op::AddX, 5)}, {effect(CFT::Damage, Op::SetToX, 3)}, {}, {}}}, 3},
        {"trait, upgrade, level, class", {{{effect(CFT::Damage, Op::AddX, 2)}, {effect(CFT::Damage, Op::MultiplyX, 3)}, {effect(CFT::Damage, Op::AddX, 1)}, {effect(CFT::Damage, Op::MultiplyX, 0.5f)}}}, 18.5f},
        {"per-level at level 1", {{{}, {}, {effect(CFT::Damage, Op::AddXPerLevel, 4)}, {}}}, 14},
        {"filter admits another weapon", {{{}, {}, {}, {effect(CFT::Damage, Op::AddX, 5, "3")}}}, 10},
        {"filter excludes this one", {{{}, {}, {}, {effect(CFT::Damage, Op::AddX, 5, "all -7")}}}, 10},
    };
    WeaponController& w = hero_weapon();
    for (const Case& c : cases) {
        set_lists(c.lists);
        w.refresh_weapon_stats();
        EXPECT_FLOAT_EQ(w.data()->damage_c, c.damage) << c.what;
    }
}

TEST_F(WeaponControllerTest, BadEffectIsSkippedAndTheRestStillApplies) {
    // BulletSpeed takes no AddX: the + 2 is dropped with a warning and the later effects still
    // count. Speed goes from 5 to 5 x 1.2 = 6, not (5 + 2) x 1.2 = 8.4, and the same multiplier
    // takes normal_speed from 10 to 12.
    set_class_effects({effect(CFT::BulletSpeed, Op::AddX, 2), effect(CFT::Damage, Op::AddX, 5),
                       effect(CFT::BulletSpeed, Op::MultiplyX, 1.2f)});
    WeaponController& w = hero_weapon([](WeaponController& w) { w.normal_speed = 10; });
    EXPECT_FLOAT_EQ(w.data()->damage_c, 15);
    EXPECT_FLOAT_EQ(w.data()->speed_c, 6.0f);
    EXPECT_FLOAT_EQ(w.data()->normal_speed_c, 12.0f);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](auto& m) { return m.find("Cannot use additional operation in BulletSpeed") == 0; }));
}

TEST_F(WeaponControllerTest, LevelUpsApplyEntriesUpToLevelMinusTwo) {
    WeaponController& w = hero_weapon([](WeaponController& w) {
        w.penetration = 3;
        // Entry k counts from level k + 2 on, since level 1 is the bare weapon. Level 4 applies
        // entries 0 to 2 for 10 + 3 x 10 = 40, and three entries make max_level 4. Level 0 applies
        // none, the same as level 1.
        for (int k = 0; k < 3; ++k) {
            WeaponController::WeaponLevelup lv;
            lv.features.push_back(feature(WeaponFeatureType::Damage, WF::Operator::AddX, 10));
            w.levelup_configuration.push_back(lv);
        }
        w.levelup_configuration[1].features.push_back(feature(WeaponFeatureType::Penetration, WF::Operator::MultiplyX, 1.5f));
        w.levelup_configuration[2].features.push_back(feature(WeaponFeatureType::AmmoInClip, WF::Operator::AddX, 1));
        w.suppressedLevelUpOfAmount = true;
    });
    EXPECT_EQ(w.max_level(), 4);
    const float expected_damage[] = {10, 10, 20, 30, 40};
    for (int level = 0; level <= 4; ++level) {
        w.level = level;
        w.refresh_weapon_stats();
        EXPECT_FLOAT_EQ(w.data()->damage_c, expected_damage[level]) << level;
    }
    EXPECT_FLOAT_EQ(w.data()->penetration_c, 4);        // trunc(1.5 * 3)
    EXPECT_FLOAT_EQ(w.data()->burstClipSize_c, 2);      // level-ups ignore the amount suppression
    set_class_effects({effect(CFT::AmmoInClip, Op::AddX, 1)});  // hero effects do not
    w.refresh_weapon_stats();
    EXPECT_FLOAT_EQ(w.data()->burstClipSize_c, 2);
    // levelup does not stop at max_level: the level goes from 4 to 5.
    w.levelup();
    EXPECT_EQ(w.level, 5);
}

// A hero effect and a weapon level-up that name the same stat change the same value.
TEST_F(WeaponControllerTest, HeroEffectsAndLevelUpsOfOneStatChangeTheSameValue) {
    using WFT = WeaponFeatureType;
    const auto values = [](const WeaponStats& d) {
        return std::vector<float>{d.damage_c,          d.burstClipSize_c,     d.manyShoot_c,
                                  d.bulletLife_c,      d.speed_c,             d.normal_speed_c,
                                  d.reloadTime_c,      d.burstTimeBtwProjectiles_c, d.equiSpreadAngle_c,
                                  d.randomSpreadAngle_c, d.penetration_c,     d.shiftFromKickback_c,
                                  d.explosionRadius_c, d.explosionDamage_c,   d.scaleBullet_c,
                                  d.criticalChance_c,  d.criticalMultiplier_c, d.criticalBonus_c,
                                  d.fixedSpreadAngle_c};
    };
    const std::pair<CFT, WFT> same[] = {
        {CFT::Damage, WFT::Damage},           {CFT::AmmoInClip, WFT::AmmoInClip},
        {CFT::ManyShot, WFT::ManyShot},       {CFT::BulletLife, WFT::BulletLife},
        {CFT::ReloadTime, WFT::ReloadTime},   {CFT::TimeBtwShots, WFT::TimeBtwShots},
        {CFT::EquiSpread, WFT::EquiSpread},   {CFT::RandomSpread, WFT::RandomSpread},
        {CFT::Penetration, WFT::Penetration}, {CFT::AreaOfEffect, WFT::AreaOfEffect},
        {CFT::NormalSpeed, WFT::NormalSpeed}, {CFT::Kickback, WFT::KickBack},
        {CFT::ExplosionRadius, WFT::ExplosionRadius}, {CFT::ExplosionDamage, WFT::ExplosionDamage},
        {CFT::ScaleBullet, WFT::ScaleBullet}, {CFT::CriticalChance, WFT::CriticalChance},
        {CFT::CriticalMultiplier, WFT::CriticalMultiplier}, {CFT::CriticalBonus, WFT::CriticalBonus},
        {CFT::FixedSpread, WFT::FixedSpread},
    };
    WeaponController& w = hero_weapon([](WeaponController& w) {
        w.reloadTime = 2;
        w.explosionRadius = 1;
    });
    const std::vector<float> base = values(*w.data());
    for (auto [hero_kind, weapon_kind] : same) {
        // The hero side runs at level 1 without level-ups, the weapon side below at level 2 with
        // empty hero lists, where just the first entry applies. Each side thus adds 3 once to the
        // same design values.
        set_class_effects({effect(hero_kind, Op::AddX, 3)});
        w.levelup_configuration.clear();
        w.level = 1;
        w.refresh_weapon_stats();
        const std::vector<float> by_hero = values(*w.data());

        set_class_effects({});
        WeaponController::WeaponLevelup lv;
        lv.features.push_back(feature(weapon_kind, WF::Operator::AddX, 3));
        w.levelup_configuration = {lv};
        w.level = 2;
        w.refresh_weapon_stats();
        EXPECT_EQ(values(*w.data()), by_hero) << NameOf(weapon_kind);
        // Guards against both routes doing nothing, in which case the equality above would hold
        // without proving anything.
        EXPECT_NE(by_hero, base) << NameOf(weapon_kind);
    }
}

TEST_F(WeaponControllerTest, WeaponsWithoutAHeroKeepTheirDesignValues) {
    auto* go = eng::GameObject::create("Loose");
    auto* w = go->add_component<WeaponController>();
    w->damage = 9;
    w->level = 3;
    WeaponController::WeaponLevelup lv;
    lv.features.push_back(feature(WeaponFeatureType::Damage, WF::Operator::AddX, 10));
    w->levelup_configuration = {lv, lv};
    // Without a hero the refresh leaves out the level-ups too: at level 3 both entries would count
    // and give 9 + 20 = 29, yet damage stays 9.
    GameLogic::run.Player.reset();
    w->refresh_weapon_stats();
    EXPECT_FLOAT_EQ(w->data()->damage_c, 9);
}

TEST_F(WeaponControllerTest, SubWeaponsTakeOverridesAndTheRootsFilter) {
    WeaponController& root = hero_weapon([](WeaponController& w) {
        w.unique_id = 3;
        w.subWeaponFeatures[2] = {{SubWeaponFeatureTarget::Bullet1SubObjW, WeaponFeatureType::Damage, 40.0f},
                                  {SubWeaponFeatureTarget::Bullet1SubObjW, WeaponFeatureType::AreaOfEffect, 2.0f}};
    });
    set_class_effects({effect(CFT::Damage, Op::AddX, 1, "3")});
    root.refresh_weapon_stats();
    auto* go = eng::GameObject::create("Sub", hero_object);
    auto* sub = go->add_component<WeaponController>();
    sub->unique_id = 0;
    sub->damage = 2;
    // The link raises the depth to 1 and lets the sub-weapon use the root's overrides and id. With
    // an id of 0 it is filtered as the root, id 3, so the effect for "3" applies: 40 + 1 = 41, the
    // override having replaced its own damage of 2.
    sub->setOriginalData(root.data(), SubWeaponType::SubObjectUseWeapon);
    sub->data()->player = hero;
    sub->refresh_weapon_stats();
    EXPECT_EQ(sub->data()->subWeaponDepth, 1);
    EXPECT_FLOAT_EQ(sub->data()->damage_c, 41);  // override 40, then the root's filter admits it
    EXPECT_EQ(&sub->data()->GetPrimitiveData(), root.data().get());

    sub->unique_id = 5;  // an id of its own: the filter no longer admits it
    sub->refresh_weapon_stats();
    EXPECT_FLOAT_EQ(sub->data()->damage_c, 40);

    WeaponStats grand;
    grand.setOriginalData(sub->data(), SubWeaponType::OnEndWeapon);
    // InheritValueFloat passes over zeros on its way from grand through sub to root, so zero means
    // "not set here". With 0, 0 and 2 it returns 2; with zeros all the way up it returns the
    // fallback, 1.
    sub->data()->scaleBullet_c = 0;
    root.data()->scaleBullet_c = 2;
    grand.scaleBullet_c = 0;
    EXPECT_FLOAT_EQ(grand.InheritValueFloat(1, [](auto& d) { return d.scaleBullet_c; }), 2);
    root.data()->scaleBullet_c = 0;
    EXPECT_FLOAT_EQ(grand.InheritValueFloat(1, [](auto& d) { return d.scaleBullet_c; }), 1);

    auto before = sub->data()->originalData();
    // A link to itself is refused and the old one kept; stats that were their own origin would
    // leave a climb to the root without an end.
    sub->data()->setOriginalData(sub->data(), SubWeaponType::Main);
    EXPECT_EQ(sub->data()->originalData(), before);
}

TEST_F(WeaponControllerTest, BadSubWeaponOverridesAreRejectedWhenRead) {
    // The map is written as parallel keys and values arrays, and enums by name. Of the two
    // overrides under key 2, StartDistance is dropped while reading and Damage stays, so one bad
    // entry does not cost its neighbour.
    nlohmann::json j = {{"name", "W"},
                        {"components",
                         {{{"type", "WeaponController"},
                           {"subWeaponFeatures",
                            {{"keys", {2}},
                             {"values",
                              {{{"list",
                                 {{{"targetSubWeapon", "Bullet1SubObjW"}, {"featureType", "StartDistance"}, {"value", 1}},
                                  {{"targetSubWeapon", "Bullet1SubObjW"}, {"featureType", "Damage"}, {"value", 4}}}}}}}}},
                           {"directionType", "TargetNearestEnemy"},
                           {"levelup_configuration",
                            {{{"name", "Level 2"}, {"features", {{{"type", "Damage"}, {"operation", "MultiplyX"}, {"X", 2}}}}}}}}}}};
    auto go = eng::object_from_json(j, "test.json");
    auto* w = go->get_component<WeaponController>();
    ASSERT_EQ(w->subWeaponFeatures[2].size(), 1u);
    EXPECT_EQ(w->subWeaponFeatures[2][0].featureType, WeaponFeatureType::Damage);
    EXPECT_EQ(w->directionType, TypeDirection::TargetNearestEnemy);
    ASSERT_EQ(w->levelup_configuration.size(), 1u);
    EXPECT_EQ(w->levelup_configuration[0].features[0].operation, WF::Operator::MultiplyX);
}

TEST_F(WeaponControllerTest, RebuildShortensAWaitButNeverLengthensIt) {
    WeaponController& w = hero_weapon([](WeaponController& w) { w.reloadTime = 3; });
    // Building the weapon already ran one frame, hence 2.98 and not 3. The first rebuild cuts the
    // wait to the new reload time, 3 x 0.5 = 1.5. With x 4 the reload time is 12, but the wait
    // under way stays at 1.5, so a rebuild cannot put off the next burst.
    EXPECT_FLOAT_EQ(w.currentReloadCooldown, 3.0f - 0.02f);
    set_class_effects({effect(CFT::ReloadTime, Op::MultiplyX, 0.5f)});
    w.refresh_weapon_stats();
    EXPECT_FLOAT_EQ(w.currentReloadCooldown, 1.5f);
    set_class_effects({effect(CFT::ReloadTime, Op::MultiplyX, 4.0f)});
    w.refresh_weapon_stats();
    EXPECT_FLOAT_EQ(w.currentReloadCooldown, 1.5f);
    set_class_effects({effect(CFT::CriticalBonus, Op::AddX, 5)});
    w.refresh_weapon_stats();
    // Rebuilding twice must not add up: the bonus is 5, not 10, because each rebuild begins again
    // from the design values.
    w.refresh_weapon_stats();
    EXPECT_FLOAT_EQ(w.data()->criticalBonus_c, 5);
}

// Angles of one burst, before and after ordering.
TEST_F(WeaponControllerTest, SpreadAnglesForNProjectiles) {
    struct Case {
        int many, clip;
        float E;
        SpreadMode mode;
        std::vector<float> angles;
    };
    // Three shots over 30 degrees stand 30 / (3 - 1) = 15 apart. A full circle divides by the
    // count, 360 / 4 = 90, since -180 and 180 are the same heading. With one projectile per shot
    // the fan is spread over the clip, 5 shots 10 apart; in the 2 x 2 case each shot of the clip
    // repeats the whole fan. A single projectile goes straight, and zero projectiles give no
    // angles.
    const std::vector<Case> cases = {
        {3, 1, 30, SpreadMode::FromCenterToSides, {0, -15, 15}},
        {3, 1, 30, SpreadMode::ClockWise, {-15, 0, 15}},
        {3, 1, 30, SpreadMode::CounterClockWise, {15, 0, -15}},
        {4, 1, 360, SpreadMode::FromSideToCenter, {-180, -90, 0, 90}},
        {1, 5, 40, SpreadMode::FromSideToCenter, {-20, -10, 0, 10, 20}},
        {2, 2, 20, SpreadMode::ClockWise, {-10, 10, -10, 10}},
        {1, 1, 90, SpreadMode::ClockWise, {0}},
        {0, 3, 30, SpreadMode::ClockWise, {}},
    };
    for (const Case& c : cases) {
        WeaponController& w = hero_weapon([&](WeaponController& w) {
            w.manyShoot = c.many;
            w.burstClipSize = c.clip;
            w.equiSpreadAngle = c.E;
            w.spreadMode = c.mode;
        });
        w.volley.generate_angles(w);
        ASSERT_EQ(w.volley.angles.size(), c.angles.size()) << c.many << "x" << c.clip;
        for (size_t i = 0; i < c.angles.size(); ++i) EXPECT_NEAR(w.volley.angles[i], c.angles[i], 1e-4f) << i;
    }
}

TEST_F(WeaponControllerTest, ABurstFiresItsProjectilesAndReloads) {
    WeaponController& w = hero_weapon([](WeaponController& w) {
        w.manyShoot = 3;
        w.equiSpreadAngle = 30;
        w.startLoaded = true;
        w.reloadTime = 1;
        w.startDistance = 0;
    });
    // startLoaded lets the weapon fire while hero_weapon runs, so the bullets exist by now. The
    // clip holds one shot, so these three projectiles complete the burst and the full reload of 1
    // s begins.
    ASSERT_EQ(w.data()->all_bullet_instances.size(), 3u);
    std::vector<float> headings;
    // Rounded because the angle is worked out from a float vector, and sorted because the firing
    // order depends on the spread mode.
    for (auto& p : w.data()->all_bullet_instances) headings.push_back(std::round(p->direction.angle_deg()));
    std::sort(headings.begin(), headings.end());
    EXPECT_EQ(headings, (std::vector<float>{-15, 0, 15}));
    EXPECT_FALSE(w.attack_in_progress);
    EXPECT_FLOAT_EQ(w.currentReloadCooldown, 1.0f);
    // 49 frames are 0.98 s, just short of the reload time; the two after them carry it past 1 s.
    frames(49);
    EXPECT_EQ(w.data()->all_bullet_instances.size(), 3u);
    frames(2);  // the next burst a second later
    EXPECT_EQ(w.data()->all_bullet_instances.size(), 6u);
}

TEST_F(WeaponControllerTest, TargetingPicksTheNearestLiveEnemyBeyondTheStartDistance) {
    EnemyLogic& far = enemy_at({6, 0});
    EnemyLogic& near = enemy_at({0, 2});
    WeaponController& w = hero_weapon([](WeaponController& w) { w.directionType = TypeDirection::TargetNearestEnemy; });
    // The second argument is a minimum distance: with 0 the enemy 2 tiles away wins, with 3 it is
    // skipped for the one at 6. The longer-named method below takes the maximum first, so 10, 3
    // means from 3 to 10 tiles.
    EXPECT_EQ(WeaponVolley::choose_nearest_enemy(w.game_object(), 0), &near);
    EXPECT_EQ(WeaponVolley::choose_nearest_enemy(w.game_object(), 3), &far);
    // Besides returning a unit vector, this call stores the chosen enemy in the weapon's
    // target_enemy.
    Vec2 d = w.volley.choose_type_direction(w);
    EXPECT_NEAR(d.x, 0, 1e-5f);
    EXPECT_NEAR(d.y, 1, 1e-5f);
    EXPECT_EQ(w.data()->target_enemy.get(), &near);
    EXPECT_EQ(WeaponVolley::choose_first_enemy_beyond_min_distance_inside_max_distance(w.game_object(), 10, 3), &far);
    near.set_hp(0);
    near.applyDamage(1, false, {}, false, 0);
    EXPECT_EQ(WeaponVolley::choose_nearest_enemy(w.game_object(), 0), &far);
}

TEST_F(WeaponControllerTest, NoEnemyFallsBackToTheHerosFacing) {
    WeaponController& w = hero_weapon([](WeaponController& w) { w.directionType = TypeDirection::TargetNearestEnemy; });
    // With no enemy to aim at, the direction comes from this component, scaled to length 1: a
    // facing of (3, 0) yields x = 1.
    ASSERT_EQ(w.data()->playermovement.get(), movement);
    movement->control_direction_non_empty = {0, -1};
    EXPECT_FLOAT_EQ(w.volley.choose_type_direction(w).y, -1);
    movement->control_direction_non_empty = {3, 0};
    EXPECT_FLOAT_EQ(w.volley.choose_type_direction(w).x, 1);
}

TEST_F(WeaponControllerTest, RangeCheckRetriesEveryHalfSecond) {
    WeaponController& w = hero_weapon([](WeaponController& w) {
        w.startLoaded = true;
        WeaponAdditionalFeature f;
        f.type = WeaponAdditionalFeature::FeatureType::CheckTargetDistanceBeforeShooting;
        f.value1 = 5;
        w.additionalFeatures.push_back(f);
    });
    // No enemy stands within value1 = 5 tiles, so no burst starts and a wait of 0.5 s is set
    // instead of the full reload; one frame of it has passed, leaving 0.48. The enemy placed at 3
    // tiles is in range when the next try comes, within 25 frames or 0.5 s.
    EXPECT_TRUE(w.data()->all_bullet_instances.empty());
    EXPECT_NEAR(w.currentReloadCooldown, 0.48f, 1e-5f);  // tried again half a second later
    enemy_at({3, 0});
    frames(25);
    EXPECT_EQ(w.data()->all_bullet_instances.size(), 1u);
}

// A weapon on an enemy, firing at the hero: a burst of three, half a second apart.
WeaponController& enemy_gun(EnemyLogic& e, eng::GameObject& shot, bool reset_on_stop) {
    auto* go = eng::GameObject::create("Gun", &e.game_object());
    auto* w = go->add_component<WeaponController>();
    w->prefab = &shot;
    w->manyShoot = 1;
    w->burstClipSize = 3;
    w->burstTimeBtwProjectiles = 0.5f;
    w->reloadTime = 4.0f;
    w->speed = 1.0f;
    // Long enough that no bullet expires during the freeze test, so a falling count there points
    // to a reset.
    w->bulletLife = 5.0f;
    w->startLoaded = true;
    w->directionType = TypeDirection::TargetPlayer;
    w->resetProjectilesOnStop = reset_on_stop;
    return *w;
}

TEST_F(WeaponControllerTest, AFreezeReachesTheEnemysWeapons) {
    EnemyLogic& e = enemy_at({4, 0});
    eng::GameObject::create("Ornament", &e.game_object());  // a child without a weapon
    WeaponController& resets = enemy_gun(e, projectile_template(), true);
    WeaponController& keeps = enemy_gun(e, projectile_template(), false);
    frames(2);
    ASSERT_EQ(e.all_weapons(), (std::vector<WeaponController*>{&resets, &keeps}));
    for (WeaponController* w : {&resets, &keeps}) {
        ASSERT_TRUE(w->attack_in_progress);
        ASSERT_EQ(w->data()->all_bullet_instances.size(), 1u);
    }
    e.StopMovement(2.0f, std::nullopt, false);  // a plain halt leaves the weapons alone
    EXPECT_TRUE(resets.attack_in_progress);
    EXPECT_EQ(resets.data()->all_bullet_instances.size(), 1u);

    const float keeps_burst = keeps.currentBurstCooldown;
    // The last argument marks the stop as a freeze. A weapon with resetProjectilesOnStop loses its
    // bullets and its burst; the other keeps both, with the burst cooldown as it stood.
    e.StopMovement(2.0f, std::nullopt, true);
    EXPECT_TRUE(resets.data()->all_bullet_instances.empty());
    EXPECT_FALSE(resets.attack_in_progress);
    // 0.01 s is less than one frame of 0.02 s, so the weapon is ready again as soon as its clock
    // runs.
    EXPECT_FLOAT_EQ(resets.currentReloadCooldown, 0.01f);
    EXPECT_FLOAT_EQ(resets.currentBurstCooldown, 0.01f);
    EXPECT_EQ(keeps.data()->all_bullet_instances.size(), 1u);
    EXPECT_TRUE(keeps.attack_in_progress);
    EXPECT_FLOAT_EQ(keeps.currentBurstCooldown, keeps_burst);

    // This is 0.8 s, longer than the 0.5 s between shots but shorter than the 2 s freeze: a
    // running burst clock would have let a second shot out.
    frames(40);  // both hold fire while frozen
    EXPECT_TRUE(resets.data()->all_bullet_instances.empty());
    EXPECT_EQ(keeps.data()->all_bullet_instances.size(), 1u);
    e.stopMovement_end();
    frames(2);  // and the reset one fires at once when the freeze ends
    EXPECT_EQ(resets.data()->all_bullet_instances.size(), 1u);
    EXPECT_TRUE(resets.attack_in_progress);
}

TEST_F(WeaponControllerTest, PlayerDirectionFollowsTheHeroAndAZeroDirectionAbandonsTheBurst) {
    WeaponController& w = hero_weapon([](WeaponController& w) {
        w.reloadTime = 2.0f;
        w.burstClipSize = 3;
        w.burstTimeBtwProjectiles = 0.5f;
    });
    const struct {
        Vec2 facing, expected;
    } cases[] = {{{0, 1}, {0, 1}}, {{-2, 0}, {-1, 0}}, {{0, 0}, {0, 0}}};
    // (-2, 0) comes back scaled to (-1, 0), and a zero facing stays zero instead of being divided
    // by its own length.
    for (const auto& c : cases) {
        movement->control_direction_non_empty = c.facing;
        const Vec2 d = w.volley.choose_type_direction(w);
        EXPECT_FLOAT_EQ(d.x, c.expected.x) << c.facing.x << "," << c.facing.y;
        EXPECT_FLOAT_EQ(d.y, c.expected.y) << c.facing.x << "," << c.facing.y;
    }
    movement->control_direction_non_empty = {0, 0};
    // A zero direction leaves nothing to fire along, so the attack ends with no angles and no
    // bullets, and the weapon waits its full reload of 2 s before the next try.
    w.beginAttack();
    EXPECT_FALSE(w.attack_in_progress);
    EXPECT_TRUE(w.volley.angles.empty());
    EXPECT_FLOAT_EQ(w.currentReloadCooldown, 2.0f);
    EXPECT_TRUE(w.data()->all_bullet_instances.empty());
}

TEST_F(WeaponControllerTest, TheHerosRebuildReachesItsWeaponsUntilTheyDie) {
    WeaponController& w = hero_weapon();
    WeaponController& other = hero_weapon([](WeaponController& w) { w.damage = 20; });
    // Each weapon subscribes to the hero, so one hero refresh rebuilds both: 10 + 5 = 15 and 20 +
    // 5 = 25.
    EXPECT_EQ(hero->StatsRefreshed.size(), 2u);
    hero->class_n_temp_effects = {effect(CFT::Damage, Op::AddX, 5)};
    hero->refresh_player_stats(false);
    EXPECT_FLOAT_EQ(w.data()->damage_c, 15);
    EXPECT_FLOAT_EQ(other.data()->damage_c, 25);

    eng::destroy(&w.game_object());
    // By the end of this frame the destroyed weapon has left the subscriber list; a left-over
    // entry would call into a dead object. The 27 below is 20 + 7, as the earlier + 5 went with
    // the replaced list.
    frames(1);
    EXPECT_EQ(hero->StatsRefreshed.size(), 1u);
    hero->class_n_temp_effects = {effect(CFT::Damage, Op::AddX, 7)};
    hero->refresh_player_stats(false);  // the dead weapon is not called
    EXPECT_FLOAT_EQ(other.data()->damage_c, 27);
}

TEST_F(WeaponControllerTest, StartPointsOfTheCameraKinds) {
    WeaponController& w = hero_weapon([](WeaponController& w) { w.startPositionType = TypeStartPosition::AbovePlayer; });
    w.data()->target_player = hero;
    w.data()->speed_c = 5;
    const uint64_t before = w.volley.random.draws();
    // The point lies above the hero by speed times the second argument, 5 x 2 = 10.
    Vec2 p = w.volley.get_start_position(w, 2.0f, 0);
    EXPECT_NEAR(p.y, 10.0f, 1e-5f);
    EXPECT_EQ(w.volley.random.draws() - before, 2u);  // the random box draws twice even when empty

    w.startPositionType = TypeStartPosition::CasualUCDLeft;
    // type_start_pos records the picks. Two in a row may not be equal, and 20 calls give a repeat
    // many chances to show.
    w.volley.type_start_pos.clear();
    for (int i = 0; i < 20; ++i) {
        w.volley.get_start_position(w, 1.0f, i);
        if (w.volley.type_start_pos.size() >= 2) {
            EXPECT_NE(w.volley.type_start_pos[w.volley.type_start_pos.size() - 1], w.volley.type_start_pos[w.volley.type_start_pos.size() - 2]);
        }
    }
    w.startPositionType = TypeStartPosition::CenterLeft;
    Vec2 c = w.volley.get_start_position(w, 1.0f, 0);
    EXPECT_NEAR(c.x, -16.0f, 1e-4f);  // half a view beyond the left edge of a view 16 wide
}

TEST_F(WeaponControllerTest, TravelledAngleStepNeverDividesByZero) {
    // In the first row 100 / (5 - 1) = 25, and with 0 as first argument 360 / 4 = 90. The last row
    // has nothing to divide by, so it asks just for a finite answer.
    EXPECT_FLOAT_EQ(WeaponVolley::TravelledAngleStep(-1, 5, 100), 25);
    EXPECT_FLOAT_EQ(WeaponVolley::TravelledAngleStep(-10, 5, 100), 10);
    EXPECT_FLOAT_EQ(WeaponVolley::TravelledAngleStep(0, 1, 100), 100);
    EXPECT_FLOAT_EQ(WeaponVolley::TravelledAngleStep(0, 4, 360), 90);
    EXPECT_TRUE(std::isfinite(WeaponVolley::TravelledAngleStep(0, 0, 0)));
}

TEST_F(WeaponControllerTest, MaxRangeCutsTheLife) {
    WeaponStats d;
    d.speed_c = 5;
    // Range over speed, 10 / 5 = 2 s. In the polar system this quotient is not used, and the huge
    // result puts no practical limit on the life.
    EXPECT_FLOAT_EQ(WeaponVolley::calcTimeToHitRange(10, d, nullptr), 2.0f);
    d.positionSystem = CoordinateSystem::Polar;
    EXPECT_GT(WeaponVolley::calcTimeToHitRange(10, d, nullptr), 1e30f);
    // x² - 3x + 2 has the roots 1 and 2, returned in rising order. For x² + 1 the discriminant is
    // -4, so there is no real root and the result is empty.
    auto roots = WeaponVolley::Quadratic(1, -3, 2);
    ASSERT_TRUE(roots);
    EXPECT_FLOAT_EQ((*roots)[0], 1);
    EXPECT_FLOAT_EQ((*roots)[1], 2);
    EXPECT_FALSE(WeaponVolley::Quadratic(1, 0, 1));
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

TEST_F(WeaponControllerTest, WithoutAWeaponCatalogueFiltersCannotExcludeAnything) {
    // Emptied before the weapon is built, because building it already works out its stats. With no
    // ids to resolve against, "3" lets weapon 7 through and damage becomes 10 + 5 = 15.
    WeaponController::all_usable_weapons.clear();
    set_class_effects({effect(CFT::Damage, Op::AddX, 5, "3")});
    WeaponController& w = hero_weapon();
    EXPECT_FLOAT_EQ(w.data()->damage_c, 15);
    EXPECT_FALSE(hero->class_n_temp_effects[0].weapon_filter_processed.has_value());  // resolved once a catalogue exists
    WeaponController::all_usable_weapons = {3, 7};
    // The filter was left unresolved, so this rebuild can work it out against the new catalogue:
    // it now admits weapon 3 and not 7, and damage drops to 10. A result stored from the empty
    // catalogue would have kept it at 15.
    w.refresh_weapon_stats();
    EXPECT_FLOAT_EQ(w.data()->damage_c, 10);
}

}  // namespace
}  // namespace vexlo
