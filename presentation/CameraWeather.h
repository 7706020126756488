#pragma once
// The weather of a level, run by the level camera's effects: a type and a power
// moved smoothly toward their target, the particles over the view, the weather
// tone, the rain ambience and splashes, lightning in storms and, in outdoor levels
// that allow it, a simulation on a day clock (one game minute is one hour) that
// picks the weather from temperature, moisture and wind.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "presentation/BGS.h"
#include "presentation/Tone.h"
#include "presentation/WeatherType.h"

namespace vexlo {

class Camera_Effects;
class WeatherPgenBehaviour;

class CameraWeather {
public:
    explicit CameraWeather(Camera_Effects& owner) : fx_(owner) {}

    float weather_power = 0.0f;
    WeatherType weather_type = WeatherType::none;
    float weather_power_target = 0.0f;
    eng::Tween bgs_fade_tween;
    eng::Tween weatherPowerTween;
    // The current ambience record; no clip means none.
    BGS weather_bgs;
    bool has_bgs = false;
    eng::Ref<WeatherPgenBehaviour> weather_pgen;
    eng::Ref<eng::GameObject> rainsplash_pgen;
    float time_of_day_slow = -1.0f;
    static constexpr float lightning_strike_frequency_seconds = 2.0f;
    bool weather_simulation = true;
    float temperature_level = 0.0f, moisture_level = 0.0f, wind_level = 0.0f;
    float next_strike_seconds = 1.0f;
    bool outside = true;

    static Tone ToneOf(WeatherType t);

    // A scripted change: switches the simulation on only for `none` in a level that
    // allows it. Nothing while the weather quality flag is off.
    void ChangeWeather(WeatherType type, float power, float duration);
    // The level's starting weather over one second, once both the level and the
    // camera are initialised.
    void SetupForLevel();
    // Splashes and ambience in line with the type, the power, the mute and the pause.
    void weather_refresh_rain_effect();
    void clear_weather();
    // Each rendered frame: the day clock.
    void frame();
    // Each fixed step: the weather step once per game second, on its round.
    void fixed_step();
    // One weather step (simulation and lightning); public for tests.
    void weather_step();

    static float calc_temperature_daytime(float t);
    static float calc_moisture_daytime(float t);
    static float calc_moisture_temperature(float T) { return Lerp(10.0f, -15.0f, T / 50.0f); }
    static float calc_wind_daytime(float t);

private:
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    void change(WeatherType type, float power, float duration, bool forced);
    void simulation_step();
    void lightning_strike();
    void set_renderer(WeatherType type, float power);
    void drop_bgs(float fade_seconds);

    Camera_Effects& fx_;
    // The fixed step the last weather step ran on: one step per fixed step, none
    // while paused.
    int last_step_frame_ = -1;
    std::string fading_clip_;
};

}  // namespace vexlo
