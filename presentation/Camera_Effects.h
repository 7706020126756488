#pragma once
// The level camera's screen-wide effects: the flash, the sideways shake, the
// layered colour tones (tint of the screen and of the level's global light), the
// post-processing switch, the weather (CameraWeather) and the entry point of the
// boss-arrival cinematic. Drawn by children of the camera found by name: "xFlash",
// "xTint", "xWeatherGenerator" and "xRainSplashGenerator".
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/ScreenTint.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "presentation/CameraWeather.h"
#include "presentation/SoundEffect.h"
#include "presentation/Tone.h"

namespace vexlo {

class BossBulletTimeEffect;

class Camera_Effects : public eng::ComponentOf<Camera_Effects> {
public:
    static constexpr const char* TypeName = "Camera_Effects";
    static void describe(eng::Fields<Camera_Effects>& f);

    enum class TintTarget : int { Inside = 0, Outside = 1 };

    static inline eng::Ref<Camera_Effects> Instance;

    // Set in the scene.
    eng::Ref<BossBulletTimeEffect> bullettime_instance;
    float weather_power_editor = 0.0f;
    WeatherType weather_type_editor = WeatherType::none;
    eng::AudioClip RainSoftAudioClip, RainHardAudioClip;
    SoundEffect ThunderStorm1, ThunderStorm2;

    // Tone layers: the weather's, the outside one and the basic one compose the
    // screen tint; the inside layer is kept but composes nothing.
    Tone outside_tone, weather_tone, basic_tone, inside_tone;
    eng::Tween outside_tone_tween, inside_tone_tween, basic_tone_tween, weather_tone_tween;
    bool tone_changing = false;
    // The global light's colour as the level set it; unset without a global light.
    std::optional<eng::Color> defaultScenarioLightColor;
    eng::Ref<eng::ScreenTint> tone_sprite;       // "xTint"
    eng::Ref<eng::SpriteRenderer> flash_sprite;  // "xFlash"

    CameraWeather weather{*this};
    // The pickup screen effects still on screen; each frame re-centres them.
    std::vector<eng::Ref<eng::GameObject>> effects_collectable;

    bool IsInitialized() const { return _initialized; }

    // A full-screen flash of the colour fading to clear over duration seconds.
    void start_flash(eng::Color colour, float duration);
    void start_flash_for_damage() { start_flash({255, 0, 0, 128}, 0.13333334f); }
    // A sideways shake: a triangle wave of amplitude power / 16 and half-period
    // power / (speed * 4), for duration seconds of game time.
    void start_shake(float power, float speed, float duration);
    void moderateShake() { start_shake(5.0f, 5.0f, 5.0f); }

    // Moves one tone layer to target over duration seconds of game time.
    void start_tone_change(const Tone& target, float duration, TintTarget target_type);
    // Moves layer to target, the tween held in slot; duration 0 or less: at once.
    void tone_tween(Tone& layer, const Tone& target, float duration, eng::Tween& slot);

    // A pickup's screen effect: a copy of the template at the camera, kept there for
    // the template's own on-screen time when it carries an Effect, else for time seconds.
    eng::GameObject* effectCollectable(const eng::GameObject& effect, float time);

    // Starts the boss-arrival cinematic for a boss that came into view.
    void ShowBossBulletTime(eng::GameObject* boss);

    // Weather.
    void SetupCameraEffectsForLevel() { weather.SetupForLevel(); }
    void ChangeWeather(WeatherType type, float power, float duration) { weather.ChangeWeather(type, power, duration); }
    // Brings the rain ambience in line with the music and the pause.
    void resume_weather() {
        ++weather_refreshes;
        weather.weather_refresh_rain_effect();
    }
    int weather_refreshes = 0;

    // Change hooks of the PostProcessing and ToneChangeEnabled quality flags.
    void RefreshPostprocessingEnabled();
    void RefreshToneEnabled();

    void clear();
    void clear_tone();
    void clear_flash();
    void clear_outside_tone() { clear_layer(outside_tone, outside_tone_tween); }
    void clear_weather_tone() { clear_layer(weather_tone, weather_tone_tween); }
    void clear_inside_tone() { clear_layer(inside_tone, inside_tone_tween); }

    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override { weather.fixed_step(); }
    void on_destroy() override;

private:
    void clear_layer(Tone& layer, eng::Tween& slot);
    void follow_collect_effects();
    void compose_tone();
    bool _initialized = false;
};

}  // namespace vexlo
