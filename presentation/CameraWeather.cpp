/*
 * Controls the weather's type and power, with its screen tone, rain sound, splashes and lightning.
 * Requests and the simulation both end in change, which starts a tween that feeds the renderer and
 * the rain effect as the power moves. Each frame the hour of the day is worked out, and fixed_step
 * then lets the simulation derive a weather from it. The sound is a record shared between the
 * refresh, which plays it, and drop_bgs, which fades it away.
 */
#include "presentation/CameraWeather.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "control/FixedUpdateRounds.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "foundations/GM.h"
#include "foundations/GameOptions.h"
#include "presentation/Camera_Effects.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/WeatherPgenBehaviour.h"

namespace vexlo {

// Types without a case, such as cloudy, get the default tone.
Tone CameraWeather::ToneOf(WeatherType t) {
    switch (t) {
    case WeatherType::rain: return {-16, -16, -16, 32};
    case WeatherType::storm: return {-32, -32, -32, 64};
    case WeatherType::snow: return {6, 6, 6, 16};
    case WeatherType::fog: return {-8, -8, -8, 32};
    default: return {};
    }
}

void CameraWeather::ChangeWeather(WeatherType type, float power, float duration) {
    if (!PerformanceOptions::WeatherEnabled) return;
    LevelSettings* level = LevelSettings::Instance.get();
    // Choosing a weather switches the simulation off, so that its next step does not replace the
    // choice. Asking for none hands control back to it, if the level has one.
    weather_simulation = type == WeatherType::none && level && level->weather.dinamic_simulation;
    change(type, power, duration, false);
}

void CameraWeather::SetupForLevel() {
    LevelSettings* level = LevelSettings::Instance.get();
    // Does nothing until both the level and the camera effects are initialised.
    if (!level || !level->IsInitialized() || !fx_.IsInitialized()) return;
    const LevelSettings::Weather& w = level->weather;
    weather_simulation = w.dinamic_simulation;
    // A default type of 0 keeps the type and power already set on the camera effects.
    if (w.default_type != 0) {
        fx_.weather_type_editor = static_cast<WeatherType>(w.default_type);
        fx_.weather_power_editor = w.default_power;
    }
    ChangeWeather(fx_.weather_type_editor, fx_.weather_power_editor, 1.0f);
}

void CameraWeather::set_renderer(WeatherType type, float power) {
    if (WeatherPgenBehaviour* p = weather_pgen.get()) p->setPower(type, power);
}

void CameraWeather::drop_bgs(float fade_seconds) {
    if (!has_bgs) return;
    if (weather_bgs.audioClip) {
        // The record is emptied at once while the fade goes on with its own copy. The clip's name
        // is kept so that a refresh starting the same clip can cancel that fade.
        fading_clip_ = weather_bgs.AssetName();
        bgs_fade_tween = weather_bgs.FadeOut(fade_seconds);
    }
    weather_bgs = BGS();
    has_bgs = false;
}

void CameraWeather::change(WeatherType type, float power, float duration, bool forced) {
    // Powers are compared as whole numbers against the target: going from 3.2 to 3.9 is no change,
    // from 3.9 to 4.1 is. The simulation asks again on every step, and without this test it would
    // keep restarting its 60-second transition.
    if (!forced && type == weather_type && std::trunc(weather_power_target) == std::trunc(power)) return;
    // With weather switched off, the request is noted but nothing is shown or played.
    if (!PerformanceOptions::WeatherEnabled) {
        weather_power = power;
        weather_type = type;
        return;
    }
    // Rain and storm use different clips, so a new type drops the old sound. A power of 0 drops it
    // too, fading over the same time as the weather.
    if (type != weather_type || (power == 0.0f && weather_type != WeatherType::none)) drop_bgs(duration);
    // The type switches at once and only the power is gradual; the refresh below needs the new
    // type to pick its clip.
    weather_type = type;
    weather_power_target = type == WeatherType::none ? 0.0f : power;
    if (duration == 0.0f) {
        // A timed change still running would carry on telling the renderer its own type.
        weatherPowerTween.kill();
        weather_power = weather_power_target;
        set_renderer(type, power);
    }
    weather_refresh_rain_effect();
    if (PerformanceOptions::ToneChangeEnabled)
        fx_.tone_tween(fx_.weather_tone, ToneOf(type), duration, fx_.weather_tone_tween);
    if (duration > 0.0f) {
        // Two tweens would both write weather_power. The new one starts from the current power, so
        // an interrupted change does not jump.
        weatherPowerTween.kill();
        const float target = weather_power_target;
        eng::Ref<Camera_Effects> owner(&fx_);
        weatherPowerTween = eng::TweenManager::get()
                                .value(weather_power, target, duration,
                                       [owner, type](float v) {
                                           Camera_Effects* fx = owner.get();
                                           if (!fx) return;
                                           fx->weather.weather_power = v;
                                           fx->weather.set_renderer(type, v);
                                           fx->weather.weather_refresh_rain_effect();
                                       })
                                .set_owner(fx_.game_object().id());
        // Rain sent to power 0 is still rain while it fades; this turns it into none at the end,
        // which also hides the splashes.
        if (target == 0.0f)
            weatherPowerTween.on_complete([owner] {
                if (Camera_Effects* fx = owner.get()) fx->weather.change(WeatherType::none, 0.0f, 0.0f, false);
            });
    }
    fx_.tone_changing = true;
}

// Called on each step of the power tween as well, so the volume follows the power.
void CameraWeather::weather_refresh_rain_effect() {
    eng::GameObject* splash = rainsplash_pgen.get();
    const bool wet = weather_type == WeatherType::rain || weather_type == WeatherType::storm;
    if (!wet) {
        if (splash) splash->set_active(false);
        return;
    }
    if (splash) splash->set_active(true);
    const GameOptions* options = GameOptions::Instance();
    // While muted or paused the record is dropped, so the first refresh afterwards builds a new
    // one.
    if ((options && options->mute) || GameLogic::run.Paused) {
        if (has_bgs) weather_bgs.stop();
        weather_bgs = BGS();
        has_bgs = false;
    } else {
        // The volume starts at 70 percent and gains 3.75 per unit of power: power 4 gives 85, and
        // from 8 on it stays at 100.
        const float v = std::min(std::trunc(weather_power * 0.125f * 30.0f + 70.0f), 100.0f);
        if (has_bgs) {
            weather_bgs.volume = v / 100.0f;
        } else {
            weather_bgs = BGS();
            weather_bgs.audioClip = weather_type == WeatherType::rain ? fx_.RainSoftAudioClip : fx_.RainHardAudioClip;
            weather_bgs.volume = v / 100.0f;
            weather_bgs.pitch = 0.0f;
            weather_bgs.isInitialized = true;
            has_bgs = true;
            // A fade of the same clip still running would silence the shared source
            // this record plays on.
            if (weather_bgs.audioClip && fading_clip_ == weather_bgs.AssetName()) bgs_fade_tween.kill();
        }
        // Repeated for a record that is already playing, to hand the manager its new volume.
        weather_bgs.play();
    }
    // Uses the target power, so splashes take their final rate at once. At a target of 4, rain
    // gives 13.92 and storm 22.92.
    if (splash)
        if (auto* ps = splash->get_component<eng::ParticleSystem>())
            ps->emission.rate_over_time =
                (weather_power_target * 0.033f + 0.1f + (weather_type == WeatherType::storm ? 0.15f : 0.0f)) * 60.0f;
}

// Resets the values only; tweens, sound and renderer are not touched here.
void CameraWeather::clear_weather() {
    weather_power = 0.0f;
    weather_type = WeatherType::none;
    weather_power_target = 0.0f;
}

void CameraWeather::frame() {
    LevelSettings* level = LevelSettings::Instance.get();
    const int start_hour = level ? level->weather.weather_start_hour : 8;
    // One second of the run is one minute of weather time. Starting at hour 8, 600 seconds lead to
    // 18, and 1000 seconds wrap past midnight to about 0.67.
    time_of_day_slow = std::fmod(static_cast<float>(GameLogic::run.secondi_passati) / 60.0f + static_cast<float>(start_hour), 24.0f);
}

void CameraWeather::fixed_step() {
    if (!PerformanceOptions::WeatherEnabled) return;
    if (GameLogic::run.slow_second_update_round != FixedUpdateRounds::WeatherUpdate) return;
    // Several fixed steps can share one frame index; the weather advances once for it.
    if (GameLogic::run.frame_index == last_step_frame_) return;
    last_step_frame_ = GameLogic::run.frame_index;
    weather_step();
}

void CameraWeather::weather_step() {
    if (!outside) return;
    if (weather_simulation) simulation_step();
    if (weather_type == WeatherType::storm) {
        next_strike_seconds -= GameLogic::process.GamePlayFixedDeltaTime;
        if (next_strike_seconds <= 0.0f) {
            lightning_strike();
            const float r1 = GM::rand(), r2 = GM::rand();
            // Averaging two draws makes very short and very long gaps rarer than one draw would.
            next_strike_seconds = lightning_strike_frequency_seconds * (r1 + r2) * 0.5f;
        }
    }
}

void CameraWeather::lightning_strike() {
    // A draw of 0 gives the heavy strike, with a longer flash and a camera shake; other draws give
    // the light one.
    if (GM::rand(2, "lightning") != 0) {
        fx_.start_flash({1, 1, 1, 1}, 0.25f);
        fx_.ThunderStorm2.Play();
    } else {
        fx_.start_flash({1, 1, 1, 1}, 0.5f);
        fx_.start_shake(2.0f, 5.0f, 1.0f);
        fx_.ThunderStorm1.Play();
    }
}

// An offset between -5 and 5 degrees: it climbs to 0 at hour 8 and 5 at noon, holds until 14, then
// falls to 0 at 20. Hour 17 gives 2.5 and hour 22 gives -2.5. The test for 14 must precede the one
// for 12, or the afternoon would stay at 5.
float CameraWeather::calc_temperature_daytime(float t) {
    if (t > 20.0f) return Lerp(0.0f, -5.0f, (t - 20.0f) * 0.25f);
    if (t <= 8.0f) return Lerp(-5.0f, 0.0f, t * 0.125f);
    if (t > 14.0f) return Lerp(5.0f, 0.0f, (t - 14.0f) / 6.0f);
    if (t > 12.0f) return 5.0f;
    return Lerp(0.0f, 5.0f, (t - 8.0f) * 0.25f);
}

// Adds a slow wave of height 25 and a faster one of height 10. Hour 0 gives -35, hour 12 about
// -24.4.
float CameraWeather::calc_moisture_daytime(float t) {
    const double h = t;
    const double pi = std::numbers::pi;
    return static_cast<float>(25.0 * std::sin(pi * (h / 168.0 - 0.5)) + 10.0 * std::sin(pi * (h / 24.0 - 0.5)));
}

float CameraWeather::calc_wind_daytime(float t) {
    // Mirrors the afternoon onto the morning: -10 at midnight, 10 at noon, and 0 at both 6 and 18.
    const float u = t > 12.0f ? 24.0f - t : t;
    return Lerp(-10.0f, 10.0f, u / 12.0f);
}

// Tests the wettest case first, and the first that fits decides. The hour comes from the last call
// of frame.
void CameraWeather::simulation_step() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    const LevelSettings::Weather& w = level->weather;
    const float t = time_of_day_slow;
    const float T = calc_temperature_daytime(t) + w.reference_temperature;
    temperature_level = T;
    const float M = calc_moisture_daytime(t) + calc_moisture_temperature(T) + w.reference_moisture;
    moisture_level = M;
    const float W = calc_wind_daytime(t) + w.reference_wind_force;
    wind_level = W;
    if (M > 100.0f) {
        // A moisture of 112 gives trunc(2.4 + 1) = 3. Frost is tested before wind, so a freezing
        // gale brings snow and not a storm.
        const float p = std::trunc((M - 100.0f) / 5.0f + 1.0f);
        const WeatherType type = T <= 0.0f ? WeatherType::snow : W > 20.0f ? WeatherType::storm : WeatherType::rain;
        change(type, p, 60.0f, false);
        return;
    }
    // Has to come before the cloud test, which such moist air would also pass. Wind 0 and moisture
    // 90 give 1 + 5 - 0 + 2 = 8.
    if (W < 10.0f && T > 5.0f && T <= 10.0f && M > 80.0f) {
        const float p = (M - 80.0f) / 10.0f + 5.0f - W / 10.0f + 2.0f;
        if (p > 0.0f) {
            change(WeatherType::fog, p, 60.0f, false);
            return;
        }
    }
    if (M > 40.0f) {
        // Wind 10 and moisture 60 give 1 + 2 + 4 = 7. A strongly negative wind can bring this to 0
        // or less, and then the present weather stays.
        const float p = W / 10.0f + (M - 40.0f) / 10.0f + 4.0f;
        if (p > 0.0f) change(WeatherType::cloudy, p, 60.0f, false);
        return;
    }
    change(WeatherType::none, 0.0f, 60.0f, false);
}

}  // namespace vexlo
