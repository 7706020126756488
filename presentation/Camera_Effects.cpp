#include "presentation/Camera_Effects.h"

#include <cmath>

#include "engine/render/PostProcess.h"
#include "engine/tween/TweenManager.h"
#include "foundations/MathHelper.h"
#include "presentation/cameraFollow.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"
#include "presentation/PerformanceOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Camera_Effects);

void Camera_Effects::awake() {
    if (!Instance) Instance = this;
}

void Camera_Effects::start() {
    RefreshPostprocessingEnabled();
    if (eng::GameObject* f = game_object().find("xFlash")) {
        flash_sprite = f->get_component<eng::SpriteRenderer>();
        if (eng::SpriteRenderer* sr = flash_sprite.get()) sr->color = {1, 1, 1, 0};
        f->set_active(false);
    }
}

void Camera_Effects::update() {
    // The flash object shows while its colour is visible.
    if (eng::SpriteRenderer* sr = flash_sprite.get()) {
        eng::GameObject& f = sr->game_object();
        if (f.active_self() && sr->color.a <= 0.01f) f.set_active(false);
        else if (!f.active_self() && sr->color.a > 0.01f) f.set_active(true);
    }
}

void Camera_Effects::start_flash(eng::Color colour, float duration) {
    eng::SpriteRenderer* sr = flash_sprite.get();
    if (!sr) return;
    const eng::Color end{colour.r, colour.g, colour.b, 0.0f};
    sr->color = colour;
    if (!(duration > 0.0f)) {
        sr->color = end;  // no time to fade: over at once
        return;
    }
    eng::Ref<eng::SpriteRenderer> ref(sr);
    eng::TweenManager::get()
        .color(colour, end, duration,
               [ref](eng::Color c) {
                   if (auto* s = ref.get()) s->color = c;
               })
        .set_owner(game_object().id())
        .on_complete([ref, end] {
            if (auto* s = ref.get()) s->color = end;
        });
}

void Camera_Effects::start_shake(float power, float speed, float duration) {
    cameraFollow* follow = game_object().get_component<cameraFollow>();
    if (!follow) return;
    const float period = power / (speed * 4.0f);
    const float amplitude = power * 0.0625f;
    // A zero or unbounded period, or no duration, would divide by zero: the shake is over at once.
    if (!(period > 0.0f) || !std::isfinite(period) || !(duration > 0.0f)) {
        follow->shake = 0.0f;
        return;
    }
    eng::Ref<cameraFollow> ref(follow);
    eng::TweenManager::get()
        .value(0.0f, duration, duration,
               [ref, period, amplitude](float v) {
                   if (auto* f = ref.get()) f->shake = MathHelper::TriangleWave(v, period, amplitude);
               })
        .set_owner(game_object().id())
        .on_complete([ref] {
            if (auto* f = ref.get()) f->shake = 0.0f;
        });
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
    if (GameOptions::Instance()) GameOptions::Instance()->brightness = brightness;
    // A stored 0 switches the exposure adjustment off.
    volume->exposure = brightness;
}

void Camera_Effects::RefreshToneEnabled() { tone_changing = PerformanceOptions::ToneChangeEnabled; }

void Camera_Effects::ShowBossBulletTime(eng::GameObject* boss) {
    if (boss) ++boss_cinematics_started;
}

}  // namespace vexlo
