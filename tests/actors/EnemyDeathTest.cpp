#include <gtest/gtest.h>

#include <memory>

#include "actors/LootFixture.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {
namespace {

using eng::Vec2;
using FT = EnemyLogic::EnemyFeature::FeatureType;

class EnemyDeathTest : public testing::LootFixture {
protected:
    EnemyLogic& spawn(const std::function<void(EnemyLogic&)>& configure = {}) {
        eng::GameObject& t = enemy_template("Enemy" + std::to_string(++made_), configure);
        eng::GameObject* go = level->generate_enemy(t, {2, 0}, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        return *go->get_component<EnemyLogic>();
    }
    std::shared_ptr<DropSet> gems_always() {
        auto s = std::make_shared<DropSet>();
        DropData d;
        d.prefab = "Gem";
        d.percent_chance = 100;
        s->drops.push_back(d);
        return s;
    }
    int made_ = 0;
};

TEST_F(EnemyDeathTest, ArmourTakesItsShareOfEachHit) {
    struct Case {
        float damage;
        int armour;
        float dealt, hp_left;
        bool alive;
    };
    const Case cases[] = {
        {5.0f, 5, 0.0f, 10.0f, true},  {3.0f, 5, 0.0f, 10.0f, true},  {5.7f, 0, 5.7f, 4.3f, true},
        {12.0f, 2, 10.0f, 0.0f, false}, {15.0f, 0, 15.0f, -5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.damage << " against " << c.armour);
        EnemyLogic& e = spawn([&](EnemyLogic& x) {
            x.max_hp = 10;
            x.phisical_armor = c.armour;
        });
        EXPECT_FLOAT_EQ(e.applyDamage(c.damage, false, {}, false, 1), c.dealt);
        EXPECT_NEAR(e.hp(), c.hp_left, 1e-5f);
        EXPECT_EQ(e.is_alive(), c.alive);
        EXPECT_EQ(e.flash_total_duration, c.dealt > 0 ? 10 : 0) << "a hit the armour absorbs does not flash";
    }
}

TEST_F(EnemyDeathTest, RepeatedDamageKillsOnceWithOneRollAndOneStatistic) {
    EnemyLogic& e = spawn([&](EnemyLogic& x) {
        x.max_hp = 5;
        x.drop_chance = 100;
        x.dropset = gems_always();
    });
    int died = 0;
    e.onDie.subscribe([&](EnemyLogic&) { ++died; });
    const uint64_t draws = NetworkLogic::weapons_random.draws();
    EXPECT_GT(e.applyDamage(50, false, {1, 0}, false, 42), 0.0f);
    // Scripted damage and a bomb keep reaching the dying enemy.
    EXPECT_EQ(e.applyDamage(50, false, {1, 0}, false, 42), 0.0f);
    EXPECT_EQ(e.applyDamage(50, false, {1, 0}, false, 7), 0.0f);
    e.die({}, 7);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(NetworkLogic::weapons_random.draws() - draws, 2u) << "r1 and r2, once";
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), 1u);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id[42], 1);
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id.count(7), 0u);
    EXPECT_TRUE(e.onDie.empty()) << "handlers are dropped after the death";
}

TEST(EnemyDropRoll, ChanceTimesLuckAgainstTheDraw) {
    struct Case {
        double r1;
        float chance, luckf;
        bool passes;
    };
    const Case cases[] = {
        {0.0, 0.0f, 1.0f, true},          // a draw of exactly 0 passes even at 0 %
        {1e-9, 0.0f, 1.0f, false},
        {0.5, 50.0f, 1.0f, true},         // the boundary passes
        {0.5000001, 50.0f, 1.0f, false},
        {0.9999999, 50.0f, 2.0f, true},   // 50 % at luck 2: always
        {0.25, 50.0f, 0.5f, true},  {0.2500001, 50.0f, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.r1 << " vs " << c.chance << "% x " << c.luckf);
        EXPECT_EQ(EnemyLogic::drop_roll_passes(c.r1, c.chance, c.luckf), c.passes);
    }
}

TEST_F(EnemyDeathTest, FailedRollDropsNothingAndForgeModeNeitherDropsNorCounts) {
    EnemyLogic& none = spawn([&](EnemyLogic& x) {
        x.drop_chance = 0;
        x.dropset = gems_always();
    });
    none.die({}, 1);
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), 0u);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
    hero->SetForgeMode();
    EnemyLogic& forge = spawn([&](EnemyLogic& x) {
        x.drop_chance = 100;
        x.dropset = gems_always();
    });
    forge.die({}, 1);
    EXPECT_EQ(level->drops.count(DropRegistry::Kind::Exp), 0u);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
}

TEST_F(EnemyDeathTest, SharedHitPointsKillBothButNeverReviveADeadPartner) {
    EnemyLogic& a = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    EnemyLogic& b = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    EnemyLogic::EnemyFeature link;
    link.type = FT::SharedHp;
    link.temp_value3 = &b.game_object();
    a.features.push_back(link);
    link.temp_value3 = &a.game_object();
    b.features.push_back(link);
    a.applyDamage(5, false, {}, false, 3);
    EXPECT_FLOAT_EQ(b.hp(), 15.0f);
    b.applyDamage(15, false, {}, false, 3);
    EXPECT_FALSE(a.is_alive());
    EXPECT_FALSE(b.is_alive());
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id[3], 2);

    EnemyLogic& c = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    EnemyLogic& d = spawn([](EnemyLogic& x) { x.max_hp = 20; });
    link.temp_value3 = &d.game_object();
    c.features.push_back(link);
    d.die({}, 1);
    c.set_hp(30);  // healed above the dead partner
    c.applyDamage(1, false, {}, false, 3);
    EXPECT_FALSE(d.is_alive()) << "the dead partner came back";
    EXPECT_LE(d.hp(), 20.0f);
}

TEST_F(EnemyDeathTest, ChildrenSwitchBelowTheirShareOfHitPoints) {
    EnemyLogic& e = spawn([](EnemyLogic& x) { x.max_hp = 10; });
    auto* armour = eng::GameObject::create("Armour", &e.game_object());
    auto* rage = eng::GameObject::create("Rage", &e.game_object());
    rage->set_active(false);
    EnemyLogic::EnemyFeature off{}, on{};
    off.type = FT::DeactivateChildHp;
    off.value1 = 0.5f;
    off.value3 = armour;
    on.type = FT::ActivateChildHp;
    on.value1 = 0.5f;
    on.value3 = rage;
    e.features = {off, on};
    e.applyDamage(5, false, {}, false, 1);  // exactly half: nothing yet
    EXPECT_TRUE(armour->active_self());
    EXPECT_FALSE(rage->active_self());
    e.applyDamage(1, false, {}, false, 1);
    EXPECT_FALSE(armour->active_self());
    EXPECT_TRUE(rage->active_self());
}

}  // namespace
}  // namespace vexlo
