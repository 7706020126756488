/*
 * Opens, uses and closes the pause menu in a running level, and checks its effect on the game's
 * steps, the music, the mixer, the stored settings and the selected control. Most tests go through
 * open() and resume(), which let enough frames pass for the slide to end, since the screen ignores
 * a resume while it moves. Stored settings fill the sliders on opening; moving a slider acts at
 * once on the mixer or the exposure. The post-processing switch and the hero_died subscription
 * outlive a test, so TearDown puts them back.
 */
#include "interface/PauseScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "actors/PlayerLogic.h"
#include "control/SpineFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/MapController.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {
namespace {

// The first level with its HUD; the pause screen opened as the HUD's toggle opens it.
class PauseScreenTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // Saved before the first assertion can stop SetUp. TearDown runs even then and would
        // otherwise write back the default false.
        saved_post = PerformanceOptions::PostProcessing;
        engine->scenes().load_scene_now("Level1");
        frames(2);
        ASSERT_NE(GUILogic::Instance.get(), nullptr);
        eng::GameObject* go = GUILogic::Instance.get()->game_object().find("xPauseScreen");
        ASSERT_NE(go, nullptr);
        screen = go->get_component<PauseScreen>();
        ASSERT_NE(screen, nullptr);
        // The screen must start hidden, or the later checks that it opened would prove nothing.
        ASSERT_FALSE(go->active_self());
        ASSERT_TRUE(SoundManager::Instance);
    }
    void TearDown() override {
        PerformanceOptions::PostProcessing = saved_post;
        // The handler refers to a local variable of a test that has already returned, so it must
        // be removed before the base class tears down and before the event can be raised again.
        // Zero means that no handler was added.
        if (death_token) PlayerLogic::hero_died.unsubscribe(death_token);
        SpineFixture::TearDown();
    }
    uint64_t death_token = 0;
    // Pausing and showing are separate steps: Pause stops the game, and Show only brings in the
    // screen.
    void open() {
        GameLogic::Pause();
        screen->Show(0);
        frames(40);  // the slide takes half a second of real time
    }
    // Works only after the opening slide has ended. The frames let the closing slide finish, after
    // which the screen is inactive.
    void resume() {
        screen->OnResume();
        frames(40);
    }
    eng::AudioSource& music() { return *SoundManager::Instance->BGMSource; }
    float mixer_db(eng::MixerGroup g) { return eng::AudioSystem::get().mixer().level_db(g); }
    // Gives null when there is no event system or no selection, so a comparison fails instead of
    // crashing.
    eng::GameObject* selected() {
        auto* es = eng::ui::EventSystem::current();
        return es ? es->current_selected() : nullptr;
    }

    PauseScreen* screen = nullptr;
    bool saved_post = false;
};

