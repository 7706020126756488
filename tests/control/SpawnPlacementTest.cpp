/*
 * Checks how many enemies a spawn batch makes, where they land and which values they start with.
 * The fixture builds a level whose enemy cap is 10 and a "Bat" template, and pins the random
 * distance and radius so that positions can be computed. Tests first edit the shared spawn data,
 * then build a wave and an event from it and pass both to SpawnPlacement. They read the result
 * from the returned objects, from the sets held by event, wave and level registry, or from the
 * enemy's own fields.
 */
#include <gtest/gtest.h>

#include "control/LevelFixture.h"
#include "control/SpawnPlacement.h"

namespace vexlo {
namespace {

using testing::LevelFixture;
using Mode = EnemySpawnEvent::SpawnMode;
using Shape = EnemySpawnEvent::ShapeType;

class SpawnPlacementTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // Both caps get the same value, so the limit is 10 whichever of them is read.
        make_level([](LevelSettings& l) { l.enemy_cap_performance = l.enemy_cap_quality = 10; });
        frames(1);
        bat = &enemy_template("Bat", [](EnemyLogic& e) {
            e.max_hp = 3;
            e.damage = 10;
        });
        data.enemyPrefab = bat;
        // With minimum equal to maximum the random draw has one outcome: distance 4 and radius 1.
        // The position checks below rely on that.
        data.spawnDistanceMinValue = data.spawnDistanceMaxValue = 4.0f;
        data.spawnRadius = data.spawnRadiusMax = 1.0f;
        wave_data.spawnEvents = {data};
    }
    // One batch of `data` with factors 1.
    std::vector<eng::GameObject*> batch(bool ignore_cap = false) {
        // Each call builds a new wave and a new event, so enemies tracked by an earlier event are
        // not carried over. The level registry is kept, and its counts add up across calls.
        wave = std::make_unique<Game_Wave>(&wave_data, 0);
        wave->start(level->unique_level_id);
        event = std::make_unique<Game_EnemySpawnEvent>(&data, std::array<int32_t, 2>{0, 0});
        return SpawnPlacement(*level).place_batch(ignore_cap, {0, 0}, *wave, *event, 1.0f, 1.0f);
    }
    eng::GameObject* bat = nullptr;
    EnemySpawnEvent data;
    EnemySpawnWave wave_data;
    // Declared after data and wave_data, whose addresses wave and event are given, so both are
    // destroyed before them.
    std::unique_ptr<Game_Wave> wave;
    std::unique_ptr<Game_EnemySpawnEvent> event;
};

TEST_F(SpawnPlacementTest, TheEnemyCapLimitsBatchesButNotBosses) {
    data.spawnCount = 5;
    // These plain objects fill the cap set only. They are not enemies in all_enemies, which is why
    // that set ends at 3 + 5 = 8 and not 15.
    for (int i = 0; i < 7; ++i) level->registry.enemies_toward_enemy_cap.add(eng::GameObject::create("Counted"));
    EXPECT_EQ(batch().size(), 3u);  // cap 10, 7 counted
    EXPECT_EQ(level->registry.enemies_toward_enemy_cap.size(), 10u);
    EXPECT_TRUE(batch().empty());
    // Ignoring the cap gives the full spawnCount of 5 although the cap is already full.
    EXPECT_EQ(batch(true).size(), 5u);
    EXPECT_EQ(level->registry.all_enemies.size(), 8u);
}

TEST_F(SpawnPlacementTest, KeepMinimumAmountAddsAtLeastOneWhenTheMinimumIsMet) {
    data.mode = Mode::KeepMinimumAmount;
    data.spawnCount = 4;
    data.minimumCount = 2;
    auto first = batch();
    // No enemy is alive for this event yet, so the minimum of 2 sets the size, not the spawnCount
    // of 4.
    EXPECT_EQ(first.size(), 2u);
    for (auto* go : first) event->Enemies.add(go);
    // Uses the same event again instead of batch(), which would start with an empty one. Two are
    // tracked and the minimum is 2, so nothing is lacking, yet one is still added.
    EXPECT_EQ(SpawnPlacement(*level).place_batch(false, {0, 0}, *wave, *event, 1.0f, 1.0f).size(), 1u);
}

