// Weapons leave the layer matrix as the layers file sets it: an enemy's projectile
// still reaches the hero once the hero's weapons have started.
#include <gtest/gtest.h>

#include "WeaponsFixture.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"

namespace vexlo::testing {
namespace {

class WeaponLayersTest : public WeaponsFixture {};

TEST_F(WeaponLayersTest, AStartedWeaponLeavesEnemyProjectilesTouchingTheHero) {
    WeaponController& w = hero_weapon();
    ASSERT_TRUE(w.started());
    const int projectile = eng::layer_from_name("Projectile"), player = eng::layer_from_name("Player");
    EXPECT_TRUE(world->layers_collide(projectile, player));

    eng::GameObject* body = eng::GameObject::create("HeroBody");
    body->set_layer(player);
    body->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    body->add_component<eng::CircleCollider2D>()->set_radius(0.5f);
    eng::GameObject* shot = eng::GameObject::create("EnemyShot");
    shot->set_layer(projectile);
    shot->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    auto* c = shot->add_component<eng::CircleCollider2D>();
    c->set_radius(0.25f);
    c->set_is_trigger(true);
    world->simulate(0.02f);
    EXPECT_TRUE(c->is_touching(*body->get_component<eng::Collider2D>()));
}

}  // namespace
}  // namespace vexlo::testing