TEST_F(PauseScreenTest, OpensOverAStoppedGameWithTheHeroStatsAndResumeRestoresIt) {
    ASSERT_TRUE(music().is_playing());
    // The same count after 40 paused frames proves the stop; a higher one three frames after
    // resuming proves the restart.
    const int step = GameLogic::run.frame_index;
    open();
    EXPECT_TRUE(screen->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_EQ(GameLogic::run.frame_index, step);  // the game stands still
    EXPECT_TRUE(music().is_paused());
    EXPECT_EQ(ScreenStack::get().top(), screen);
    EXPECT_TRUE(screen->isPauseScreen());
    // First pause of a new installation: both volumes at 0.8.
    EXPECT_FLOAT_EQ(screen->slider_BG->value(), 0.8f);
    EXPECT_FLOAT_EQ(screen->slider_effect->value(), 0.8f);
    EXPECT_FALSE(screen->map_window->active_self());
    EXPECT_EQ(selected(), &screen->button_resume->game_object());
    EXPECT_TRUE(screen->game_object().find("Feedback")->active_self());  // the level has its feedback form
    // A reference to the live text, not a copy: once the screen has closed, it reads "..." here
    // too.
    const std::string& stats = screen->xPauseStatsText->text;
    // Searching backward from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(stats.rfind("Stats:\n", 0), 0u) << stats;
    EXPECT_NE(stats.find("<sprite=\"IconSetSquared\" name=\"heart\"> Health: 100 hp\n"), std::string::npos) << stats;
    EXPECT_NE(stats.find("Speed:"), std::string::npos) << stats;

    resume();
    EXPECT_FALSE(screen->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_TRUE(music().is_playing());
    EXPECT_TRUE(ScreenStack::get().empty());
    EXPECT_EQ(screen->xPauseStatsText->text, "...");
    frames(3);
    EXPECT_GT(GameLogic::run.frame_index, step);
}

TEST_F(PauseScreenTest, VolumeSlidersSetTheMixerInDecibelsAndAreReadBackAfterResume) {
    open();
    struct Case {
        float v, db;
    };
    // The ends map to the mixer's floor and to 0 dB. The middle gives -20.77 dB, far below the -6
    // dB of a plain halving of amplitude, so the curve is steeper than that. Both sliders take the
    // same value and each must reach its own mixer group.
    for (Case c : {Case{0.0f, eng::AudioMixer::kFloorDb}, Case{0.5f, -20.77f}, Case{1.0f, 0.0f}}) {
        screen->slider_BG->set_value(c.v);
        screen->slider_effect->set_value(c.v);
        EXPECT_NEAR(mixer_db(eng::MixerGroup::Music), c.db, 0.01f) << c.v;
        EXPECT_NEAR(mixer_db(eng::MixerGroup::Effects), c.db, 0.01f) << c.v;
    }
    EXPECT_FLOAT_EQ(PauseScreen::get_volume_to_set(0.0f), -79.688705f);  // the mute floor
    // Two different values, so that mixing up the two stored keys would show.
    screen->slider_BG->set_value(0.3f);
    screen->slider_effect->set_value(0.6f);
    resume();
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("VolumeBG"), 0.3f);
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("VolumeEffect"), 0.6f);
    frames(2);  // the requested save runs on the next step
    SaveSystem::WaitForSaves();
    // Planted in memory only. Opening must replace it with the stored 0.3.
    GameOptions::Instance()->BG_volume = 0.9f;  // the stored value wins on the next opening
    open();
    EXPECT_FLOAT_EQ(screen->slider_BG->value(), 0.3f);
    EXPECT_FLOAT_EQ(screen->slider_effect->value(), 0.6f);
    EXPECT_FLOAT_EQ(GameOptions::Instance()->BG_volume, 0.3f);
}

TEST_F(PauseScreenTest, StoredVolumesOutOfRangeOpenClampedWithAWarning) {
    // Written straight to storage before opening: 4 is clamped down to 1 and -2 up to 0.
    SaveSystem::SetFloat("VolumeBG", 4.0f);
    SaveSystem::SetFloat("VolumeEffect", -2.0f);
    open();
    EXPECT_FLOAT_EQ(screen->slider_BG->value(), 1.0f);
    EXPECT_FLOAT_EQ(GameOptions::Instance()->BG_volume, 1.0f);
    EXPECT_FLOAT_EQ(GameOptions::Instance()->effect_volume, 0.0f);
    EXPECT_TRUE(logged("option VolumeBG is outside 0..1; clamped"));
    EXPECT_TRUE(logged("option VolumeEffect is outside 0..1; clamped"));
}

TEST_F(PauseScreenTest, RaisingTheMusicFromZeroRestartsTheLevelMusic) {
    open();
    screen->slider_BG->set_value(0.0f);
    // Stopped by hand, so that if the music plays afterwards, it is the step from 0 to 0.4 that
    // started it.
    music().stop();
    screen->slider_BG->set_value(0.4f);
    EXPECT_TRUE(music().is_playing());
    music().stop();
    screen->slider_BG->set_value(0.7f);  // between values above zero: no restart
    EXPECT_FALSE(music().is_playing());
}

