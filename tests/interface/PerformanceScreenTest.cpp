// The first level's quality screen, opened as the debug mode's key opens it: what an
// apply stores, which changes reload the level from a fresh snapshot, and the Custom
// preset read back at the next start.
#include "interface/PerformanceScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "control/LevelStateManager.h"
#include "control/SpineFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/kit/ScreenStack.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

using Mode = GameOptions::PerformanceMode;

// Each test drives the screen inside a loaded Level1 through its own toggles and buttons, as a
// player would. The quality flags are static and outlive the engine, so SetUp copies them and
// TearDown writes them back; otherwise one test's apply would decide what the next one starts
// from.
class PerformanceScreenTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // Copied before start_level, because loading the level and calling Setup may both change
        // the flags.
        for (int i = 0; i < PerformanceScreen::kFlags; ++i) saved_flags[static_cast<size_t>(i)] = PerformanceScreen::Flag(i);
        physics = std::make_unique<eng::PhysicsWorld>();
        GameLogic::process.DebugMode = true;
        start_level();
    }
    void TearDown() override {
        // The scenes go first, while the physics world still exists for their objects. The base
        // TearDown comes last, since the engine is still needed here.
        engine->scenes().shutdown();
        physics.reset();
        for (int i = 0; i < PerformanceScreen::kFlags; ++i) PerformanceScreen::Flag(i) = saved_flags[static_cast<size_t>(i)];
        // Also static: cleared here so that a test that stopped halfway leaves no restart request
        // behind.
        PerformanceOptions::RestartRequired = false;
        SpineFixture::TearDown();
    }
    // The level on the Standard preset.
    void start_level() {
        // Tests that loop call this again for each round. The load replaces the scene's objects,
        // so the screen has to be looked up anew, and the preset is set both as the stored choice
        // and, through Setup, in the flags themselves.
        engine->scenes().load_scene_now("Level1");
        frames(2);
        ASSERT_NE(GameOptions::Instance(), nullptr);
        GameOptions::Instance()->performanceMode = Mode::Standard;
        PerformanceOptions::Setup(Mode::Standard);
        ASSERT_NE(GUILogic::Instance.get(), nullptr);
        eng::GameObject* s = GUILogic::Instance->game_object().find("xPerformancesScreen");
        ASSERT_NE(s, nullptr);
        screen = s->get_component<PerformanceScreen>();
        ASSERT_NE(screen, nullptr);
    }
    // Opens the screen and gives its transition 40 frames to end before a test touches the
    // toggles.
    void open() {
        GUIPauseControl::TogglePerformancesMenu();
        frames(40);
        ASSERT_EQ(ScreenStack::get().top(), screen);
        ASSERT_TRUE(GameLogic::run.Paused);
    }
    // One index ties three things together: the flag's name, the child object of that name and the
    // value behind Flag(i). The toggle may sit on that child or below it.
    eng::ui::Toggle& toggle(int i) {
        return *screen->game_object().find(PerformanceScreen::FlagNames[static_cast<size_t>(i)])
                    ->get_component_in_children<eng::ui::Toggle>();
    }
    void press(const char* name) { screen->game_object().find(name)->get_component<eng::ui::Button>()->press(); }
    // Gives -1 for an unknown name. That must not reach toggle(), where the cast to size_t would
    // turn it into a huge index.
    int index(const char* flag) {
        // The std::string makes this compare the text; two plain char pointers would compare
        // addresses.
        for (int i = 0; i < PerformanceScreen::kFlags; ++i)
            if (std::string(PerformanceScreen::FlagNames[static_cast<size_t>(i)]) == flag) return i;
        return -1;
    }

    std::array<bool, PerformanceScreen::kFlags> saved_flags{};
    std::unique_ptr<eng::PhysicsWorld> physics;
    // Owned by the scene, so it holds only until the next load.
    PerformanceScreen* screen = nullptr;
};

