#pragma once
// The level camera's effects: weather, collection effects and the boss-arrival
// cinematic. The level reaches them through these calls; the effects themselves
// are drawn by the presentation layer.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

class Camera_Effects : public eng::ComponentOf<Camera_Effects> {
public:
    static constexpr const char* TypeName = "Camera_Effects";

    static inline eng::Ref<Camera_Effects> Instance;

    // Applies the level's weather defaults once the level has started.
    void SetupCameraEffectsForLevel() {}
    // Brings the weather (and its rain ambience) in line with the music and the pause.
    void resume_weather() { ++weather_refreshes; }
    int weather_refreshes = 0;
    // Starts the boss-arrival cinematic for a boss that came into view.
    void ShowBossBulletTime(eng::GameObject* boss);
    int boss_cinematics_started = 0;

    // A full-screen flash of the colour fading to clear over duration seconds.
    void start_flash(eng::Color colour, float duration);
    // A sideways shake: a triangle wave of amplitude power / 16 and half-period
    // power / (speed * 4), for duration seconds of game time.
    void start_shake(float power, float speed, float duration);
    void moderateShake() { start_shake(5.0f, 5.0f, 5.0f); }
    eng::Ref<eng::SpriteRenderer> flash_sprite;  // "xFlash"

    // Change hooks of the PostProcessing and ToneChangeEnabled quality flags.
    void RefreshPostprocessingEnabled();
    void RefreshToneEnabled();
    bool tone_changing = false;

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;
};

}  // namespace vexlo
