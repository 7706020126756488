#include <gtest/gtest.h>

#include <set>

#include "control/LevelFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "interface/LevelupScreen.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {
namespace {

class Level1ContentTest : public testing::LevelFixture {};

TEST_F(Level1ContentTest, EnemyTemplatesWalkInFourDirections) {
    for (const char* name : {"Wisp", "Beetle", "Mushroom", "Wolf"}) {
        eng::GameObject& t = engine->templates().get(name);
        EXPECT_TRUE(t.compare_tag("Enemy")) << name;
        ASSERT_NE(t.get_component<EnemyLogic>(), nullptr) << name;
        auto* anim = t.get_component<SpriteAnimator>();
        ASSERT_NE(anim, nullptr) << name;
        EXPECT_TRUE(anim->has_animation("Move")) << name;
        EXPECT_EQ(anim->animations[static_cast<size_t>(anim->animation_index)].directions, 4) << name;
        EXPECT_EQ(anim->animations[static_cast<size_t>(anim->animation_index)].sprites.size(), 8u) << name;
    }
}

TEST_F(Level1ContentTest, WavesCoverTheFirstFiveMinutesWithSeveralShapesAndModes) {
    auto waves = EnemySpawnWave::list_from_json("levels/Level1_waves.json", "Level1");
    std::set<int> minutes, shapes, modes;
    for (auto& w : waves) {
        minutes.insert(w.delayMinutes);
        for (auto& e : w.spawnEvents) {
            ASSERT_NE(e.enemyPrefab.get(), nullptr) << e.name;
            EXPECT_NE(e.enemyPrefab->get_component<EnemyLogic>(), nullptr) << e.name;
            shapes.insert(static_cast<int>(e.ShapeDistribution));
            modes.insert(static_cast<int>(e.mode));
        }
    }
    EXPECT_EQ(minutes, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_GE(shapes.size(), 5u);
    EXPECT_GE(modes.size(), 2u);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Level1ContentTest, TheLevelSceneRunsItsFirstMinute) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    ASSERT_NE(LevelSettings::Instance, nullptr);
    LevelSettings& l = *LevelSettings::Instance;
    frames(1);
    EXPECT_TRUE(l.IsInitialized());
    ASSERT_NE(l.camera.get(), nullptr);
    ASSERT_NE(l.hero(), nullptr);
    EXPECT_EQ(l.tilemaps.size(), 1u);
    EXPECT_EQ(l.spawnWaves.size(), 5u);
    // The hero sets out with its first weapon at level 1, as authored for every weapon.
    const auto weapons = l.hero()->all_weapons();
    ASSERT_EQ(weapons.size(), 1u);
    EXPECT_EQ(weapons[0]->level, 1);
    EXPECT_FALSE(weapons[0]->description.empty());
    // A minute of play even if the crowd would kill the hero: it is healed before it falls.
    PlayerLogic* hero = l.hero();
    // Level-ups stop the game on their offer: take the first card as a player would.
    const double until = engine->time() + 62.0;  // game time, which stands still on an offer
    for (int i = 0; i < 50 * 62 * 3 && engine->time() < until; ++i) {
        if (hero->hp() < 0.5f * hero->max_hp_c) hero->set_hp(0.9f * hero->max_hp_c);
        frames(1);
        for (LevelupScreen* s : engine->scenes().find_objects_of_type<LevelupScreen>(true))
            if (s->offer_open() && !s->choice_buttons.empty() && s->choice_buttons[0] &&
                s->choice_buttons[0]->get_component<eng::ui::Button>()->enabled())
                s->Button_Clicked(0);
    }
    EXPECT_GT(l.registry.all_enemies.size(), 10u);
    EXPECT_GE(l.waves.completedWaves.size(), 1u);
    EXPECT_LT(l.hero()->hp(), l.hero()->max_hp);  // the crowd reached the hero
}

}  // namespace
}  // namespace vexlo
