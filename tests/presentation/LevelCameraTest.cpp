// The level camera's tones and weather: tone layers and their composition, weather
// changes, the day clock and the simulation, the ambience and splashes, lightning,
// and the weather's own step clock.
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "actors/PlayerLogic.h"
#include "control/LevelSettings.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "foundations/GM.h"
#include "presentation/Camera_Effects.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/WeatherPgenBehaviour.h"
#include "presentation/cameraFollow.h"

namespace vexlo {
namespace {

class LevelCameraTest : public testing::SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        GM::init(7);
        PerformanceOptions::WeatherEnabled = true;
        PerformanceOptions::ToneChangeEnabled = true;
        PerformanceOptions::LightingEnabled = true;  // the level keeps its global light
        GameLogic::process.DefaultGamePlayFixedDeltaTime = 0.02f;
        GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
        GameLogic::run.secondi_passati = 0;
        soft = testing::test_tone("t_rain_soft", 1.0f);
        hard = testing::test_tone("t_rain_hard", 1.0f);
    }
    void TearDown() override {
        PerformanceOptions::WeatherEnabled = false;
        PerformanceOptions::ToneChangeEnabled = false;
        PerformanceOptions::LightingEnabled = false;
        SoundFixture::TearDown();
    }
    // The hero, the level and its camera with the effects' children; the camera
    // starts after the level unless camera_first, as when the level comes in later.
    void make_level(const std::function<void(LevelSettings&)>& configure = {}, bool camera_first = false) {
        auto* hero = eng::GameObject::create("Hero");
        hero->add_component<PlayerLogic>();
        GameLogic::run.Player = hero;
        auto* cam = eng::GameObject::create("Main Camera");
        cam->set_active(false);
        auto* camera = cam->add_component<eng::Camera>();
        eng::GameObject::create("CameraBounds", cam);
        auto* flash = eng::GameObject::create("xFlash", cam);
        flash->add_component<eng::SpriteRenderer>();
        eng::GameObject::create("xTint", cam)->add_component<eng::ScreenTint>();
        pgen = eng::GameObject::create("xWeatherGenerator", cam)->add_component<WeatherPgenBehaviour>();
        splash = eng::GameObject::create("xRainSplashGenerator", cam)->add_component<eng::ParticleSystem>();
        cam->add_component<cameraFollow>()->target = hero;
        fx = cam->add_component<Camera_Effects>();
        fx->RainSoftAudioClip = soft;
        fx->RainHardAudioClip = hard;
        auto* lgo = eng::GameObject::create("Level");
        lgo->set_active(false);
        level = lgo->add_component<LevelSettings>();
        level->camera = camera;
        level->weather.weather_start_hour = 8;
        if (configure) configure(*level);
        if (camera_first) {
            cam->set_active(true);
            frame(0.0f);
            ASSERT_TRUE(fx->IsInitialized());
            ASSERT_FALSE(level->IsInitialized());
        }
        lgo->set_active(true);
        cam->set_active(true);
        frame(0.0f);
        ASSERT_TRUE(fx->IsInitialized());
    }
    // One fixed step of the game controller's rounds, then the camera's fixed hook.
    void fixed_step() {
        ++GameLogic::run.frame_index;
        GameLogic::run.slow_second_update_index = GameLogic::run.frame_index % 50;
        GameLogic::run.slow_second_update_round = static_cast<FixedUpdateRounds>(GameLogic::run.slow_second_update_index);
        if (GameLogic::run.slow_second_update_index == 0) ++GameLogic::run.secondi_passati;
        fx->fixed_update();
    }
    eng::AudioSource* ambience(const eng::AudioClip& clip) {
        auto it = manager->BGSSources.find(clip.name());
        return it == manager->BGSSources.end() ? nullptr : it->second.get();
    }
    CameraWeather& w() { return fx->weather; }

    eng::AudioClip soft, hard;
    Camera_Effects* fx = nullptr;
    LevelSettings* level = nullptr;
    WeatherPgenBehaviour* pgen = nullptr;
    eng::ParticleSystem* splash = nullptr;
};

