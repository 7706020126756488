// The Ashen Dunes: its scene builds and starts, on its own ground, with five minutes of
// waves that bring the boss and the enemy whose death ends the run.
#include <gtest/gtest.h>

#include <set>

#include "actors/EnemyLogic.h"
#include "control/LevelFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Tilemap.h"

namespace vexlo {
namespace {

class Level2ContentTest : public testing::LevelFixture {};

TEST_F(Level2ContentTest, TheDunesStartOnTheirOwnGroundWithFiveMinutesOfWaves) {
    auto waves = EnemySpawnWave::list_from_json("levels/Level2_waves.json", "Level2");
    std::set<int> minutes;
    std::set<std::string> enemies;
    for (auto& w : waves) {
        minutes.insert(w.delayMinutes);
        for (auto& e : w.spawnEvents) {
            ASSERT_NE(e.enemyPrefab.get(), nullptr) << e.name;
            enemies.insert(e.enemyPrefab->name());
        }
    }
    EXPECT_EQ(minutes, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(enemies.count("WolfAlpha") && enemies.count("WolfElder"));
    EXPECT_TRUE(warnings.empty());

    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level2");
    ASSERT_NE(LevelSettings::Instance, nullptr);
    LevelSettings& l = *LevelSettings::Instance;
    frames(2);
    EXPECT_TRUE(l.IsInitialized());
    EXPECT_EQ(l.unique_level_id, 2);
    ASSERT_EQ(l.tilemaps.size(), 1u);
    ASSERT_NE(l.tilemaps[0].get(), nullptr);
    EXPECT_EQ(l.tilemaps[0]->tiles.front().name(), "map/sand_0");
    EXPECT_NE(l.hero(), nullptr);
}

}  // namespace
}  // namespace vexlo
