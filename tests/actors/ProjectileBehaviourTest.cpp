/*
 * Checks how projectiles move, roll criticals, deal and credit damage, explode, clone and end.
 * Most tests fill a WeaponStats, launch a projectile from it and then call its methods directly,
 * so a single move or hit can be checked without the physics world. Where contacts matter, steps
 * runs a frame and then the physics. The projectile shares the stats with the test, so a value
 * changed in flight acts on its next move. Damage is read from the enemies' hit points and from
 * the run statistics.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponsFixture.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {
namespace {

using eng::Vec2;

// A breakable object.
struct Barrel : eng::ComponentOf<Barrel>, IDamageable {
    static constexpr const char* TypeName = "TestBarrel";
    float hp() const override { return 1; }
    void set_hp(float) override {}
    bool is_alive() const override { return true; }
    // Both bases offer a transform; this override answers the interface with the component's own.
    eng::Transform& transform() const override { return Component::transform(); }
    int PenetrationCost() const override { return 1; }
    void setDefaultColor(eng::Color) override {}
    // Returns the damage unchanged and touches no hit points, so the barrel survives any number of
    // hits.
    float applyDamage(float d, bool, Vec2, bool, int) override { return d; }
};

class ProjectileBehaviourTest : public testing::WeaponsFixture {
protected:
    // A projectile object set up with data d, flying along dir.
    ProjectileBehaviour& flying(std::shared_ptr<WeaponStats> d, Vec2 at, Vec2 dir, float life = 10.0f) {
        // The scene owns the new object, so the returned reference is good only until the
        // projectile is destroyed.
        eng::GameObject* go = eng::instantiate(projectile_template(), at);
        auto* p = go->get_component<ProjectileBehaviour>();
        p->Setup(std::move(d), dir, 0.0f, life, 1);
        return *p;
    }
    // Every call makes fresh stats, so a test can change them without touching another
    // projectile's data.
    std::shared_ptr<WeaponStats> hero_data() {
        auto d = std::make_shared<WeaponStats>();
        d->player = hero;
        d->weapon_id = 7;
        d->damage_c = 10;
        return d;
    }
    // Fixed steps with a physics step after each, as the game's step runs them.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            // The frame moves the projectile before the simulation looks for contacts, so hits are
            // found at the new position.
            frames(1);
            world->simulate(0.02f);
        }
    }
};

TEST_F(ProjectileBehaviourTest, PolarMotionCirclesItsStartPoint) {
    auto d = hero_data();
    d->positionSystem = CoordinateSystem::Polar;
    d->normal_speed_c = 90;  // degrees per second
    ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0});
    // The centre was fixed by Setup at the origin; moving the projectile only afterwards is what
    // gives it a radius.
    p.transform().set_position({2, 0});  // radius 2 about the origin
    // 50 steps of 0.02 make one second, so 90 degrees per second is a quarter turn, from (2, 0) to
    // (0, 2).
    for (int i = 0; i < 50; ++i) p.update_move(0.02f);
    Vec2 at = p.transform().position();
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.y, 2, 1e-3f);
    EXPECT_NEAR(p.direction.x, -1, 1e-2f);  // heading along the circle

    // With no turning speed the angle stays at 90 degrees and the radius grows by 1 in a second,
    // from 2 to 3.
    d->normal_speed_c = 0;
    d->speed_c = 1;
    for (int i = 0; i < 50; ++i) p.update_move(0.02f);
    EXPECT_NEAR(p.transform().position().y, 3, 1e-3f);  // straight out along the angle
}

TEST_F(ProjectileBehaviourTest, WaveMotionOscillatesAcrossItsDirection) {
    auto d = hero_data();
    d->positionSystem = CoordinateSystem::Sinusoidal;
    d->speed_c = 1;
    d->normal_speed_c = 90;  // a quarter wave per tile
    d->position_amplitude_1 = 0.5f;
    ProjectileBehaviour& p = flying(d, {0, 0}, {0, 1});
    // One second at speed 1 covers one tile, where the wave is at 90 degrees and its offset is the
    // full 0.5. Turned with the upward direction, the point (1, 0.5) becomes (-0.5, 1).
    for (int i = 0; i < 50; ++i) p.update_move(0.02f);
    Vec2 at = p.transform().position();
    EXPECT_NEAR(at.y, 1, 1e-3f);
    EXPECT_NEAR(at.x, -0.5f, 1e-3f);  // offset turned with the direction
    // The wave shifts the position only; the heading stays as it was set.
    EXPECT_EQ(p.direction, (Vec2{0, 1}));
    d->position_amplitude_1 = 0;
    for (int i = 0; i < 50; ++i) p.update_move(0.02f);
    EXPECT_NEAR(p.transform().position().x, 0, 1e-3f);
}

TEST_F(ProjectileBehaviourTest, StraightFlightAndTimedStops) {
    auto d = hero_data();
    d->speed_c = 5;
    ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0});
    p.update_move(0.2f);
    EXPECT_NEAR(p.transform().position().x, 1, 1e-5f);
    EXPECT_NEAR(p.transform().rotation(), 0, 1e-5f);
    // Half a second is 25 steps of 0.02. After 24 the projectile still stands at 1; the step that
    // completes the time also moves it by 5 * 0.02 = 0.1.
    p.stop_for_time(0.5f);
    for (int i = 0; i < 24; ++i) p.update_move(0.02f);
    EXPECT_NEAR(p.transform().position().x, 1, 1e-5f);
    EXPECT_TRUE(p.stopBullet);
    p.update_move(0.02f);  // the 25th step moves again
    EXPECT_FALSE(p.stopBullet);
    EXPECT_NEAR(p.transform().position().x, 1.1f, 1e-4f);
    d->normal_speed_c = 5;
    p.update_move(0.02f);
    EXPECT_GT(p.direction.y, 0);  // a sideways speed bends the path
}

// Crit chance by the weapon's chance and the hero's luck, against the roll 0..99.
TEST_F(ProjectileBehaviourTest, CriticalRollsByChanceAndLuck) {
    struct Case {
        float chance, luck;
        bool hero;
        int crits_in_100;
    };
    // Luck 2 doubles a chance of 10 to 20, but only while the stats have a hero; without one it
    // stays 10. Luck above 1 can also make a roll of 0 critical when the weapon's own chance is 0.
    const std::vector<Case> cases = {{0, 1, true, 0}, {0, 1.5f, true, 1}, {10, 2, true, 20}, {10, 2, false, 10},
                                     {100, 1, true, 100}};
    for (const Case& c : cases) {
        hero->luckf_c = c.luck;
        auto d = hero_data();
        d->criticalChance_c = c.chance;
        if (!c.hero) d->player.reset();
        ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0});
        // Over 300 rolls: critical exactly when the roll (0..99) is below the chance.
        int crits = 0, expected = 0;
        for (int i = 0; i < 300; ++i) {
            // A copy of the generator reveals the coming roll without using it up. This relies on
            // roll_critical drawing the same range from the same generator as its first draw.
            Random probe = NetworkLogic::weapons_random;
            int roll = Extensions::Range(probe, 0, 100);
            bool crit = p.roll_critical();
            crits += crit;
            expected += roll < c.crits_in_100;
            EXPECT_EQ(crit, roll < c.crits_in_100) << c.chance << " " << c.luck << " roll " << roll;
        }
        EXPECT_EQ(crits, expected);
    }
}

// One hit's damage: critical multiplier and bonus, then the environment factor on breakables only.
TEST_F(ProjectileBehaviourTest, HitDamageOfCriticalsAndBreakables) {
    EnemyLogic& enemy = enemy_at({3, 0});
    Barrel& barrel = *eng::GameObject::create("Barrel")->add_component<Barrel>();
    enum Target { AnEnemy, ABarrel, TheHero };
    struct Case {
        float base, chance, multiplier, bonus, environment;
        Target target;
        float damage;
        bool critical;
    };
    // A critical gives base times multiplier plus bonus: 10 * 2 + 3 = 23. The environment factor
    // comes last, so the barrel takes 23 * 0.5 = 11.5 while enemy and hero ignore it. A base of 0
    // still hurts through the bonus: (0 * 3 + 4) * 2 = 8.
    const std::vector<Case> cases = {
        {10, 0, 2, 0, 1, AnEnemy, 10, false},     {10, 100, 2, 3, 1, AnEnemy, 23, true},
        {10, 0, 2, 0, 0.5f, ABarrel, 5, false},   {10, 100, 2, 3, 0.5f, ABarrel, 11.5f, true},
        {10, 0, 2, 0, 0.5f, AnEnemy, 10, false},  {10, 0, 2, 0, 0.5f, TheHero, 10, false},
        {0, 100, 3, 4, 2, ABarrel, 8, true},
    };
    for (const Case& c : cases) {
        // Luck 1 leaves the chance as it is, so 0 never and 100 always rolls a critical.
        hero->luckf_c = 1;
        auto d = hero_data();
        d->criticalChance_c = c.chance;
        d->criticalMultiplier_c = c.multiplier;
        d->criticalBonus_c = c.bonus;
        d->environment_multiplier = c.environment;
        ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0});
        IDamageable& target = c.target == AnEnemy ? static_cast<IDamageable&>(enemy)
                              : c.target == ABarrel ? static_cast<IDamageable&>(barrel)
                                                    : static_cast<IDamageable&>(*hero);
        const ProjectileBehaviour::Hit hit = p.hit_damage(c.base, target);
        EXPECT_FLOAT_EQ(hit.damage, c.damage) << c.base << " target " << c.target;
        EXPECT_EQ(hit.critical, c.critical) << c.base << " target " << c.target;
    }
}

TEST_F(ProjectileBehaviourTest, PenetrationCountsHitsBeforeTheProjectileEnds) {
    struct Case {
        float penetration;
        int hits_until_end;  // 0: never ends by hits
    };
    // Penetration counts the extra targets after the first: 0 ends at hit 1 and 2 ends at hit 3.
    // With -1 none of the five hits tried here ends the projectile.
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{-1, 0}}) {
        auto d = hero_data();
        d->penetration_c = c.penetration;
        ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0});
        int ended_at = 0;
        for (int i = 1; i <= 5 && !ended_at; ++i) {
            // Each hit gets a new enemy, so no rule about hitting the same target twice can affect
            // the count.
            EnemyLogic& e = enemy_at({50.0f + static_cast<float>(i) * 3, 0});
            auto* col = e.game_object().get_component<eng::CircleCollider2D>();
            p.ManageGenericCollision(*col);
            // Life below zero is how a projectile is marked as finished after its last hit.
            if (p.life < 0) ended_at = i;
        }
        EXPECT_EQ(ended_at, c.hits_until_end) << c.penetration;
    }
}

TEST_F(ProjectileBehaviourTest, InvulnerabilityTimeKeepsATargetFromBeingHitAgain) {
    EnemyLogic& e = enemy_at({1, 0});
    auto d = hero_data();
    // Without unlimited penetration the first hit would end the projectile and there would be
    // nothing to repeat.
    d->penetration_c = -1;
    eng::GameObject* go = eng::instantiate(projectile_template(), Vec2{1, 0});
    auto* p = go->get_component<ProjectileBehaviour>();
    p->durationInvulnerability = 0.5f;
    p->Setup(d, {0, 0}, 0, 10, 1);  // no speed: it stays on the enemy
    int hits = 0;
    float last = e.hp();
    for (int i = 0; i < 60; ++i) {
        steps(1);
        if (e.hp() < last) {
            ++hits;
            last = e.hp();
        }
    }
    // 0.5 seconds is 25 steps, so the 60 steps hold hits at 1, 26 and 51.
    EXPECT_EQ(hits, 3);  // at the first step, then every 25 steps
}

TEST_F(ProjectileBehaviourTest, DirectHitPlusExplosionAndCreditToTheRootWeapon) {
    EnemyLogic& a = enemy_at({0, 0});
    EnemyLogic& b = enemy_at({1.5f, 0});
    auto root = hero_data();
    root->weapon_id = 7;
    root->level = 2;
    auto d = std::make_shared<WeaponStats>();
    // Ties the sub-weapon to its root, which is why the damage below is credited to id 7 although
    // d has id 0.
    d->setOriginalData(root, SubWeaponType::SubObjectUseWeapon);
    d->player = hero;
    d->weapon_id = 0;
    d->damage_c = 10;
    d->explosionDamage_c = 4;
    d->explosionRadius_c = 2;
    // A life of 0.01 is shorter than one fixed step, so the first fixed_update already ends the
    // flight.
    ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0}, 0.01f);
    p.ManageGenericCollision(*a.game_object().get_component<eng::CircleCollider2D>());
    EXPECT_FLOAT_EQ(a.hp(), 990);
    p.fixed_update();  // life runs out: the explosion hits everything in its radius at once
    EXPECT_TRUE(p.exploding);
    // The earlier direct hit does not shield the target: 1000 - 10 - 4 = 986. The second enemy
    // stands 1.5 away, inside the radius of 2, and loses only the 4.
    EXPECT_FLOAT_EQ(a.hp(), 986);
    EXPECT_FLOAT_EQ(b.hp(), 996);
    p.ManageGenericCollision(*b.game_object().get_component<eng::CircleCollider2D>());
    EXPECT_FLOAT_EQ(b.hp(), 996);  // once per target
    // 18 is the direct 10 plus 4 for each of the two enemies.
    EXPECT_EQ(Statistics::run.weapon_damage[7], 18);
    // The key combines level and id: 2 * 1000 + 7.
    EXPECT_EQ(Statistics::run.weapon_damage_advanced[2007], 18);
    EXPECT_EQ(Statistics::run.weapon_damage.count(0), 0u);
    // Destruction starts one fixed step after the explosion, not in the same one.
    p.fixed_update();
    EXPECT_TRUE(p.destroy_started);
}

TEST_F(ProjectileBehaviourTest, ExplosionDamageOnDirectHitSkipsTheDirectlyHitTarget) {
    EnemyLogic& a = enemy_at({0, 0});
    auto d = hero_data();
    d->explosionDamage_c = 4;
    d->explosionRadius_c = 2;
    d->explosionDamageOnDirectHit = true;
    ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0}, 0.01f);
    p.durationInvulnerability = 1;
    p.ManageGenericCollision(*a.game_object().get_component<eng::CircleCollider2D>());
    p.fixed_update();
    // The direct hit already carries the explosion damage, 10 + 4 = 14. Were the explosion to hit
    // the same target again, 982 would be left.
    EXPECT_FLOAT_EQ(a.hp(), 986);
}

TEST_F(ProjectileBehaviourTest, EnemyAndTemporaryWeaponsCreditNothing) {
    EnemyLogic& a = enemy_at({0, 0});
    auto d = hero_data();
    d->is_temporary_wapon = true;
    ProjectileBehaviour& p = flying(d, {0, 0}, {1, 0});
    p.ManageGenericCollision(*a.game_object().get_component<eng::CircleCollider2D>());
    // The damage still lands; only the entry in the statistics is left out for a temporary weapon.
    EXPECT_FLOAT_EQ(a.hp(), 990);
    EXPECT_TRUE(Statistics::run.weapon_damage.empty());
    // An enemy's projectile never hurts enemies.
    auto e = std::make_shared<WeaponStats>();
    // Setting enemy instead of player marks the projectile as an enemy's, and the hit below must
    // leave the 990 untouched.
    e->enemy = &a;
    e->damage_c = 10;
    ProjectileBehaviour& q = flying(e, {0, 0}, {1, 0});
    q.ManageGenericCollision(*a.game_object().get_component<eng::CircleCollider2D>());
    EXPECT_FLOAT_EQ(a.hp(), 990);
}

TEST_F(ProjectileBehaviourTest, CloneSharesOnlyTheCommonFeaturesAndACloneOfItselfOnlyTurns) {
    auto d = hero_data();
    ProjectileBehaviour& a = flying(d, {0, 0}, {1, 0});
    ProjectileBehaviour& b = flying(d, {0, 0}, {1, 0});
    // All of these are separate objects, so pointer equality after cloning shows that a feature is
    // shared, not copied.
    a.features = {std::make_shared<BulletFeature>(), std::make_shared<BulletFeature>()};
    b.features = {std::make_shared<BulletFeature>()};
    b.SetupClone(a, 90);
    // The shorter list sets the count: two features in the source and one in the clone leave one,
    // taken from the source.
    EXPECT_EQ(b.features.size(), 1u);
    EXPECT_EQ(b.features[0], a.features[0]);
    EXPECT_NEAR(b.direction.y, 1, 1e-5f);
    a.features.clear();
    a.SetupClone(b, 0);  // shorter source
    EXPECT_TRUE(a.features.empty());
    a.life = 3;
    // Cloning from itself must keep life, and the weapon data checked below, and change the
    // heading alone.
    a.SetupClone(a, 90);  // from b's heading (0, 1) a quarter turn on
    EXPECT_NEAR(a.direction.x, -1, 1e-5f);
    EXPECT_FLOAT_EQ(a.life, 3);
    EXPECT_EQ(a.weaponcontrollerData(), d);
}

TEST_F(ProjectileBehaviourTest, WeaponDataOutlivesTheWeaponWhileAProjectileFlies) {
    WeaponController& w = hero_weapon([](WeaponController& w) { w.startLoaded = true; });
    frames(1);
    ASSERT_EQ(w.data()->all_bullet_instances.size(), 1u);
    eng::Ref<ProjectileBehaviour> p = w.data()->all_bullet_instances[0];
    // A weak pointer, so that the test does not itself keep the data alive and spoil the last
    // check.
    std::weak_ptr<WeaponStats> data = w.data();
    // From here on w must not be used; p is a reference that turns false once its object is gone.
    eng::destroy(&w.game_object());
    frames(2);
    ASSERT_TRUE(p);
    EXPECT_FALSE(data.expired());
    EXPECT_GT(p->transform().position().x, 0.1f);
    frames(200);
    EXPECT_FALSE(p);
    // With the weapon destroyed earlier, the projectile was the last owner, so the data goes with
    // it.
    EXPECT_TRUE(data.expired());
}

TEST_F(ProjectileBehaviourTest, WrapAngle) {
    constexpr float pi = 3.14159265f;
    // Angles come back within half a turn either way: 270 degrees becomes -90, and a value already
    // inside, such as 0.5, is unchanged.
    EXPECT_NEAR(ProjectileBehaviour::WrapAngle(3 * pi / 2), -pi / 2, 1e-5f);
    EXPECT_NEAR(ProjectileBehaviour::WrapAngle(-3 * pi / 2), pi / 2, 1e-5f);
    EXPECT_NEAR(ProjectileBehaviour::WrapAngle(0.5f), 0.5f, 1e-6f);
}

}  // namespace
}  // namespace vexlo