TEST_F(LevelCameraTest, ToneChangesApplyAtOnceOrRestartFromWhereTheLayerIs) {
    make_level();
    using T = Camera_Effects::TintTarget;
    fx->start_tone_change(Tone(30, 0, 0), 0.0f, T::Outside);
    EXPECT_EQ(fx->outside_tone, Tone(30, 0, 0));
    EXPECT_TRUE(fx->tone_changing);
    EXPECT_FALSE(fx->outside_tone_tween.active());

    fx->start_tone_change(Tone(0, 100, 0), 1.0f, static_cast<T>(7));  // any other target: the basic layer
    frame(0.5f);
    EXPECT_NEAR(fx->basic_tone.green, 50.0f, 0.01f);
    fx->start_tone_change(Tone(0, 0, 0), 1.0f, static_cast<T>(7));  // from 50, the first one killed
    frame(0.5f);
    EXPECT_NEAR(fx->basic_tone.green, 25.0f, 0.01f);
    frame(0.6f);
    EXPECT_EQ(fx->basic_tone, Tone());
    EXPECT_FALSE(fx->basic_tone_tween.active());
}

TEST_F(LevelCameraTest, CompositionTintsTheScreenAndTheGlobalLightWhileTheHeroLives) {
    auto* light = eng::GameObject::create("Global Light")->add_component<eng::Light2D>();
    light->light_type = eng::LightType::Global;
    light->color = {0.8f, 0.8f, 0.8f, 1};
    make_level([light](LevelSettings& l) { l.globalLight = light; });
    eng::ScreenTint* tint = fx->tone_sprite.get();
    ASSERT_NE(tint, nullptr);
    EXPECT_FALSE(tint->game_object().active_self());

    fx->start_tone_change(Tone(0, 0, 0, 255), 0.0f, Camera_Effects::TintTarget::Outside);
    frame(0.02f);
    EXPECT_FALSE(tint->game_object().active_self());  // gray alone never shows
    fx->start_tone_change(Tone(2, 0, 0), 0.0f, Camera_Effects::TintTarget::Outside);
    frame(0.02f);
    EXPECT_FALSE(tint->game_object().active_self());  // 2/255 is below the 0.01 length

    fx->ChangeWeather(WeatherType::storm, 4.0f, 0.0f);  // -32 on each channel
    fx->start_tone_change(Tone(51, 0, 0), 0.0f, Camera_Effects::TintTarget::Outside);
    frame(0.02f);
    EXPECT_TRUE(tint->game_object().active_self());
    const float s = -32.0f / 255.0f;
    EXPECT_NEAR(tint->additive.r, 0.2f + s, 1e-5f);
    EXPECT_NEAR(tint->additive.g, s, 1e-5f);
    EXPECT_NEAR(light->color.r, 0.8f + 0.2f + s, 1e-5f);
    EXPECT_NEAR(light->color.b, 0.8f + s, 1e-5f);
    EXPECT_FALSE(fx->tone_changing);  // nothing running: it rests

    // With the hero dead only the basic tone shows and the light keeps its colour.
    GameLogic::run.Player->get_component<PlayerLogic>()->dead = true;
    fx->start_tone_change(Tone(0, 0, 102), 0.0f, static_cast<Camera_Effects::TintTarget>(2));
    frame(0.02f);
    EXPECT_NEAR(tint->additive.r, 0.0f, 1e-6f);
    EXPECT_NEAR(tint->additive.b, 0.4f, 1e-6f);
    EXPECT_NEAR(light->color.r, 0.8f + 0.2f + s, 1e-5f);
}

TEST_F(LevelCameraTest, SwitchingTonesOffFinishesARunningWeatherToneAndHidesTheTint) {
    make_level();
    fx->ChangeWeather(WeatherType::rain, 4.0f, 10.0f);
    frame(2.0f);
    frame(0.02f);  // the composition reads the tone the tweens left in the last frame
    EXPECT_TRUE(fx->tone_sprite->game_object().active_self());
    EXPECT_NE(fx->weather_tone, CameraWeather::ToneOf(WeatherType::rain));
    PerformanceOptions::ToneChangeEnabled = false;
    fx->RefreshToneEnabled();
    EXPECT_EQ(fx->weather_tone, CameraWeather::ToneOf(WeatherType::rain));
    EXPECT_FALSE(fx->weather_tone_tween.active());
    EXPECT_FALSE(fx->tone_sprite->game_object().active_self());
    EXPECT_FALSE(fx->tone_changing);
    fx->start_tone_change(Tone(9, 9, 9), 5.0f, Camera_Effects::TintTarget::Inside);  // off: at once
    EXPECT_EQ(fx->inside_tone, Tone(9, 9, 9));
    PerformanceOptions::ToneChangeEnabled = true;
    fx->RefreshToneEnabled();
    EXPECT_TRUE(fx->tone_changing);
    frame(0.02f);
    EXPECT_TRUE(fx->tone_sprite->game_object().active_self());
}

