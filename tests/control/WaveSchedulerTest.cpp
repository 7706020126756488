/*
 * Builds small levels from hand-made waves and steps them by whole seconds to check when enemies
 * are placed and when waves finish. A wave is sorted into its minute on the level's first frame,
 * becomes a running wave when that minute comes, and moves to the completed ones when its events
 * are done. Enemies are followed through the level's registry, whose signals tell a death from a
 * mere removal. Waves therefore have to be complete before start() is called.
 */
#include <gtest/gtest.h>

#include "control/LevelFixture.h"
#include "services/AnalitycsManager.h"

namespace vexlo {
namespace {

using testing::LevelFixture;
using Mode = EnemySpawnEvent::SpawnMode;

class WaveSchedulerTest : public LevelFixture {
protected:
    EnemySpawnEvent event(Mode mode, int delay = 0) {
        EnemySpawnEvent e;
        // Made on first use and shared by the events of one test. With no speed, the bats stay
        // where they are put.
        if (!bat) bat = &enemy_template("Bat", [](EnemyLogic& en) { en.baseSpeed = 0.0f; });
        e.enemyPrefab = bat;
        e.mode = mode;
        e.delaySeconds = delay;
        // Equal lower and upper limits leave no range for the distance or the radius to vary in.
        e.spawnDistanceMinValue = e.spawnDistanceMaxValue = 3.0f;
        e.spawnRadius = e.spawnRadiusMax = 1.0f;
        return e;
    }
    // Starts the level with the waves and runs its first frame (waves are bucketed there).
    void start(std::vector<EnemySpawnWave> waves) {
        make_level([&](LevelSettings& l) {
            l.spawnWaves = std::move(waves);
            // Caps far above what the tests place, so that a limit on enemies never explains a
            // missing one.
            l.enemy_cap_performance = l.enemy_cap_quality = 1000;
        });
        frames(1);
        // A failure here ends start() but not the test that called it.
        ASSERT_TRUE(level->IsInitialized());
    }
    // Runs whole game seconds; the wave tick is the third step of each.
    void seconds(int s) { level_steps(50 * s); }
    // gtest makes a new fixture for each test, so this starts null every time and never points
    // into an earlier test's templates.
    eng::GameObject* bat = nullptr;
};

TEST_F(WaveSchedulerTest, KeepMinimumAmountPlacesOnRateTicksUntilItsDuration) {
    EnemySpawnWave w;
    auto e = event(Mode::KeepMinimumAmount);
    e.respawnRateSeconds = 3;
    e.durationSeconds = 60;
    // A minimum that is never reached, so there is a shortage at every rate tick.
    e.minimumCount = 1000;
    w.spawnEvents = {e};
    start({w});
    std::vector<int> placed_at;
    size_t last = 0;
    for (int s = 0; s <= 63; ++s) {
        seconds(1);
        // Any change in the count marks a placing, noted with the clock's own second.
        if (level->registry.all_enemies.size() != last) placed_at.push_back(GameLogic::run.secondi_passati);
        last = level->registry.all_enemies.size();
        if (s < 60) {
            EXPECT_EQ(level->waves.completedWaves.size(), 0u) << "second " << GameLogic::run.secondi_passati;
        }
    }
    // A rate of 3 over 60 seconds gives ticks at 0, 3 and so on up to 57, which is 20; at 60 the
    // duration is over.
    ASSERT_EQ(placed_at.size(), 20u);
    EXPECT_EQ(placed_at.front(), 0);
    EXPECT_EQ(placed_at[1], 3);
    EXPECT_EQ(placed_at.back(), 57);
    EXPECT_EQ(level->waves.completedWaves.size(), 1u);
    // The bats still live when their wave completes, and its event is kept here.
    EXPECT_EQ(level->waves.orphaned_events.size(), 1u);
}

TEST_F(WaveSchedulerTest, BlocksWithDifferentDelaysPlaceOnceEachAndTheWaveCompletes) {
    EnemySpawnWave w;
    auto a = event(Mode::SpawnBlock, 0);
    a.spawnCount = 2;
    auto b = event(Mode::SpawnBlock, 5);
    b.spawnCount = 3;
    w.spawnEvents = {a, b};
    start({w});
    // The first block is out, but the second is due at 5 seconds, so the wave must still be
    // running.
    seconds(3);
    EXPECT_EQ(level->registry.all_enemies.size(), 2u);
    EXPECT_EQ(level->waves.runningWaves.size(), 1u);
    seconds(3);
    EXPECT_EQ(level->registry.all_enemies.size(), 5u);
    // A plain block does not wait for its enemies: the wave ends with all five alive.
    EXPECT_TRUE(level->waves.runningWaves.empty());
    ASSERT_EQ(level->waves.completedWaves.size(), 1u);
    // More time must not place either block again.
    seconds(5);
    EXPECT_EQ(level->registry.all_enemies.size(), 5u);
}

TEST_F(WaveSchedulerTest, FlockFollowBlockIsPlacedOnceAndHoldsItsWaveWhileTheFlockLives) {
    EnemySpawnWave w;
    auto e = event(Mode::SpawnBlock);
    e.spawnCount = 4;
    // This direction makes the wave wait for its enemies, unlike a plain block.
    e.commonDirection = EnemySpawnEvent::CommonDirection::FlockFollow;
    w.spawnEvents = {e};
    start({w});
    seconds(4);
    EXPECT_EQ(level->registry.all_enemies.size(), 4u);
    EXPECT_EQ(level->waves.runningWaves.size(), 1u);
    // The flock heads for the hero.
    for (EnemyLogic* en : level->registry.all_enemies.live()) {
        eng::Vec2 to_hero = (hero_object->transform().position() - en->transform().position()).normalized();
        // A dot product of two unit vectors above 0.9 means less than about 26 degrees apart.
        EXPECT_GT(eng::Vec2::dot(en->last_control_direction, to_hero), 0.9f);
    }
    for (EnemyLogic* en : level->registry.all_enemies.live()) en->applyDamage(1000, false, {}, false, 0);
    frames(1);  // the bodies go at the end of the frame
    seconds(1);
    EXPECT_TRUE(level->waves.runningWaves.empty());
    EXPECT_EQ(level->registry.all_enemies.size(), 0u);
}

TEST_F(WaveSchedulerTest, EnemiesLeaveTheirWaveAndEventWhenTheyDieOrTheirObjectGoes) {
    EnemySpawnWave w;
    auto e = event(Mode::SpawnBlock);
    e.spawnCount = 3;
    // Keeps the wave running, so the references taken to it and its event below stay valid.
    e.commonDirection = EnemySpawnEvent::CommonDirection::FlockFollow;
    w.spawnEvents = {e};
    start({w});
    seconds(1);
    ASSERT_EQ(level->waves.runningWaves.size(), 1u);
    Game_Wave& wave = *level->waves.runningWaves[0];
    Game_EnemySpawnEvent& ev = *wave.spawnEvents[0];
    std::vector<EnemyLogic*> bats = level->registry.all_enemies.live();
    ASSERT_EQ(bats.size(), 3u);
    // A death and a removal are counted apart: the slain bat adds to both, the destroyed one only
    // to the second, which gives 1 and 2.
    int died = 0, removed = 0;
    level->registry.died.subscribe([&](EnemyLogic&) { ++died; });
    level->registry.removed.subscribe([&](EnemyLogic&) { ++removed; });
    // The address is taken while the bat lives and serves afterwards just as a key to look up.
    eng::GameObject* slain = &bats[0]->game_object();
    bats[0]->applyDamage(1000, false, {}, false, 0);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(wave.AllEnemies.contains(slain)) << "a death leaves the wave at once";
    EXPECT_FALSE(ev.Enemies.contains(slain));
    eng::GameObject* gone = &bats[1]->game_object();
    eng::destroy(gone);
    // Unlike a death, a destroyed object leaves its event only when it really goes.
    EXPECT_TRUE(ev.Enemies.contains(gone));
    frames(1);  // objects go at the end of the frame
    EXPECT_EQ(died, 1) << "a destroyed enemy did not die";
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(wave.AllEnemies.size(), 1u);
    EXPECT_EQ(ev.Enemies.size(), 1u);
    EXPECT_EQ(level->registry.all_enemies.size(), 3u) << "the live set is pruned at the next level update";
    level_steps(1);
    EXPECT_EQ(level->registry.all_enemies.size(), 1u);
}

TEST_F(WaveSchedulerTest, EachWaveEndsOnceAndAMainWaveReportsItsEnd) {
    EnemySpawnWave first, second;
    first.name = "First";
    first.spawnEvents = {event(Mode::SpawnBlock)};
    second.name = "Second";
    second.delayMinutes = 1;
    second.spawnEvents = {event(Mode::SpawnBlock)};
    start({first, second});
    std::vector<std::string> ended;
    level->waves.ended.subscribe([&](Game_Wave& g) { ended.push_back(g.data->name); });
    // Cleared before each stretch, so that a name found afterwards was reported during it.
    AnalitycsManager::LastEvent = {};
    seconds(2);
    EXPECT_EQ(ended, std::vector<std::string>{"First"});
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "mainWaveCompleted0");
    AnalitycsManager::LastEvent = {};
    seconds(30);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_TRUE(AnalitycsManager::LastEvent.name.empty()) << "a completed wave reports once";
    // This brings the total to 62 seconds, just into the second wave's minute.
    seconds(30);
    // The extra parentheses keep the macro from splitting its arguments at the comma in the
    // braces.
    EXPECT_EQ(ended, (std::vector<std::string>{"First", "Second"}));
    // The name ends in 0 for the second wave too, so that digit does not number the waves.
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "mainWaveCompleted0");
}