TEST_F(PauseScreenTest, BrightnessRowFollowsPostProcessingAndStoresTheExposure) {
    // Set before opening, because that is when the row is shown or hidden and the neighbours are
    // linked.
    PerformanceOptions::PostProcessing = false;
    open();
    eng::GameObject* row = screen->game_object().find("BrightnessLabelSlider");
    EXPECT_FALSE(row->active_self());
    // With the row hidden, the effect slider and the resume button must be each other's neighbours
    // in both directions, or moving the selection would lead to a hidden control.
    EXPECT_EQ(screen->slider_effect->select_on_down.get(), static_cast<eng::ui::Selectable*>(screen->button_resume.get()));
    EXPECT_EQ(screen->button_resume->select_on_up.get(), static_cast<eng::ui::Selectable*>(screen->slider_effect.get()));
    resume();

    PerformanceOptions::PostProcessing = true;
    open();
    ASSERT_TRUE(row->active_self());
    eng::ui::Slider* b = screen->slider_brightness.get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(screen->slider_effect->select_on_down.get(), static_cast<eng::ui::Selectable*>(b));
    EXPECT_EQ(screen->button_resume->select_on_up.get(), static_cast<eng::ui::Selectable*>(b));
    eng::PostProcess* volume = screen->profile_volume.get();
    ASSERT_NE(volume, nullptr);
    // One slider step is 0.3 of exposure, so 2 gives 0.6. The value is stored at once, without
    // waiting for the screen to close.
    b->set_value(2);
    EXPECT_TRUE(volume->enabled());
    EXPECT_FLOAT_EQ(volume->exposure, 0.6f);
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("Brightness"), 0.6f);
    EXPECT_FLOAT_EQ(GameOptions::Instance()->brightness, 0.6f);
    b->set_value(0);  // zero switches the adjustment off
    EXPECT_FALSE(volume->enabled());
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("Brightness"), 0.0f);
    resume();

    // A stored value comes back as the nearest whole step.
    for (auto [stored, step] : {std::pair{0.6f, 2.0f}, std::pair{0.7f, 2.0f}, std::pair{-0.3f, -1.0f}}) {
        SaveSystem::SetFloat("Brightness", stored);
        open();
        EXPECT_FLOAT_EQ(b->value(), step) << stored;
        resume();
    }
}

TEST_F(PauseScreenTest, MapAndOptionButtonsSwapTheViews) {
    open();
    MapController* map = screen->map_window->get_component<MapController>();
    ASSERT_NE(map, nullptr);
    screen->onMapSelected();
    EXPECT_TRUE(screen->map_window->active_self());
    // The selection lands on the button that leads to the other view: "Option" while the map is
    // shown, "Map" once it is hidden.
    EXPECT_EQ(selected(), screen->game_object().find("Option"));
    ASSERT_FALSE(map->listicons.empty());
    EXPECT_EQ(map->listicons.back()->name(), "player_icon");
    screen->onOptionSelected();
    EXPECT_FALSE(screen->map_window->active_self());
    // Hiding the map drops its icons; showing it again draws new ones.
    EXPECT_TRUE(map->listicons.empty());
    EXPECT_EQ(selected(), screen->game_object().find("Map"));
    // Reopened with the map shown, the menu selects "Option".
    screen->onMapSelected();
    resume();
    open();
    EXPECT_EQ(selected(), screen->game_object().find("Option"));
}

TEST_F(PauseScreenTest, QuitEndsTheRunAsADeathAndTheGameStaysPaused) {
    int deaths = 0;
    // The handler pauses the game during the death itself. Closing the menu must not undo that
    // pause, which the last check confirms after 40 frames.
    death_token = PlayerLogic::hero_died.subscribe([&deaths](PlayerLogic&) {
        ++deaths;
        GameLogic::Pause();
    });
    open();
    screen->OnToTitle();
    // Quitting hides the screen and raises the death within the call, before any frame is stepped.
    EXPECT_FALSE(screen->game_object().active_self());
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(LevelSettings::Instance->gameover);
    frames(40);
    EXPECT_TRUE(GameLogic::run.Paused);
}

TEST_F(PauseScreenTest, TheHudsToggleOpensItAndRefusesOnceTheVictoryHasBegun) {
    GUIPauseControl::TogglePauseMenu();
    frames(40);
    EXPECT_TRUE(screen->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
    // The same call closes the menu again, now that its slide has ended.
    GUIPauseControl::TogglePauseMenu();
    frames(40);
    EXPECT_FALSE(screen->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);

    // From here on both ways in must refuse, and neither may leave the game paused without a menu.
    GameLogic::run.victory_begun = true;
    GUIPauseControl::TogglePauseMenu();
    GUIPauseControl::PauseFromExternalEvent();
    frames(40);
    EXPECT_FALSE(screen->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);
}

TEST_F(PauseScreenTest, ResumeDuringTheSlideIsIgnored) {
    GameLogic::Pause();
    screen->Show(0);
    // Three frames only, unlike open(), so the slide is still under way when the resume comes.
    frames(3);
    ASSERT_TRUE(screen->animator()->Transitioning());
    screen->OnResume();
    // Time enough for the slide to end: the early request is dropped, not kept for later, so the
    // menu stays open and the game paused.
    frames(40);
    EXPECT_TRUE(screen->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
}

}  // namespace
}  // namespace vexlo
