// The forge's damage estimate on small weapons whose numbers are known, its guard
// against chains that fire themselves, its clean-up when it fails, and the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "actors/BulletFeatures.h"
#include "actors/WeaponsFixture.h"
#include "control/Game_Equip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "forge/ForgeDpsEstimate.h"

namespace vexlo {
namespace {

using Est = ForgeDpsEstimate;
using BF = BulletFeatureType;

// Builds one projectile feature. The object in value3 is only pointed to, so it must outlive the
// feature. value2 is left for the caller to set.
std::shared_ptr<BulletFeature> feature(BF type, float v1 = 0.0f, eng::GameObject* v3 = nullptr) {
    auto f = std::make_shared<BulletFeature>();
    f->type = static_cast<int32_t>(type);
    f->value1 = v1;
    f->value3 = v3;
    return f;
}

// Collects log messages and runs verbose estimates, so that tests can check the intermediate
// figures in the trace and not only the final number.
class ForgeDpsEstimateTest : public testing::WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        // The sink holds this fixture's pointer, so TearDown must remove it before the fixture
        // goes away.
        sink_ = eng::add_log_sink([this](eng::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        eng::remove_log_sink(sink_);
        WeaponsFixture::TearDown();
    }
    std::vector<std::string> logs;
    int sink_ = 0;
    // A started weapon on the hero (no projectile fired yet) and its verbose estimate.
    float estimate(const std::function<void(WeaponController&)>& configure) {
        WeaponController& w = hero_weapon(
            [&](WeaponController& c) {
                // Set before configure runs, so a case can override them. The expected trace lines
                // begin with this name.
                c.reloadTime = 100.0f;
                c.name = "Weapon";
                if (configure) configure(c);
            },
            false);
        // The fields were set directly, so the stats must be refreshed before the estimate reads
        // them.
        w.refresh_weapon_stats();
        return Est::Estimate(w, true);
    }
    bool traced(const std::string& line) const {
        // Matches whole lines, so the number of decimals printed is part of what a case expects.
        const auto& t = Est::Trace();
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    std::string trace() const {
        std::string s;
        for (auto& l : Est::Trace()) s += l + "\n";
        return s;
    }
};

TEST_F(ForgeDpsEstimateTest, KnownWeaponsGiveTheirNumbers) {
    struct Case {
        const char* what;
        std::function<void(WeaponController&)> configure;
        const char* line;
    };
    // The weapon's plain hit is 10, which the rows build on: 10 * (1 - 0.36) = 6.4, 10 * 2 = 20.0
    // for the critical hit, and 10 + 15 * 2 = 40.0 for the freeze. The penetration figure is the
    // mean of the weights of both hits, (0.7 + 0.5) / 2 = 0.60.
    const Case cases[] = {
        {"two hits weigh 0.7 and 0.5", [](WeaponController& w) { w.penetration = 2; },
         "Weapon: penetration_range_demultiplier_at_benchmark_range is 0.60"},
        {"a full circle of random spread costs 0.36", [](WeaponController& w) { w.randomSpreadAngle = 360.0f; },
         "Weapon: first_hit_damage is 6.4 hp"},
        {"an explosion of radius 4 counts eight times", [](WeaponController& w) {
             // Together with the radius 1 row this fixes how area is weighed: four times the
             // radius counts eight times, 10 * 8 = 80.0.
             w.explosionRadius = 4.0f;
             w.explosionDamage = 10;
         },
         "Weapon: weighted_exposion_area_damage is 80.0 hp"},
        {"an explosion of radius 1 counts once", [](WeaponController& w) {
             w.explosionRadius = 1.0f;
             w.explosionDamage = 10;
         },
         "Weapon: weighted_exposion_area_damage is 10.0 hp"},
        {"a sure critical hit", [](WeaponController& w) {
             w.criticalChance = 100.0f;
             w.criticalMultiplier = 2.0f;
         },
         "Weapon: first_hit_damage is 20.0 hp"},
        {"a freeze adds fifteen a point", [this](WeaponController& w) {
             w.prefab = &projectile_template("Freezing", [](ProjectileBehaviour& p) {
                 p.features.push_back(feature(BF::ApplyFreeze, 2.0f));
             });
         },
         "Weapon: first_hit_damage is 40.0 hp"},
        {"no penetration, no penetration damage", [](WeaponController& w) { w.penetration = 0; },
         "Weapon: total_penetration_damage is 0.0 hp"},
    };
    for (const Case& c : cases) {
        estimate(c.configure);
        EXPECT_TRUE(traced(c.line)) << c.what << "\n" << trace();
    }
}

// Damage per second is the damage of a whole burst over the time until the next one. A burst of 3
// has only 2 gaps between its shots, hence 0.5 * 2.
TEST_F(ForgeDpsEstimateTest, TheFiringPeriodDividesTheDamage) {
    WeaponController& w = hero_weapon(
        [](WeaponController& c) {
            c.reloadTime = 2.0f;
            c.burstClipSize = 3;
            c.burstTimeBtwProjectiles = 0.5f;
            c.manyShoot = 2;
            c.bulletLife = 1.0f;
        },
        false);
    w.refresh_weapon_stats();
    // Taken from the estimator itself, so this test depends only on how the period is formed and
    // not on how a single hit is valued.
    const float one = static_cast<float>(Est::get_single_bullet_total_damage(w.data(), w.prefab->get_component<ProjectileBehaviour>(), 0, false));
    // 2 * 3 = 6 projectiles over 2 + 1 = 3 seconds, which is twice the damage of one.
    EXPECT_FLOAT_EQ(Est::Estimate(w), 2.0f * one * 3.0f / (2.0f + 0.5f * 2.0f));
    // The reload now starts when the projectiles end, so their life of 1 second joins the period:
    // 6 over 4 seconds, or 1.5 times the damage of one.
    w.countReloadFromEndOfBullets = true;
    w.refresh_weapon_stats();
    EXPECT_FLOAT_EQ(Est::Estimate(w), 2.0f * one * 3.0f / (2.0f + 0.5f * 2.0f + 1.0f));
}

TEST_F(ForgeDpsEstimateTest, AChainThatFiresItselfStopsAtDepthTenAndLeavesNothingBehind) {
    // The projectile carries a weapon that fires the same projectile.
    auto loop_weapon = std::make_unique<eng::GameObject>("LoopWeapon");
    // The prefab stays unset at first: the weapon and the projectile refer to each other, so one
    // has to exist before the other can point to it.
    auto* lw = loop_weapon->add_component<WeaponController>();
    lw->manyShoot = 1;
    lw->burstClipSize = 1;
    lw->reloadTime = 1.0f;
    lw->damage = 1;
    eng::GameObject& loop_weapon_t = engine->templates().add("LoopWeapon", std::move(loop_weapon));
    eng::GameObject& shot = projectile_template("LoopShot", [&](ProjectileBehaviour& p) {
        p.features.push_back(feature(BF::UseWeapon, 0.0f, &loop_weapon_t));
    });
    // Closes the loop through the reference add() returned, because the local owner was moved
    // from.
    loop_weapon_t.get_component<WeaponController>()->prefab = &shot;
    WeaponController& w = hero_weapon([&](WeaponController& c) { c.prefab = &shot; }, false);
    w.refresh_weapon_stats();

    // Counted after all set-up objects exist, so a difference afterwards can come only from copies
    // the estimate made and kept.
    const size_t live = eng::Object::live_count();
    logs.clear();
    const float dps = Est::Estimate(w);
    EXPECT_TRUE(std::isfinite(dps));
    EXPECT_GT(dps, 0.0f);
    // Exactly one message: the loop is reported where it is cut, not once at every depth on the
    // way back.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("Circular reference detected") != std::string::npos; }),
              1);
    // Work still queued here would be carried into the next estimate.
    EXPECT_EQ(Est::Queued(), 0u);
    EXPECT_EQ(eng::Object::live_count(), live);
    // Past the limit, a projectile counts for nothing. This zero is what ends the chain while the
    // shallower levels keep their damage, so the total stays finite and above zero.
    EXPECT_EQ(Est::get_single_bullet_total_damage(w.data(), &*shot.get_component<ProjectileBehaviour>(), 11, false), 0.0);
}

// A failure halfway must leave no copies and no queued work, or the next estimate would start from
// what the failed one left.
TEST_F(ForgeDpsEstimateTest, AFailedEstimateDestroysItsCopiesAndCanBeRetried) {
    auto left = std::make_unique<eng::GameObject>("Puddle");
    auto* pw = left->add_component<WeaponController>();
    pw->prefab = &projectile_template();
    eng::GameObject& puddle = engine->templates().add("Puddle", std::move(left));
    eng::GameObject& shot = projectile_template("Broken", [&](ProjectileBehaviour& p) {
        // Comes before the broken feature, so the estimate has already met a valid object when it
        // fails and there is something to clean up.
        p.features.push_back(feature(BF::ReplaceWithPrefabOnDestroy, 0.0f, &puddle));
        p.features.push_back(feature(BF::UseWeapon));  // no object
    });
    WeaponController& w = hero_weapon([&](WeaponController& c) { c.prefab = &shot; }, false);
    w.refresh_weapon_stats();
    const size_t live = eng::Object::live_count();
    // Repeated, because leftovers of a first failure would show in the later tries or in the live
    // count.
    for (int i = 0; i < 3; ++i) EXPECT_THROW(Est::Estimate(w), Est::MissingObject);
    EXPECT_EQ(Est::Queued(), 0u);
    EXPECT_EQ(eng::Object::live_count(), live);
    // Mended, the next try succeeds.
    shot.get_component<ProjectileBehaviour>()->features.pop_back();
    // The weapon was not touched: its prefab points to the mended template, so the change is seen
    // without another refresh.
    EXPECT_GT(Est::Estimate(w), 0.0f);
    // A weapon without a projectile fails in the same way as a feature without its object.
    WeaponController& bare = hero_weapon([](WeaponController& c) { c.prefab = nullptr; }, false);
    EXPECT_THROW(Est::Estimate(bare), Est::MissingObject);
}

TEST_F(ForgeDpsEstimateTest, TheLimitAddsTheWholePartOfTheUpgradesHeld) {
    // Makes an upgrade with one level and one feature of strength x. The caller sets the level: 1
    // makes that entry count, 0 means the upgrade is not held.
    auto upgrade = [](CharacterUpgradeData::CharacterFeatureType type, float x) {
        auto d = std::make_shared<EquipData>();
        d->type = EquipData::TraitType::Persistent;
        EquipData::EquipLevelup lv;
        CharacterUpgradeData e;
        e.type = type;
        e.X = x;
        lv.features.push_back(e);
        d->levelup_configuration.push_back(lv);
        return std::make_shared<Game_Equip>(d);
    };
    using C = CharacterUpgradeData::CharacterFeatureType;
    // The fraction is dropped, not rounded: 12.9 adds 12, where rounding would add 13.
    auto held = upgrade(C::ForgeProjectileDPSLimit, 12.9f);
    held->level = 1;
    auto unheld = upgrade(C::ForgeProjectileDPSLimit, 100.0f);
    unheld->level = 0;
    auto support = upgrade(C::ForgeSupportDPSLimit, 30.0f);
    support->level = 1;
    // Replaces the whole list in the global profile, so only these three upgrades can affect the
    // limits below.
    GameLogic::profile.game_unlocks = std::vector<std::shared_ptr<Game_Equip>>{held, unheld, support};
    const int base = DataBase::Instance().base_forge_dps_limit;
    EXPECT_EQ(Est::calcDPSMax(ForgeWeaponType::Projectile), base + 12);
    EXPECT_EQ(Est::calcDPSMax(ForgeWeaponType::Any), base + 12);
    // Any and None share the projectile limit, while support has its own. No upgrade here is for
    // orbiting weapons, so theirs stays at the base.
    EXPECT_EQ(Est::calcDPSMax(ForgeWeaponType::None), base + 12);
    EXPECT_EQ(Est::calcDPSMax(ForgeWeaponType::Support), base + 30);
    EXPECT_EQ(Est::calcDPSMax(ForgeWeaponType::Orbiting), base);
}

TEST_F(ForgeDpsEstimateTest, TheRangeFollowsSpeedLifeAndAcceleration) {
    struct Case {
        float speed, life, accel, top;
        TypePosition position;
        float range;
    };
    // A slow projectile on the hero moves at least as fast as the hero walks.
    const float walk = DataBase::Instance().Forge_PARAM_average_player_speed;
    // The third row has no top speed (0): 2 * 2 + 0.5 * 4 * 2 * 2 = 12. The fourth reaches its top
    // speed of 6 after (6 - 2) / 4 = 1 second, having covered 2 + 2 = 4, then flies 2 seconds at 6
    // for another 12, 16 in all.
    const Case cases[] = {
        {10.0f, 2.0f, 0.0f, 0.0f, TypePosition::Global, 20.0f},
        {0.5f, 2.0f, 0.0f, 0.0f, TypePosition::PlayerCentric, walk * 2.0f},
        {2.0f, 2.0f, 4.0f, 0.0f, TypePosition::Global, 0.5f * 4.0f * 4.0f + 4.0f},
        {2.0f, 3.0f, 4.0f, 6.0f, TypePosition::Global, 2.0f * 1.0f + 0.5f * 4.0f * 1.0f + 6.0f * 2.0f},
    };
    for (const Case& c : cases) {
        // The name carries the two values the template depends on. The first two rows share a
        // name, and both have a projectile without features.
        eng::GameObject& shot = projectile_template("Accel" + std::to_string(c.accel) + std::to_string(c.top),
                                                    [&](ProjectileBehaviour& p) {
                                                        if (c.accel != 0.0f) {
                                                            auto f = feature(BF::AccelerationExitDirection, c.accel);
                                                            // value2 holds the top speed, where 0 sets no cap.
                                                            f->value2 = c.top;
                                                            p.features.push_back(f);
                                                        }
                                                    });
        WeaponController& w = hero_weapon(
            [&](WeaponController& x) {
                x.prefab = &shot;
                x.speed = c.speed;
                x.bulletLife = c.life;
                x.positionType = c.position;
            },
            false);
        w.refresh_weapon_stats();
        // Speed, life and position come from the weapon's refreshed data, while acceleration is
        // read from the projectile's features, so both are passed in.
        EXPECT_FLOAT_EQ(Est::calculate_range(w.Data_(), *shot.get_component<ProjectileBehaviour>()), c.range)
            << c.speed << " " << c.accel;
    }
}

}  // namespace
}  // namespace vexlo
