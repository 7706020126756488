#include "presentation/Camera_Effects.h"

#include "engine/render/PostProcess.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"
#include "presentation/PerformanceOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Camera_Effects);

void Camera_Effects::awake() {
    if (!Instance) Instance = this;
}

void Camera_Effects::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void Camera_Effects::RefreshPostprocessingEnabled() {
    eng::PostProcess* volume = game_object().get_component_in_children<eng::PostProcess>(true);
    if (!volume) return;
    if (!PerformanceOptions::PostProcessing) {
        volume->game_object().set_active(false);
        return;
    }
    volume->game_object().set_active(true);
    const float brightness = SaveSystem::GetFloat("Brightness", 0.0f);
    if (GameOptions::Instance) GameOptions::Instance->brightness = brightness;
    // A stored 0 switches the exposure adjustment off.
    volume->exposure = brightness;
}

void Camera_Effects::RefreshToneEnabled() { tone_changing = PerformanceOptions::ToneChangeEnabled; }

void Camera_Effects::ShowBossBulletTime(eng::GameObject* boss) {
    if (boss) ++boss_cinematics_started;
}

}  // namespace vexlo