TEST_F(LevelCameraTest, LevelStartsItsDefaultWeatherOverOneSecond) {
    make_level([](LevelSettings& l) {
        l.weather.default_type = 1;
        l.weather.default_power = 6.0f;
        l.weather.dinamic_simulation = true;
    });
    EXPECT_EQ(w().weather_type, WeatherType::rain);
    EXPECT_FLOAT_EQ(w().weather_power_target, 6.0f);
    EXPECT_FALSE(w().weather_simulation);  // a starting weather other than none
    EXPECT_TRUE(splash->game_object().active_self());
    frame(0.5f);
    EXPECT_NEAR(w().weather_power, 3.0f, 0.01f);
    EXPECT_EQ(pgen->sprite_max(), 30);
    frame(0.6f);
    EXPECT_FLOAT_EQ(w().weather_power, 6.0f);
    EXPECT_EQ(pgen->sprites.size(), 60u);
    EXPECT_EQ(fx->weather_tone, CameraWeather::ToneOf(WeatherType::rain));
}

// A camera already running when the level starts takes the level's weather from the
// level's start.
TEST_F(LevelCameraTest, ACameraStartedBeforeTheLevelTakesItsDefaultWeatherWhenTheLevelStarts) {
    make_level(
        [](LevelSettings& l) {
            l.weather.default_type = 1;
            l.weather.default_power = 6.0f;
        },
        true);
    EXPECT_EQ(w().weather_type, WeatherType::rain);
    EXPECT_FLOAT_EQ(w().weather_power_target, 6.0f);
    frame(1.1f);
    EXPECT_FLOAT_EQ(w().weather_power, 6.0f);
}

TEST_F(LevelCameraTest, ChangesKeepTheWholePowerAndFallToNoneAtZero) {
    make_level();
    fx->ChangeWeather(WeatherType::rain, 3.7f, 0.0f);
    EXPECT_FLOAT_EQ(w().weather_power, 3.7f);  // no duration: at once
    EXPECT_EQ(fx->weather_tone, CameraWeather::ToneOf(WeatherType::rain));
    fx->ChangeWeather(WeatherType::rain, 3.2f, 0.0f);  // same whole power: nothing
    EXPECT_FLOAT_EQ(w().weather_power_target, 3.7f);
    fx->ChangeWeather(WeatherType::rain, 4.1f, 0.0f);
    EXPECT_FLOAT_EQ(w().weather_power_target, 4.1f);

    fx->ChangeWeather(WeatherType::rain, 0.0f, 5.0f);
    frame(2.5f);
    EXPECT_NEAR(w().weather_power, 2.05f, 0.01f);
    EXPECT_EQ(w().weather_type, WeatherType::rain);
    frame(2.6f);
    EXPECT_EQ(w().weather_type, WeatherType::none);
    EXPECT_FALSE(splash->game_object().active_self());
    EXPECT_TRUE(pgen->sprites.empty());

    PerformanceOptions::WeatherEnabled = false;  // requests stop
    fx->ChangeWeather(WeatherType::snow, 5.0f, 0.0f);
    EXPECT_EQ(w().weather_type, WeatherType::none);
}

TEST_F(LevelCameraTest, AnInstantChangeEndsATimedOneStillRunning) {
    make_level();
    fx->ChangeWeather(WeatherType::rain, 8.0f, 3.0f);
    frame(1.0f);
    ASSERT_EQ(pgen->type, WeatherType::rain);
    fx->ChangeWeather(WeatherType::fog, 5.0f, 0.0f);
    for (int i = 0; i < 4; ++i) frame(1.0f);
    EXPECT_EQ(w().weather_type, WeatherType::fog);
    EXPECT_FLOAT_EQ(w().weather_power, 5.0f);
    EXPECT_EQ(pgen->type, WeatherType::fog);  // the rain's fade no longer reaches the renderer
    EXPECT_FLOAT_EQ(pgen->_power, 5.0f);
    EXPECT_FALSE(splash->game_object().active_self());
}

