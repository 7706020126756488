/*
 * Drives single projectiles through features that act on setup, on a hit, on an explosion or at
 * the end of flight. The helpers lay drops in the level and set up a projectile with its features
 * already in place; a test then reads what Setup did, or goes on with fixed updates, a collision,
 * an explosion or a destroy call. The projectile shares its WeaponStats with the test, so a new
 * target or position type shows in the test's own pointer.
 */
#include <gtest/gtest.h>

#include "actors/CollectibleLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponsFixture.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/tween/TweenManager.h"

namespace vexlo {
namespace {

using eng::Vec2;
using FT = BulletFeatureType;

// Fetching collectables, following enemy to enemy, freezing blasts and end weapons.
class ProjectileFeatureHitsTest : public testing::WeaponsFixture {
protected:
    void TearDown() override {
        GameLogic::Instance = nullptr;
        game_.reset();
        WeaponsFixture::TearDown();
    }
    static std::shared_ptr<BulletFeature> feature(FT t, float v1 = 0) {
        auto f = std::make_shared<BulletFeature>();
        f->type = static_cast<int32_t>(t);
        f->value1 = v1;
        return f;
    }
    std::shared_ptr<WeaponStats> data(float speed = 5.0f, float life = 2.0f) {
        auto d = std::make_shared<WeaponStats>();
        d->player = hero;
        d->speed_c = speed;
        d->bulletLife_c = life;
        d->positionType = TypePosition::PlayerCentric;
        return d;
    }
    ProjectileBehaviour& flying(std::vector<std::shared_ptr<BulletFeature>> fs, Vec2 at, Vec2 dir,
                                std::shared_ptr<WeaponStats> d, float life = 2.0f) {
        eng::GameObject* go = eng::instantiate(projectile_template(), at);
        auto* p = go->get_component<ProjectileBehaviour>();
        // Features go in before Setup because Setup already acts on them: a fetching projectile
        // has its collectable and heading when this helper returns.
        p->features = std::move(fs);
        p->Setup(std::move(d), dir, 0.0f, life, 1);
        return *p;
    }
    CollectibleLogic& lying(Vec2 at, PowerUpData::Type type, float value) {
        auto* go = eng::GameObject::create("Drop");
        go->set_tag(type == PowerUpData::Type::Gold ? "Coin" : "Xp");
        auto* c = go->add_component<CollectibleLogic>();
        c->immediateEffect.type = type;
        c->immediateEffect.value = value;
        go->transform().set_position(at);
        level->drops.RegisterCollectable(*c);
        return *c;
    }
    // The Ref becomes null once the projectile is destroyed, which ends the loop instead of
    // calling fixed_update on a dead object. So n is an upper bound.
    void steps(ProjectileBehaviour& p, int n) {
        eng::Ref<ProjectileBehaviour> r(&p);
        for (int i = 0; i < n && r.get(); ++i) {
            r->fixed_update();
            frames(1);
        }
    }
    std::unique_ptr<GameLogic> game_;
};

TEST_F(ProjectileFeatureHitsTest, FetchingProjectileCarriesAWorthwhileCollectableToTheHero) {
    CollectibleLogic& small_coin = lying({1, 0}, PowerUpData::Type::Gold, 1);   // not worth the trip
    CollectibleLogic& small_gem = lying({1, 1}, PowerUpData::Type::Xp, 10);     // nor this
    CollectibleLogic& far_pile = lying({30, 0}, PowerUpData::Type::Gold, 20);   // out of reach (5 x 2 tiles)
    CollectibleLogic& pile = lying({0, 3}, PowerUpData::Type::Gold, 5);
    auto d = data();
    ProjectileBehaviour& p = flying({feature(FT::TakeCollectableToPlayer)}, {0, 0}, {1, 0}, d);
    // Both small drops lie nearer (1 and about 1.4 tiles against 3), so distance alone does not
    // decide: a drop must also be worth the trip and within reach.
    ASSERT_EQ(p.collectable_totake.get(), &pile);
    EXPECT_TRUE(pile.taken);
    EXPECT_FALSE(small_coin.taken || small_gem.taken || far_pile.taken);
    EXPECT_EQ(d->positionType, TypePosition::Global);
    EXPECT_NEAR(p.direction.y, 1.0f, 1e-6f);
    // The hero moves after Setup, so the drop must land where he stands when it is delivered, not
    // where he stood when the projectile set off.
    hero_object->transform().set_position({-4, -4});
    steps(p, 30);  // 5 tiles/s: within half a tile after about 0.5 s
    EXPECT_EQ(p.collectable_totake.get(), nullptr);
    EXPECT_FALSE(pile.taken);
    EXPECT_FLOAT_EQ(pile.transform().position().x, -4.0f);
    EXPECT_FLOAT_EQ(pile.transform().position().y, -4.0f);
    // Freed, it can be fetched again.
    ProjectileBehaviour& q = flying({feature(FT::TakeCollectableToPlayer)}, {0, 0}, {1, 0}, data());
    EXPECT_EQ(q.collectable_totake.get(), &pile);
}

TEST_F(ProjectileFeatureHitsTest, FetchWithNothingInReachStandsAndEndsAQuarterSecondLater) {
    ProjectileBehaviour& p = flying({feature(FT::TakeCollectableToPlayer)}, {0, 0}, {1, 0}, data());
    EXPECT_EQ(p.direction, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(p.life, 0.25f);
    eng::Ref<ProjectileBehaviour> r(&p);
    steps(p, 5);
    ASSERT_TRUE(r.get());
    EXPECT_FLOAT_EQ(p.transform().position().x, 0.0f);
    EXPECT_FALSE(p.destroy_started);
    // With the first 5 this makes 15 frames of 0.02 s, or 0.3 s, past the 0.25 s of life. The
    // object may by then be gone, marked or cleaned, so the check accepts each of these.
    steps(p, 10);
    EXPECT_TRUE(!r.get() || r->destroy_started || r->cleaned);
}

TEST_F(ProjectileFeatureHitsTest, CollectableIsFreedWhenItsFetchingProjectileEndsEarlyOrItsCoinIsReused) {
    CollectibleLogic& pile = lying({0, 3}, PowerUpData::Type::Gold, 5);
    ProjectileBehaviour& p = flying({feature(FT::TakeCollectableToPlayer)}, {0, 0}, {1, 0}, data());
    ASSERT_TRUE(pile.taken);
    // The taken flag is a claim on the drop. It has to be given up when the projectile ends before
    // delivery, or q below could not pick the same pile.
    p.destroyFromWeaponController();
    EXPECT_FALSE(pile.taken);
    ProjectileBehaviour& q = flying({feature(FT::TakeCollectableToPlayer)}, {0, 0}, {1, 0}, data());
    ASSERT_EQ(q.collectable_totake.get(), &pile);
    pile.Reset();  // the pool handing the coin out again
    EXPECT_FALSE(pile.taken);
}

TEST_F(ProjectileFeatureHitsTest, FollowingProjectileTurnsToTheNextEnemyOnReachingItsTarget) {
    EnemyLogic& first = enemy_at({0.2f, 0});
    EnemyLogic& next = enemy_at({0, 4});
    enemy_at({0.5f, 0.5f});  // within a tile: never the next one
    auto d = data();
    d->target_enemy = &first;
    ProjectileBehaviour& p = flying({feature(FT::MultiEnemyFollow)}, {0, 0}, {1, 0}, d);
    // The projectile is 0.2 tiles from its target, so this hit counts as arrival. The enemy at
    // (0.5, 0.5) is about 0.7 tiles off and is passed over; the one 4 tiles up becomes the target,
    // giving the heading (0, 1).
    p.ManageGenericCollision(*first.game_object().get_component<eng::Collider2D>());
    EXPECT_EQ(d->target_enemy.get(), &next);
    EXPECT_NEAR(p.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.direction.y, 1.0f, 1e-6f);
    // Far from its target, a hit changes nothing.
    p.direction = {1, 0};
    p.ManageGenericCollision(*first.game_object().get_component<eng::Collider2D>());
    EXPECT_EQ(d->target_enemy.get(), &next);
    EXPECT_EQ(p.direction, (Vec2{1, 0}));
}

TEST_F(ProjectileFeatureHitsTest, FreezingBlastStopsEveryEnemyItReachesByItsResistance) {
    EnemyLogic& plain = enemy_at({0.5f, 0});
    EnemyLogic& tough = enemy_at({-0.5f, 0}, [](EnemyLogic& e) { e.resistanceToFreeze = 0.5f; });
    auto d = data();
    d->explosionRadius_c = 2.0f;
    d->explosionDamage_c = 1.0f;
    // value1 is the length of the freeze in seconds: the plain enemy gets all 3, the one with
    // resistance 0.5 gets 1.5. Both stand half a tile away, inside the radius of 2.
    ProjectileBehaviour& p = flying({feature(FT::FreezeEnemyExplosionInRadius, 3.0f)}, {0, 0}, {1, 0}, d);
    p.StartExplosionFromFixedUpdate();
    EXPECT_TRUE(plain.stopMovementFrozen);
    EXPECT_FLOAT_EQ(plain.stopMovement_timer, 3.0f);
    EXPECT_TRUE(tough.stopMovementFrozen);
    EXPECT_FLOAT_EQ(tough.stopMovement_timer, 1.5f);
}

TEST_F(ProjectileFeatureHitsTest, EndWeaponStaysWhereTheProjectileEndedLinkedToItsWeaponForASecond) {
    auto weapon = std::make_unique<eng::GameObject>("Splash");
    auto* w = weapon->add_component<WeaponController>();
    w->prefab = &projectile_template();
    eng::GameObject& splash = engine->templates().add("Splash", std::move(weapon));
    eng::GameObject& shot = projectile_template("EndingShot", [&](ProjectileBehaviour& pb) {
        pb.weaponControllerOnEnd = &splash;
        pb.weaponControllerOnEndSameRotation = true;
    });
    auto d = data();
    eng::GameObject* go = eng::instantiate(shot, Vec2{3, 2});
    // The rotation differs from the heading (1, 0), so the 30 degrees found on the end weapon must
    // come from the object's rotation.
    go->transform().set_rotation(30.0f);
    auto* p = go->get_component<ProjectileBehaviour>();
    p->Setup(d, {1, 0}, 0.0f, 2.0f, 1);
    p->StartDestroy();
    eng::GameObject* end = nullptr;
    for (WeaponController* c : engine->scenes().active_scene().find_objects_of_type<WeaponController>())
        if (c->game_object().name() == "Splash") end = &c->game_object();
    ASSERT_NE(end, nullptr);
    eng::Ref<eng::GameObject> kept(end);
    auto* ew = end->get_component<WeaponController>();
    EXPECT_FLOAT_EQ(end->transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(end->transform().position().y, 2.0f);
    EXPECT_EQ(ew->data()->originalData(), d);
    EXPECT_EQ(ew->data()->subWeaponType, SubWeaponType::OnEndWeapon);
    EXPECT_FLOAT_EQ(ew->volley.forced_bullet_rotation, 30.0f);
    // 40 frames are 0.8 s and 60 are 1.2 s, either side of the one-second life. The Ref is needed
    // because the plain pointer dangles once the object is destroyed.
    frames(40);
    EXPECT_TRUE(kept.get());
    frames(20);
    EXPECT_FALSE(kept.get());
}

}  // namespace
}  // namespace vexlo
