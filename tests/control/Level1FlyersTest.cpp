/*
 * Spawns a Bat and a Magpie from their templates to check the colliders they flock with, then
 * looks at the coin thief the Magpie carries and at the layers it can touch. At the end it reads
 * the level's wave file and counts the spawn events of both.
 */
#include <gtest/gtest.h>

#include "actors/CoinCollector.h"
#include "actors/EnemyLogicBoids.h"
#include "control/LevelFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {
namespace {

class Level1FlyersTest : public testing::LevelFixture {};

TEST_F(Level1FlyersTest, BatsFlockAndMagpiesCarryAThiefAndBothComeInTheirWaves) {
    eng::PhysicsWorld physics;
    make_level();
    frames(1);
    for (const char* name : {"Bat", "Magpie"}) {
        eng::GameObject* go = level->generate_enemy(engine->templates().get(name), {0, 0}, nullptr, std::nullopt);
        auto* b = go->get_component<EnemyLogicBoids>();
        ASSERT_NE(b, nullptr) << name;
        // No frame runs between the spawn and the checks, so the setup is called by hand. The
        // second Magpie below gets a frame instead.
        b->Initialize();
        EXPECT_NE(b->flock_collider(), nullptr) << name;
        EXPECT_NE(b->trigger_collider(), nullptr) << name;
        EXPECT_GT(b->flock_collider_radius, 1.0f) << name;
    }
    eng::GameObject* m = level->generate_enemy(engine->templates().get("Magpie"), {5, 0}, nullptr, std::nullopt);
    frames(1);
    auto* thief = m->get_component_in_children<CoinCollector>();
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(thief->enemy.get(), m->get_component<EnemyLogicBoids>());
    // A coin has to be noticed from farther away than it is picked up, or the thief would have
    // nothing to head for.
    EXPECT_GT(thief->detection_collider->radius(), thief->collection_collider->radius());
    ASSERT_NE(thief->objectToDrop.get(), nullptr);
    // Its circles meet coins and the hero, nothing else.
    const int t = thief->game_object().layer();
    EXPECT_TRUE(physics.layers_collide(t, eng::layer_from_name("Pickup")));
    EXPECT_TRUE(physics.layers_collide(t, eng::layer_from_name("Player")));
    EXPECT_FALSE(physics.layers_collide(t, eng::layer_from_name("Enemy")));
    EXPECT_FALSE(physics.layers_collide(t, eng::layer_from_name("Projectile")));

    auto waves = EnemySpawnWave::list_from_json("levels/Level1_waves.json", "Level1");
    int bats = 0, magpies = 0;
    for (auto& w : waves)
        for (auto& e : w.spawnEvents) {
            // Compares addresses: an event counts only if it refers to the shared template itself,
            // not to another object of the same name.
            if (e.enemyPrefab.get() == &engine->templates().get("Bat")) ++bats;
            if (e.enemyPrefab.get() == &engine->templates().get("Magpie")) ++magpies;
        }
    EXPECT_GE(bats, 1);
    EXPECT_GE(magpies, 1);
}

}  // namespace
}  // namespace vexlo