TEST_F(LevelCameraTest, RainAmbienceFollowsPowerTypeMuteAndPause) {
    make_level();
    struct Case {
        WeatherType type;
        float power;
        const eng::AudioClip* clip;
        float volume;
    } cases[] = {{WeatherType::rain, 0.5f, &soft, 0.71f}, {WeatherType::rain, 8.0f, &soft, 1.0f},
                 {WeatherType::rain, 12.0f, &soft, 1.0f}, {WeatherType::storm, 4.0f, &hard, 0.85f}};
    for (auto& c : cases) {
        fx->ChangeWeather(c.type, c.power, 0.0f);
        ASSERT_TRUE(w().has_bgs);
        EXPECT_EQ(w().weather_bgs.audioClip, *c.clip);
        EXPECT_FLOAT_EQ(w().weather_bgs.volume, c.volume) << c.power;
        ASSERT_NE(ambience(*c.clip), nullptr);
        EXPECT_TRUE(ambience(*c.clip)->is_playing());
        const float storm = c.type == WeatherType::storm ? 0.15f : 0.0f;
        EXPECT_FLOAT_EQ(splash->emission.rate_over_time, (c.power * 0.033f + 0.1f + storm) * 60.0f);
    }
    GameOptions::Instance()->mute = true;
    fx->ChangeWeather(WeatherType::storm, 6.0f, 0.0f);
    EXPECT_FALSE(w().has_bgs);
    EXPECT_EQ(ambience(hard), nullptr);
    EXPECT_TRUE(splash->game_object().active_self());  // the splashes stay
    GameOptions::Instance()->mute = false;
    GameLogic::run.Paused = true;
    fx->resume_weather();
    EXPECT_FALSE(w().has_bgs);
    GameLogic::run.Paused = false;
    fx->resume_weather();  // the music came back
    EXPECT_TRUE(ambience(hard)->is_playing());
}

// Rain, then fog while the rain fades, then rain again before the fade ends: the
// new rain plays on the same shared source, which the old fade must not silence.
TEST_F(LevelCameraTest, AStaleAmbienceFadeLeavesTheReturningRainPlaying) {
    make_level();
    fx->ChangeWeather(WeatherType::rain, 4.0f, 0.0f);
    fx->ChangeWeather(WeatherType::fog, 4.0f, 2.0f);
    frame(1.0f);
    fx->ChangeWeather(WeatherType::rain, 4.0f, 2.0f);
    frame(0.5f);
    frame(1.0f);
    frame(1.0f);
    eng::AudioSource* src = ambience(soft);
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->is_playing());
    EXPECT_GT(src->volume(), 0.5f);
}

TEST_F(LevelCameraTest, DayClockTemperatureWindAndMoisture) {
    make_level();
    GameLogic::run.secondi_passati = 90;
    frame(0.0f);
    EXPECT_FLOAT_EQ(w().time_of_day_slow, 9.5f);
    GameLogic::run.secondi_passati = 60 * 20;  // hour 28: the next morning
    frame(0.0f);
    EXPECT_FLOAT_EQ(w().time_of_day_slow, 4.0f);

    struct Hour {
        float t, temperature, wind;
    } hours[] = {{13, 5, 8.333333f}, {22, -2.5f, -6.666667f}, {4, -2.5f, -3.333333f}, {10, 2.5f, 6.666667f},
                 {17, 2.5f, 1.666667f}, {8, 0, 3.333333f}};
    for (auto& h : hours) {
        EXPECT_FLOAT_EQ(CameraWeather::calc_temperature_daytime(h.t), h.temperature) << h.t;
        EXPECT_NEAR(CameraWeather::calc_wind_daytime(h.t), h.wind, 1e-5f) << h.t;
    }
    EXPECT_FLOAT_EQ(CameraWeather::calc_moisture_temperature(0), 10.0f);
    EXPECT_FLOAT_EQ(CameraWeather::calc_moisture_temperature(50), -15.0f);
    EXPECT_NEAR(CameraWeather::calc_moisture_daytime(12), 25 * std::sin(3.14159265 * (12.0 / 168 - 0.5)), 1e-4);
}