TEST_F(SpawnPlacementTest, BatchCountsRoundUpAndRegisterEverywhere) {
    data.spawnCount = 3;
    wave = std::make_unique<Game_Wave>(&wave_data, 0);
    wave->start(0);
    event = std::make_unique<Game_EnemySpawnEvent>(&data, std::array<int32_t, 2>{0, 0});
    auto made = SpawnPlacement(*level).place_batch(false, {0, 0}, *wave, *event, 0.5f, 1.0f);  // 1.5 -> 2
    ASSERT_EQ(made.size(), 2u);
    for (auto* go : made) {
        EXPECT_TRUE(event->Enemies.contains(go));
        EXPECT_TRUE(wave->AllEnemies.contains(go));
        EXPECT_TRUE(level->registry.enemies_toward_enemy_cap.contains(go));
        EXPECT_TRUE(level->registry.all_enemies.contains(go->get_component<EnemyLogic>()));
    }
    // The shape's centre lies at the drawn distance from the hero.
    EXPECT_NEAR(event->centerSpawnPosition.magnitude(), 4.0f, 1e-4f);
    // With the default shape the first point is the centre itself.
    EXPECT_NEAR(eng::Vec2::distance(made[0]->transform().position(), event->centerSpawnPosition), 0.0f, 1e-4f);
}

TEST_F(SpawnPlacementTest, ModifiersCombineWaveEventAndLevel) {
    data.spawnCount = 1;
    EnemyChanges w, e, l;
    // The percentage applies before the additions: adding first would give (3 + 1) * 1.5 = 6
    // instead of 5.
    w.hp_percent = 150;
    e.damage_plus = 2;
    l.hp_plus = 1;
    wave_data.enemy_params_wave_changes = w;
    data.enemy_params_event_changes = e;
    level->enemy_params_level_changes = l;
    auto made = batch();
    ASSERT_EQ(made.size(), 1u);
    EnemyLogic* en = made[0]->get_component<EnemyLogic>();
    EXPECT_EQ(en->max_hp_c, 5);   // 3 * 150 / 100 = 4.5, + 1 = 5.5, truncated
    EXPECT_EQ(en->damage_c, 12);  // 10 + 2
    EXPECT_FLOAT_EQ(en->hp(), 5.0f);
}

TEST_F(SpawnPlacementTest, OutsideTheCameraWithNoDepthEverythingLandsOnTheOrigin) {
    data.ShapeDistribution = Shape::RandomOutsideCamera;
    data.SpawnSideDepth = 0.0f;
    data.spawnCount = 3;
    for (auto* go : batch()) EXPECT_EQ(go->transform().position(), (eng::Vec2{0, 0}));
}

TEST_F(SpawnPlacementTest, OutsideTheCameraPointsFallInTheBandAroundTheView) {
    data.ShapeDistribution = Shape::RandomOutsideCamera;
    data.SpawnSideDepth = 100.0f;
    const eng::Rect view = level->camera_view();
    ASSERT_FLOAT_EQ(view.h, 10.0f);
    ASSERT_FLOAT_EQ(view.w, 16.0f);
    // The temporary event lives until the end of this full expression, which is long enough for
    // the call.
    auto pts = SpawnPlacement(*level).spawnOutsideOfCamera(200, *std::make_unique<Game_EnemySpawnEvent>(&data, std::array<int32_t, 2>{}));
    ASSERT_EQ(pts.size(), 200u);
    // The furthest a point may lie beyond the view sideways and vertically. These are fixed
    // numbers, so the view size is asserted first.
    const float ax = 12, ay = 6;
    for (eng::Vec2 p : pts) {
        EXPECT_FALSE(view.contains(p)) << p.x << ", " << p.y;
        EXPECT_GE(p.x, view.x - ax - 0.001f);
        EXPECT_LE(p.x, view.x_max() + ax + 0.001f);
        EXPECT_GE(p.y, view.y - ay - 0.001f);
        EXPECT_LE(p.y, view.y_max() + ay + 0.001f);
    }
}

TEST_F(SpawnPlacementTest, RadialGroupsFaceAwayFromTheirCentre) {
    data.ShapeDistribution = Shape::OnEllipseBorder;
    data.commonDirection = EnemySpawnEvent::CommonDirection::RadialOut;
    data.spawnCount = 4;
    auto made = batch();
    ASSERT_EQ(made.size(), 4u);
    for (auto* go : made) {
        // Border points are 1 away from the centre, so the vector being normalized is not zero. A
        // dot product of 1 with it means the enemy faces straight outwards.
        eng::Vec2 out = (go->transform().position() - event->centerSpawnPosition).normalized();
        EXPECT_NEAR(eng::Vec2::dot(go->get_component<EnemyLogic>()->control_direction, out), 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace vexlo
