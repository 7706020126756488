// The first level's benchmark overlay on an injected clock and battery: the frame
// rate per half second, the battery log, and the frame cap and sync it lifts while
// shown.
#include "interface/Benchmarking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control/SpineFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Text.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"

namespace vexlo {
namespace {

TEST(BenchmarkingText, ShowsTheFiguresThePresetAndTheBatteryLog) {
    // The battery fraction is shown as a percentage, 0.8 as 80. With no log entries the line for
    // them stays empty, hence the newlines at the end.
    EXPECT_EQ(Benchmarking::Text(62, 140, 33, 12, 0.8f, "Custom", {}),
              "FPS: 62\nMode: Custom\nEnemies: 140\nCollect: 33\nDirt: 12\nBattery: 80\n\n\n");
    // Each log entry is "level : seconds" followed by a comma and a space, the last one included.
    // Whole numbers lose their decimals, so 70.0 prints as 70.
    EXPECT_EQ(Benchmarking::Text(0, 0, 0, 0, 0.75f, "Standard", {{0.8f, 10.5f}, {0.79f, 70.0f}}),
              "FPS: 0\nMode: Standard\nEnemies: 0\nCollect: 0\nDirt: 0\nBattery: 75\n\n0.8 : 10.5, 0.79 : 70, \n");
    EXPECT_STREQ(Benchmarking::ModeName(3), "Custom");
    // An index without a mode gives "?" instead of failing.
    EXPECT_STREQ(Benchmarking::ModeName(9), "?");
}

// Loads the real first level and finds its overlay, but replaces the two static hooks for time and
// battery, so the tests decide how long each frame takes and how full the battery is.
class BenchmarkingTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // The hooks are static and the replacements capture this fixture, so the old ones are kept
        // and put back in TearDown.
        saved_battery = Benchmarking::ReadBattery;
        saved_now = Benchmarking::Now;
        Benchmarking::ReadBattery = [this] {
            ++battery_reads;
            return battery;
        };
        Benchmarking::Now = [this] { return now; };
        // Made before the level loads and released after the scenes are shut down, so it exists
        // for as long as the level does.
        physics = std::make_unique<eng::PhysicsWorld>();
        GameLogic::process.DebugMode = true;
        engine->scenes().load_scene_now("Level1");
        // The level needs frames to come up before its GUI can be looked up.
        frames(2);
        ASSERT_NE(GUILogic::Instance.get(), nullptr);
        eng::GameObject* ui = GUILogic::Instance->game_object().find("xIngameUI");
        ASSERT_NE(ui, nullptr);
        overlay = ui->find("Benchmark");
        ASSERT_NE(overlay, nullptr);
        ASSERT_FALSE(overlay->active_self()) << "hidden at start";
    }
    void TearDown() override {
        engine->scenes().shutdown();
        physics.reset();
        Benchmarking::ReadBattery = saved_battery;
        Benchmarking::Now = saved_now;
        SpineFixture::TearDown();
    }
    // Rendered frames of dt seconds of real time each.
    void run(int n, double dt) {
        // The clock moves before the frame is run, so the overlay sees the time at the end of that
        // frame.
        for (int i = 0; i < n; ++i) {
            now += dt;
            frames(1, static_cast<float>(dt));
        }
    }
    std::string text() { return overlay->get_component<eng::ui::Text>()->text; }
    Benchmarking& bench() { return *overlay->get_component<Benchmarking>(); }

    std::function<float()> saved_battery;
    std::function<double()> saved_now;
    double now = 100.0;
    float battery = 1.0f;
    int battery_reads = 0;
    std::unique_ptr<eng::PhysicsWorld> physics;
    eng::GameObject* overlay = nullptr;
};

TEST_F(BenchmarkingTest, CountsTheFramesOfEachHalfSecondAndKeepsTheLastRateOnceHidden) {
    EXPECT_EQ(LevelSettings::benchmark_current_fps, 0.0f) << "no measurement yet";
    // Neither value matches what the overlay sets, 0 and 60, so the checks at the end can tell
    // restored settings from leftover ones.
    engine->set_vsync_count(1);
    engine->set_target_frame_rate(30);
    GUIPauseControl::ToggleBenchmark();
    ASSERT_TRUE(overlay->active_self());
    EXPECT_EQ(engine->vsync_count(), 0);
    EXPECT_EQ(engine->target_frame_rate(), 60);
    // 31 frames, the last one past the half second's end.
    run(30, 0.5 / 31);
    EXPECT_EQ(LevelSettings::benchmark_current_fps, 0.0f);
    // Brings the time to 0.501 s. 31 frames in half a second make 62 per second.
    run(1, 0.5 / 31 + 0.001);
    EXPECT_EQ(LevelSettings::benchmark_current_fps, 62.0f);
    EXPECT_EQ(text().rfind("FPS: 62\nMode: ", 0), 0u) << text();
    // Twenty frames in the next half second.
    run(19, 0.025);
    // 19 * 0.025 + 0.03 = 0.505 s, which closes the second window with 20 frames, a rate of 40.
    run(1, 0.03);
    EXPECT_EQ(LevelSettings::benchmark_current_fps, 40.0f);
    EXPECT_NE(text().find("Mode: Standard\n"), std::string::npos) << text();
    GUIPauseControl::ToggleBenchmark();
    EXPECT_FALSE(overlay->active_self());
    EXPECT_EQ(engine->vsync_count(), 1) << "the sync found when shown";
    EXPECT_EQ(engine->target_frame_rate(), 30);
    // 1.2 s at 50 frames a second: an overlay still measuring while hidden would now report 50.
    run(60, 0.02);
    EXPECT_EQ(LevelSettings::benchmark_current_fps, 40.0f) << "kept for the benchmark spawns";
}

TEST_F(BenchmarkingTest, LogsEachPercentTheBatteryDropsAndReadsItAFewTimesASecond) {
    GUIPauseControl::ToggleBenchmark();
    battery = 1.0f;
    // Each run lasts 30 * 0.02 = 0.6 s, long enough for more than one battery reading.
    run(30, 0.02);
    EXPECT_TRUE(bench().seconds_changeLevelBattery.empty()) << "a full battery logs nothing";
    battery = 0.80f;
    run(30, 0.02);
    // Half a percent below the last entry, so this must not be logged; the full percent is reached
    // at 0.79.
    battery = 0.795f;
    run(30, 0.02);
    battery = 0.79f;
    run(30, 0.02);
    // A reference to the live log, so the size check at the end sees later entries too.
    const auto& log = bench().seconds_changeLevelBattery;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FLOAT_EQ(log[0].first, 0.80f);
    EXPECT_FLOAT_EQ(log[1].first, 0.79f);
    EXPECT_NE(text().find("0.8 : "), std::string::npos) << text();
    // 120 frames over 2.4 s of real time: the battery was asked about ten times.
    EXPECT_LE(battery_reads, 11);
    EXPECT_GE(battery_reads, 9);
    // Unknown (no battery): nothing logged, shown below 0.
    battery = -1.0f;
    run(60, 0.02);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_NE(text().find("Battery: -100\n"), std::string::npos) << text();
}

}  // namespace
}  // namespace vexlo