// The simulation's choice at hour 8 (temperature 0 + reference), with the level's
// reference moisture set so that the moisture lands on a chosen value.
TEST_F(LevelCameraTest, SimulationChoosesByMoistureTemperatureAndWind) {
    make_level([](LevelSettings& l) { l.weather.dinamic_simulation = true; });
    const float t = 8.0f;
    struct Case {
        float temperature_ref, moisture, wind_ref;
        WeatherType type;
        float power;
    } cases[] = {
        {3, 99.5f, 0, WeatherType::cloudy, 0.333333f + 5.95f + 4},  // not above 100: clouds
        {3, 100.5f, 0, WeatherType::rain, 1},
        {3, 110.5f, 0, WeatherType::rain, 3},
        {-1, 110.5f, 0, WeatherType::snow, 3},
        {3, 110.5f, 20, WeatherType::storm, 3},
        {7, 90, 0, WeatherType::fog, 1 + 5 - 0.333333f + 2},
        {3, 30, 0, WeatherType::none, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.moisture + c.temperature_ref * 1000 + c.wind_ref * 100000);
        fx->weather.clear_weather();
        level->weather.reference_temperature = c.temperature_ref;
        level->weather.reference_wind_force = c.wind_ref;
        const float T = CameraWeather::calc_temperature_daytime(t) + c.temperature_ref;
        level->weather.reference_moisture =
            c.moisture - CameraWeather::calc_moisture_daytime(t) - CameraWeather::calc_moisture_temperature(T);
        w().weather_simulation = true;
        w().time_of_day_slow = t;
        w().weather_step();
        EXPECT_NEAR(w().moisture_level, c.moisture, 1e-3f);
        EXPECT_EQ(w().weather_type, c.type);
        EXPECT_NEAR(w().weather_power_target, c.power, 1e-3f);
        EXPECT_TRUE(w().weather_simulation);  // its own changes leave it on
    }
    fx->ChangeWeather(WeatherType::rain, 2.0f, 0.0f);  // a scripted change stops it
    EXPECT_FALSE(w().weather_simulation);
    fx->ChangeWeather(WeatherType::none, 0.0f, 0.0f);
    EXPECT_TRUE(w().weather_simulation);
}

// The weather step runs once per game second, on the fixed step of round 30:
// never from rendered frames, once however often that step is looked at, and not
// while the game is paused.
TEST_F(LevelCameraTest, WeatherStepsOncePerGameSecondOnItsFixedStep) {
    make_level();
    fx->ChangeWeather(WeatherType::storm, 5.0f, 0.0f);
    w().next_strike_seconds = 100.0f;
    for (int i = 0; i < 100; ++i) {
        fixed_step();
        fx->fixed_update();  // a second look at the same step
        frame(0.01f);        // rendered frames between the steps
        frame(0.01f);
    }
    EXPECT_FLOAT_EQ(w().next_strike_seconds, 100.0f - 2 * 0.02f);  // two game seconds, two steps
    for (int i = 0; i < 31; ++i) fixed_step();  // onto the next step of round 30
    EXPECT_FLOAT_EQ(w().next_strike_seconds, 100.0f - 3 * 0.02f);
    GameLogic::run.Paused = true;
    GameLogic::process.GamePlayFixedDeltaTime = 0.0f;
    const float before = w().next_strike_seconds;
    for (int i = 0; i < 60; ++i) {
        fx->fixed_update();  // paused: the step index stands still
        frame(0.0f);
    }
    EXPECT_FLOAT_EQ(w().next_strike_seconds, before);
}

TEST_F(LevelCameraTest, StormsStrikeLightningWithAFlashAndIndoorLevelsNever) {
    make_level();
    fx->ChangeWeather(WeatherType::storm, 5.0f, 0.0f);
    w().next_strike_seconds = 0.01f;
    w().weather_step();
    EXPECT_GT(fx->flash_sprite->color.a, 0.9f);  // struck
    EXPECT_GE(w().next_strike_seconds, 0.0f);
    EXPECT_LT(w().next_strike_seconds, 2.0f);

    fx->flash_sprite->color.a = 0.0f;
    w().outside = false;
    w().weather_simulation = true;
    w().next_strike_seconds = 0.01f;
    w().weather_step();
    EXPECT_EQ(fx->flash_sprite->color.a, 0.0f);
    EXPECT_FLOAT_EQ(w().next_strike_seconds, 0.01f);
    EXPECT_EQ(w().weather_type, WeatherType::storm);  // no simulation either
    fx->ChangeWeather(WeatherType::snow, 3.0f, 0.0f);  // scripted changes still apply
    EXPECT_EQ(w().weather_type, WeatherType::snow);
}

}  // namespace
}  // namespace vexlo