TEST_F(PerformanceScreenTest, TheTogglesShowTheFlagsAndCancelDropsTheirChanges) {
    open();
    for (int i = 0; i < PerformanceScreen::kFlags; ++i) EXPECT_EQ(toggle(i).is_on(), PerformanceScreen::Flag(i)) << i;
    // Kept from before the change, to show that moving a toggle without applying leaves the option
    // alone.
    const bool weather = PerformanceOptions::WeatherEnabled, damage = PerformanceOptions::ShowDamage;
    toggle(index("WeatherEnabled")).set_is_on(!weather);
    toggle(index("ShowDamage")).set_is_on(!damage);
    press("xCancel");
    frames(40);
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_FALSE(screen->game_object().active_self());
    EXPECT_EQ(PerformanceOptions::WeatherEnabled, weather);
    EXPECT_EQ(PerformanceOptions::ShowDamage, damage);
    EXPECT_FALSE(SaveSystem::HasKey("WeatherEnabled"));
    // ShowDamage is stored under HideDamage, so that is the key to look for.
    EXPECT_FALSE(SaveSystem::HasKey("HideDamage"));
    EXPECT_FALSE(SaveSystem::HasKey("PerformanceMode"));
    // The next opening shows the flags again, not the dropped values.
    open();
    EXPECT_EQ(toggle(index("WeatherEnabled")).is_on(), weather);
    // Valid indices run from 0 to kFlags - 1. Nothing is checked afterwards: the calls just have
    // to return.
    screen->enablePerformances(13);  // outside the flags: nothing
    screen->enablePerformances(-1);
}

// What one apply stores, by what changed. None of these asks for a restart.
TEST_F(PerformanceScreenTest, ApplyStoresTheChangedFlagsAndThePresetInBothKeys) {
    struct Case {
        const char* what;
        const char* flag;  // nullptr: nothing changed
        const char* key;
        bool stored;       // the value stored under key
        Mode mode;
    };
    // The expected values are worked out once, as the opposite of the flags that SetUp's
    // start_level left. Each round therefore relies on start_level bringing the same flags back
    // after the previous case's apply.
    const Case cases[] = {
        {"nothing changed keeps the preset", nullptr, nullptr, false, Mode::Standard},
        {"damage numbers off is stored inverted", "ShowDamage", "HideDamage", true, Mode::Custom},
        {"post-processing", "PostProcessing", "PostProcessing", !PerformanceOptions::PostProcessing, Mode::Custom},
        {"tone changes", "ToneChangeEnabled", "ToneChangeEnabled", !PerformanceOptions::ToneChangeEnabled, Mode::Custom},
    };
    // The damage case needs the flag on before its flip: ShowDamage goes from true to false, so
    // HideDamage is stored as true.
    PerformanceOptions::ShowDamage = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored keys are not cleared between cases, so each round checks the preset keys, written
        // by every apply, and its own flag's key.
        start_level();
        open();
        if (c.flag) {
            const int i = index(c.flag);
            ASSERT_GE(i, 0);
            toggle(i).set_is_on(!toggle(i).is_on());
        }
        press("xApply");
        EXPECT_FALSE(PerformanceOptions::RestartRequired);
        frames(40);
        EXPECT_FALSE(GameLogic::run.Paused);
        EXPECT_FALSE(screen->game_object().active_self()) << "closed";
        EXPECT_EQ(engine->scenes().active_scene().name(), "Level1");
        EXPECT_FALSE(GameLogic::process.ChangingScene) << "nothing reloads";
        EXPECT_EQ(GameOptions::Instance()->performanceMode, c.mode);
        // A key that was never written reads as -1 and fails the comparison.
        EXPECT_EQ(SaveSystem::GetInt("PerformanceMode", -1), static_cast<int>(c.mode));
        EXPECT_EQ(SaveSystem::GetInt("PerformanceModeV2", -1), static_cast<int>(c.mode));
        if (c.key) {
            ASSERT_TRUE(SaveSystem::HasKey(c.key));
            // The default is the opposite of the expected value, so a missing key cannot pass.
            EXPECT_EQ(SaveSystem::GetBoolean(c.key, !c.stored), c.stored);
        }
    }
}