TEST_F(WaveSchedulerTest, PausedSpawningCompletesRunningWavesWithoutPlacing) {
    EnemySpawnWave w;
    w.spawnEvents = {event(Mode::KeepMinimumAmount)};
    start({w});
    seconds(1);
    ASSERT_EQ(level->waves.runningWaves.size(), 1u);
    const size_t before = level->registry.all_enemies.size();
    level->processVictory();
    // The next wave tick ends the running wave instead of letting it run out its duration.
    seconds(1);
    EXPECT_TRUE(level->waves.runningWaves.empty());
    EXPECT_EQ(level->waves.completedWaves.size(), 1u);
    seconds(3);
    EXPECT_EQ(level->registry.all_enemies.size(), before);
}

TEST_F(WaveSchedulerTest, TriggeredWavesPlaceWhileSpawningIsPaused) {
    // With no waves of its own, the level can get new enemies from the triggered one alone.
    start({});
    level->waves.spawn_paused = true;
    EnemySpawnWave ambush;
    ambush.name = "Ambush";
    EnemySpawnEvent e = event(Mode::SpawnBlock);
    e.spawnCount = 4;
    ambush.spawnEvents = {e};
    const size_t before = level->registry.all_enemies.size();
    level->waves.AddTriggeredEnemyWave({0, 0}, &ambush, 0, level->unique_level_id);
    seconds(2);
    EXPECT_TRUE(level->waves.triggeredSpawnWaves.empty());
    EXPECT_EQ(level->registry.all_enemies.size(), before + 4);
}

