// The later levels: each scene builds and starts on its own ground, with five minutes or
// more of waves that bring the boss and the enemy whose death ends the run; and the
// enemy templates every level spawns from are told apart by their ids.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "actors/EnemyLogic.h"
#include "control/LevelFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Tilemap.h"

namespace vexlo {
namespace {

class LevelContentTest : public testing::LevelFixture {};

TEST_F(LevelContentTest, EachLaterLevelStartsOnItsOwnGroundWithItsWaves) {
    struct Case {
        const char* scene;
        int id;
        const char* first_tile;
        std::set<int> minutes;
    };
    for (const Case& c : {Case{"Level2", 2, "map/sand_0", {0, 1, 2, 3, 4}}, Case{"Level3", 3, "map/snow_0", {0, 1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(c.scene);
        warnings.clear();
        auto waves = EnemySpawnWave::list_from_json(std::string("levels/") + c.scene + "_waves.json", c.scene);
        std::set<int> minutes;
        std::set<std::string> enemies;
        for (auto& w : waves) {
            minutes.insert(w.delayMinutes);
            for (auto& e : w.spawnEvents) {
                ASSERT_NE(e.enemyPrefab.get(), nullptr) << e.name;
                enemies.insert(e.enemyPrefab->name());
            }
        }
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_TRUE(enemies.count("WolfAlpha") && enemies.count("WolfElder"));
        EXPECT_TRUE(enemies.count("Chestbearer")) << "a weapon chest walks in";
        EXPECT_TRUE(warnings.empty());

        eng::PhysicsWorld physics;
        engine->scenes().load_scene_now(c.scene);
        ASSERT_NE(LevelSettings::Instance, nullptr);
        LevelSettings& l = *LevelSettings::Instance;
        frames(2);
        EXPECT_TRUE(l.IsInitialized());
        EXPECT_EQ(l.unique_level_id, c.id);
        ASSERT_EQ(l.tilemaps.size(), 1u);
        ASSERT_NE(l.tilemaps[0].get(), nullptr);
        EXPECT_EQ(l.tilemaps[0]->tiles.front().name(), c.first_tile);
        EXPECT_NE(l.hero(), nullptr);
    }
}

// A saved run brings its enemies back by template id: two templates with one id would
// come back as each other (bats as the alpha wolf).
TEST_F(LevelContentTest, NoTwoEnemyTemplatesShareAnId) {
    std::map<int, std::string> by_id;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(eng::Application::data_path() + "/templates", ec)) {
        if (f.path().extension() != ".json") continue;
        eng::GameObject& t = engine->templates().get(f.path().stem().string());
        const EnemyLogic* e = t.get_component<EnemyLogic>();
        if (!e) continue;
        auto [it, fresh] = by_id.emplace(e->unique_id, t.name());
        EXPECT_TRUE(fresh) << t.name() << " and " << it->second << " share id " << e->unique_id;
    }
    EXPECT_GE(by_id.size(), 9u);
}

}  // namespace
}  // namespace vexlo