// Lighting, weather and particles on drops take a restart: the run is saved and the
// level loads again from that snapshot; with no snapshot to be had, nothing reloads.
TEST_F(PerformanceScreenTest, ARestartFlagSavesTheRunAndReloadsTheLevelFromIt) {
    for (bool can_save : {false, true}) {
        SCOPED_TRACE(can_save ? "the run may be saved" : "no snapshot");
        start_level();
        // Removed first, so that finding the key later proves this apply wrote it.
        SaveSystem::DeleteKey(LevelStateManager::SaveKey);
        LevelStateManager::cansave = can_save;
        // A recognisable value, looked for again after the reload.
        GameLogic::set_secondi_passati(42);
        open();
        const int i = index("WeatherEnabled");
        const bool want = !toggle(i).is_on();
        toggle(i).set_is_on(want);
        press("xApply");
        // Already down when the press returns, in both rounds: the request is used up even when no
        // snapshot could be made.
        EXPECT_FALSE(PerformanceOptions::RestartRequired);
        // The flag changes and is stored in both rounds; only the snapshot and the reload depend
        // on cansave.
        EXPECT_EQ(PerformanceOptions::WeatherEnabled, want);
        EXPECT_EQ(SaveSystem::GetBoolean("WeatherEnabled", !want), want);
        EXPECT_EQ(SaveSystem::GetInt("PerformanceModeV2", -1), static_cast<int>(Mode::Custom));
        EXPECT_EQ(SaveSystem::HasKey(LevelStateManager::SaveKey), can_save);
        EXPECT_EQ(GameLogic::process.ChangingScene, can_save) << "the level reloads";
        if (can_save) {
            ASSERT_TRUE(GameLogic::Instance->state_to_load.has_value());
            EXPECT_EQ(GameLogic::Instance->state_to_load->level_id, LevelSettings::Instance->unique_level_id);
            // Stops as soon as the change is over, with 200 frames as the limit. The check below
            // catches a reload that never ends.
            for (int f = 0; f < 200 && GameLogic::process.ChangingScene; ++f) frames(1);
            frames(2);
            EXPECT_FALSE(GameLogic::process.ChangingScene);
            EXPECT_EQ(engine->scenes().active_scene().name(), "Level1");
            EXPECT_EQ(GameLogic::run.secondi_passati, 42) << "the run came back";
        }
        // Static, so it is put back for the tests that follow.
        LevelStateManager::cansave = true;
    }
}

TEST_F(PerformanceScreenTest, TheCustomPresetComesBackAtTheNextStart) {
    open();
    const int post = index("PostProcessing"), drops = index("ManyDrops");
    // Both are flipped away from the Standard values, so finding them later cannot be the preset's
    // doing.
    const bool want_post = !PerformanceOptions::PostProcessing, want_drops = !PerformanceOptions::ManyDrops;
    toggle(post).set_is_on(want_post);
    toggle(drops).set_is_on(want_drops);
    press("xApply");
    frames(40);
    // Written out before the engine goes, because the next one has only the data directory to read
    // from.
    SaveSystem::DoSaveNow();
    engine->scenes().shutdown();
    engine.reset();

    // The next start: the title reads the options, the level takes the preset.
    testing::reset_spine_state();
    // The flags survive in memory, so they are set back to Standard; otherwise the last checks
    // would pass without anything being loaded.
    PerformanceOptions::Setup(Mode::Standard);
    eng::EngineConfig c;
    c.headless = true;
    // The same directory as before: this is what carries the save over to the new engine.
    c.persistent_data_dir = dir.string();
    c.clock = clock;
    engine = std::make_unique<eng::Engine>(c);
    engine->scenes().load_scene_now("TitleScreen");
    frames(5);
    // The title already knows the preset is Custom; the flags are checked only after the level has
    // loaded.
    ASSERT_EQ(GameOptions::Instance()->performanceMode, Mode::Custom);
    engine->scenes().load_scene_now("Level1");
    frames(2);
    EXPECT_EQ(PerformanceOptions::PostProcessing, want_post);
    EXPECT_EQ(PerformanceOptions::ManyDrops, want_drops);
}

}  // namespace
}  // namespace vexlo