TEST_F(WaveSchedulerTest, EventWithoutEnemyTemplateIsSkippedWithAWarning) {
    EnemySpawnWave w;
    auto e = event(Mode::SpawnBlock);
    auto scenery = std::make_unique<eng::GameObject>("Rock");
    // A valid template without enemy logic. The event can place nobody, and its wave must complete
    // all the same.
    e.enemyPrefab = &engine->templates().add("Rock", std::move(scenery));
    w.spawnEvents = {e};
    start({w});
    seconds(1);
    EXPECT_TRUE(level->waves.runningWaves.empty());
    EXPECT_EQ(level->waves.completedWaves.size(), 1u);
    bool warned = false;
    for (auto& m : warnings) warned = warned || m.find("has no enemy template") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(WaveSchedulerTest, WavesStartInTheirOwnMinuteOnly) {
    EnemySpawnWave first, third;
    first.spawnEvents = {event(Mode::SpawnBlock)};
    third.delayMinutes = 2;
    third.spawnEvents = {event(Mode::SpawnBlock)};
    EnemySpawnWave empty;
    empty.delayMinutes = 1;
    // Given out of order, as minutes 0, 2 and 1; the level sorts them into three buckets.
    start({first, third, empty});
    ASSERT_EQ(level->waves.sortedEnemySpawnWaves.size(), 3u);
    seconds(61);
    EXPECT_EQ(level->waves.completedWaves.size(), 1u);  // the event-less wave never starts
    seconds(60);
    EXPECT_EQ(level->waves.completedWaves.size(), 2u);
    seconds(120);  // past the last bucket: nothing more starts
    EXPECT_EQ(level->waves.completedWaves.size(), 2u);
    // One bat for each wave that has an event, as event() leaves the spawn count at its default.
    EXPECT_EQ(level->registry.all_enemies.size(), 2u);
}

TEST_F(WaveSchedulerTest, DesignDataRepairsRatesAndRatios) {
    // The name "Bat" in the data below has to find a template.
    enemy_template("Bat");
    nlohmann::json j = {{"name", "Ring"},
                        {"spawnEvents", {{{"enemyPrefab", "Bat"}, {"respawnRateSeconds", 0}, {"ShapeRatio", -2.0}}}}};
    EnemySpawnWave w = EnemySpawnWave::from_json(j, "waves[0]");
    ASSERT_EQ(w.spawnEvents.size(), 1u);
    // A rate of 0 and a negative ratio are replaced, with one warning each.
    EXPECT_EQ(w.spawnEvents[0].respawnRateSeconds, 3);
    EXPECT_FLOAT_EQ(w.spawnEvents[0].ShapeRatio, 1.0f);
    EXPECT_EQ(warnings.size(), 2u);
    // A misspelt key or an unknown mode is refused outright, where a bad number is repaired.
    EXPECT_THROW(EnemySpawnWave::from_json({{"delayMinutes", 1}, {"spawnEvnts", nlohmann::json::array()}}, "w"),
                 eng::DataError);
    EXPECT_THROW(EnemySpawnWave::from_json({{"spawnEvents", {{{"mode", "Sometimes"}}}}}, "w"), eng::DataError);
}

}  // namespace
}  // namespace vexlo
