// The game's bats over the game's breakables: their flock circles and contact areas
// meet no breakable, while a bat's body still reports pushing one, a hero's projectile
// still hits a bat anywhere inside its flock circle, and the circles still find mates.
#include <gtest/gtest.h>

#include "WeaponsFixture.h"
#include "actors/Destructable.h"
#include "actors/EnemyLogicBoids.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"

namespace vexlo {
namespace {

using eng::Vec2;

class FlockersAmongBreakablesTest : public testing::WeaponsFixture {
protected:
    EnemyLogicBoids& bat(Vec2 at) {
        eng::GameObject* go = level->generate_enemy(engine->templates().get("Bat"), at, nullptr, std::nullopt);
        auto* b = go->get_component<EnemyLogicBoids>();
        level->RegisterRuntimeAddedEnemy(b);
        b->Initialize();
        return *b;
    }
    eng::GameObject& breakable(const char* name, Vec2 at) {
        eng::GameObject* go = eng::instantiate(engine->templates().get(name), at);
        level->destructables.add(*go->get_component<Destructable>());
        return *go;
    }
    // The enemy's body pushes the crate alone, and the push damages it on the enemy's
    // sixteenth update.
    static void expect_push_damages(EnemyLogicBoids& a, eng::GameObject& crate) {
        ASSERT_EQ(a.collided_destructables.size(), 1u);
        EXPECT_EQ(a.collided_destructables[0].get(), &crate);
        const Destructable& box = *crate.get_component<Destructable>();
        const float crate_hp = box.hp();
        for (int i = 0; i < 16; ++i) a.FixedUpdateGamelogic();
        EXPECT_LT(box.hp(), crate_hp);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            world->simulate(0.02f);
        }
    }
};

TEST_F(FlockersAmongBreakablesTest, BatsMeetBreakablesWithTheirBodiesOnlyAndAreHitThroughTheirFlockCircles) {
    EnemyLogicBoids& a = bat({30, 0});
    EnemyLogicBoids& b = bat({32.5f, 0});  // flock circles of 1.6 overlap, contact areas do not
    // A crate pressing on a's body, a barrel inside both flock circles only.
    eng::GameObject& crate = breakable("Crate", {30, 0.1f});
    eng::GameObject& barrel = breakable("Barrel", {31.25f, -0.3f});
    a.damageToDestructable = 4;
    steps(2);
    EXPECT_TRUE(a.has_mate(&b));
    EXPECT_TRUE(b.has_mate(&a));
    for (eng::GameObject* prop : {&crate, &barrel}) {
        const eng::Collider2D& box = *prop->get_component<eng::BoxCollider2D>();
        for (EnemyLogicBoids* x : {&a, &b}) {
            EXPECT_FALSE(x->flock_collider()->is_touching(box)) << prop->name();
            EXPECT_FALSE(x->trigger_collider()->is_touching(box)) << prop->name();
        }
    }
    // The body's push damages the crate on the enemy's sixteenth update.
    expect_push_damages(a, crate);

    // A still projectile inside b's flock circle, outside its contact area.
    auto d = std::make_shared<WeaponStats>();
    d->player = hero;
    d->weapon_id = 7;
    d->damage_c = 10;
    d->penetration_c = -1;
    const float hp = b.hp();
    eng::GameObject* shot = eng::instantiate(projectile_template(), b.transform().position() + Vec2{0, 1.3f});
    shot->get_component<ProjectileBehaviour>()->Setup(d, {0, 0}, 0, 10, 1);
    steps(1);
    EXPECT_LT(b.hp(), hp);
}

// A bat flying into a crate is stopped at its side by the crowd pass (Box2D leaves the
// props to it) and its push is still reported where the game reads it: the crate is
// damaged on the enemy's sixteenth update, and the bat never passes into it.
TEST_F(FlockersAmongBreakablesTest, ABatFlyingIntoACrateIsStoppedAtItAndStillDamagesIt) {
    EnemyLogicBoids& a = bat({28, 0.4f});
    eng::GameObject& crate = breakable("Crate", {30, 0});  // its box: 0.75 by 0.7 about (30, 0.3)
    a.damageToDestructable = 4;
    auto* rb = a.game_object().get_component<eng::Rigidbody2D>();
    const float side = 30 - 0.375f - 0.25f;  // the bat's body has a radius of 0.25
    for (int i = 0; i < 40; ++i) {
        rb->set_velocity({3, 0.2f});
        world->simulate(0.02f);
        EXPECT_LT(a.transform().position().x, side + 0.01f) << i;
    }
    EXPECT_GT(a.transform().position().x, side - 0.01f) << "stopped at the crate's side";
    expect_push_damages(a, crate);
}

}  // namespace
}  // namespace vexlo
