/*
 * Runs the camera's flash, shake, tone, pickup and post-processing effects and drives the weather
 * held by the same component. Events reach it through subscriptions that look up the one
 * registered instance: level start, scripted weather changes, quality flags and the class-state
 * reset. Tone requests only move a layer's values, usually by a tween; the per-frame update then
 * adds the layers up and writes the screen tint and the global light while something is still
 * changing. Start has to find the child objects and clear them before it marks the component
 * initialised and asks for the level's weather.
 */
#include "presentation/Camera_Effects.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "control/ActionEffects.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "presentation/HeroView.h"
#include "engine/render/Light2D.h"
#include "engine/render/PostProcess.h"
#include "engine/core/Templates.h"
#include "engine/tween/TweenManager.h"
#include "foundations/Effect.h"
#include "foundations/NetworkLogic.h"
#include "foundations/GameOptions.h"
#include "foundations/MathHelper.h"
#include "foundations/SaveSystem.h"
#include "presentation/BossBulletTimeEffect.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/WeatherPgenBehaviour.h"
#include "presentation/cameraFollow.h"

namespace vexlo {

void Camera_Effects::describe(eng::Fields<Camera_Effects>& f) {
    f.add("bullettime_instance", &Camera_Effects::bullettime_instance)
        .add("weather_power_editor", &Camera_Effects::weather_power_editor)
        .custom(
            "weather_type_editor",
            [](Camera_Effects& c, const nlohmann::json& j) {
                // Anything but an integer becomes -1 and so fails the range check below. A value
                // of 6, 2.0 or "2" logs the warning and leaves the field as it was.
                const int v = j.is_number_integer() ? j.get<int>() : -1;
                if (v < 0 || v > 5) eng::log_warning("Camera_Effects: weather_type_editor must be 0..5; none kept");
                else c.weather_type_editor = static_cast<WeatherType>(v);
            },
            [](const Camera_Effects& c) { return nlohmann::json(static_cast<int>(c.weather_type_editor)); })
        .add("RainSoftAudioClip", &Camera_Effects::RainSoftAudioClip)
        .add("RainHardAudioClip", &Camera_Effects::RainHardAudioClip)
        .add("ThunderStorm1", &Camera_Effects::ThunderStorm1)
        .add("ThunderStorm2", &Camera_Effects::ThunderStorm2);
}

VEXLO_REGISTER_COMPONENT(Camera_Effects);

namespace {
// Awake takes the static reference only when it is empty, so a reset has to empty it before the
// next camera can register.
const auto kReset = GameLogic::ClassStateReset.subscribe([] { Camera_Effects::Instance = nullptr; });
// If the level starts before a camera is registered nothing is lost, because start() makes the
// same call later.
const auto kLevel = LevelSettings::Started.subscribe([](LevelSettings&) {
    if (Camera_Effects* fx = Camera_Effects::Instance.get()) fx->SetupCameraEffectsForLevel();
});
// Scripted weather changes.
const auto kWeather = ActionEffects::WeatherRequested.subscribe([](const eng::GameObject& by, int type, float power,
                                                                  float time) {
    // The integer is checked before the cast because it comes from script data. The upper bound is
    // the cloudy enumerator, so a type added with a higher value is refused until this check
    // changes.
    Camera_Effects* fx = Camera_Effects::Instance.get();
    if (!fx || type < 0 || type > static_cast<int>(WeatherType::cloudy))
        eng::log_warning("Scripted weather change on " + by.name() + ": no camera weather or no weather " +
                         std::to_string(type));
    else fx->ChangeWeather(static_cast<WeatherType>(type), power, time);
});
// Only these two flags need work at the moment they change; other flags pass through without
// effect.
const auto kPerformance = PerformanceOptions::Changed.subscribe([](PerformanceOptions::Live flag) {
    Camera_Effects* c = Camera_Effects::Instance.get();
    if (!c) return;
    if (flag == PerformanceOptions::Live::PostProcessing) c->RefreshPostprocessingEnabled();
    else if (flag == PerformanceOptions::Live::ToneChangeEnabled) c->RefreshToneEnabled();
});
}  // namespace

// The first camera to wake stays the registered one; a later one runs but receives no events
// through Instance.
void Camera_Effects::awake() {
    if (!Instance) Instance = this;
}

// The order matters: the weather learns whether the level is outdoors and gets its generators
// before it is set up, and clear() comes before the setup so that it can't wipe the starting
// weather.
void Camera_Effects::start() {
    RefreshPostprocessingEnabled();
    LevelSettings* level = LevelSettings::Instance.get();
    // Taken before a tone has touched the light. compose_tone() adds to this stored colour and not
    // to the current one, otherwise the tint would pile up frame after frame.
    if (eng::Light2D* light = level ? level->globalLight.get() : nullptr) defaultScenarioLightColor = light->color;
    if (level) weather.outside = level->outside;
    eng::GameObject& self = game_object();
    if (eng::GameObject* g = self.find("xWeatherGenerator")) weather.weather_pgen = g->get_component<WeatherPgenBehaviour>();
    if (eng::GameObject* g = self.find("xRainSplashGenerator")) {
        weather.rainsplash_pgen = g;
        g->set_active(false);
    }
    if (eng::GameObject* t = self.find("xTint")) tone_sprite = t->get_component<eng::ScreenTint>();
    if (eng::GameObject* f = self.find("xFlash")) flash_sprite = f->get_component<eng::SpriteRenderer>();
    clear();
    _initialized = true;
    SetupCameraEffectsForLevel();
}

// The tone is composed last, so a weather tone changed during weather.frame() shows in the same
// frame.
void Camera_Effects::update() {
    follow_collect_effects();
    // The flash object shows while its colour is visible.
    if (eng::SpriteRenderer* sr = flash_sprite.get()) {
        eng::GameObject& f = sr->game_object();
        // start_flash() and its tween write only the colour; this check turns the object on and
        // off. An alpha of 0.01 or less counts as invisible.
        if (f.active_self() && sr->color.a <= 0.01f) f.set_active(false);
        else if (!f.active_self() && sr->color.a > 0.01f) f.set_active(true);
    }
    weather.frame();
    if (PerformanceOptions::ToneChangeEnabled) compose_tone();
}

// A second camera being destroyed must not unregister the first.
void Camera_Effects::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

// ---- Flash and shake -------------------------------------------------------------

void Camera_Effects::start_flash(eng::Color colour, float duration) {
    eng::SpriteRenderer* sr = flash_sprite.get();
    if (!sr) return;
    const eng::Color end{colour.r, colour.g, colour.b, 0.0f};
    sr->color = colour;
    // Written as a negated comparison so that NaN also ends here, together with zero and negative
    // durations.
    if (!(duration > 0.0f)) {
        sr->color = end;  // no time to fade: over at once
        return;
    }
    // The tween holds a checked reference, because the renderer may be gone before the fade ends.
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

// The tween runs from 0 to duration over duration seconds, so its value is the elapsed time fed to
// the triangle wave. With power 5 and speed 5 the period argument is 5 / 20 = 0.25 and the
// amplitude 5 * 0.0625 = 0.3125. Completion sets the shake to 0, since the wave may end away from
// its centre.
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

// ---- Tones ----------------------------------------------------------------------

void Camera_Effects::start_tone_change(const Tone& target, float duration, TintTarget target_type) {
    Tone* layer = &basic_tone;
    eng::Tween* slot = &basic_tone_tween;
    if (target_type == TintTarget::Outside) layer = &outside_tone, slot = &outside_tone_tween;
    else if (target_type == TintTarget::Inside) layer = &inside_tone, slot = &inside_tone_tween;
    // With tones switched off the layer still takes its target at once, so switching them on again
    // shows the right state.
    if (!PerformanceOptions::ToneChangeEnabled) {
        *layer = target;
        return;
    }
    tone_tween(*layer, target, duration, *slot);
    // Needed even when the duration is zero and no tween runs: it makes the next update compose
    // the new value once.
    tone_changing = true;
}

// The old tween is killed first, or two tweens would write the same layer. The start is a copy of
// the layer as it stands, so a change made halfway through another continues from the current tone
// without a jump.
void Camera_Effects::tone_tween(Tone& layer, const Tone& target, float duration, eng::Tween& slot) {
    slot.kill();
    slot = {};
    const Tone start = layer, end = target;
    if (!(duration > 0.0f)) {
        layer = end;
        return;
    }
    // The layer is a member of this component, which owns the tween.
    Tone* l = &layer;
    // Completion empties the slot, so the owner of the slot no longer holds a finished tween.
    // Slots must therefore live as long as the component, like the layers.
    eng::Tween* s = &slot;
    slot = eng::TweenManager::get()
               .value(0.0f, 1.0f, duration, [l, start, end](float f) { l->LerpInPlace(start, end, f); })
               .set_owner(game_object().id())
               .on_complete([s] { *s = {}; });
}

// Sums the layers as fractions of 255. Without a living hero view only the basic tone counts and
// the global light is left alone. For example, an outside red of -51 with the other reds at 0
// gives a = -0.2, so a light whose level red is 1.0 becomes 0.8.
void Camera_Effects::compose_tone() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!tone_changing || !level) return;
    float a = basic_tone.red / 255.0f, b = basic_tone.green / 255.0f, c = basic_tone.blue / 255.0f;
    eng::GameObject* hero_go = level->hero_object();
    const HeroView* hero = hero_go ? hero_go->get_component<HeroView>() : nullptr;
    if (hero && hero->view_alive()) {
        a += (weather_tone.red + outside_tone.red) / 255.0f;
        b += (weather_tone.green + outside_tone.green) / 255.0f;
        c += (weather_tone.blue + outside_tone.blue) / 255.0f;
        eng::Light2D* light = level->globalLight.get();
        if (light && defaultScenarioLightColor) {
            const eng::Color& d = *defaultScenarioLightColor;
            light->color = {d.r + a, d.g + b, d.b + c, 1.0f};
        }
    }
    if (eng::ScreenTint* tint = tone_sprite.get()) {
        eng::GameObject& go = tint->game_object();
        // The tint object is hidden when the combined change is too small to see. A single channel
        // at 2 gives about 0.008 and hides it; at 3 it gives about 0.012 and shows it.
        const bool show = std::sqrt(a * a + b * b + c * c) >= 0.01f;
        if (go.active_self() != show) go.set_active(show);
        tint->additive = {a, b, c, 1.0f};
    }
    // Checked after composing, so a tween that ends before the next update still gets one more
    // pass with its final value. The inside tween is left out because its layer isn't part of the
    // sum.
    tone_changing = outside_tone_tween.active() || basic_tone_tween.active() || weather_tone_tween.active();
}

// Switching on only requests a composition, since the layers kept their values. Switching off ends
// the running tweens and hides the tint.
void Camera_Effects::RefreshToneEnabled() {
    if (PerformanceOptions::ToneChangeEnabled) {
        tone_changing = true;
        return;
    }
    for (eng::Tween* t : {&outside_tone_tween, &inside_tone_tween, &basic_tone_tween, &weather_tone_tween}) {
        // The handle is moved out and the slot emptied before the kill, so a callback run by the
        // kill finds the slot already free.
        eng::Tween running = *t;
        *t = {};
        running.kill(true);
    }
    if (eng::ScreenTint* tint = tone_sprite.get()) tint->game_object().set_active(false);
    tone_changing = false;
}

// The layer is reset after the kill, so a value written by the ending tween can't survive.
void Camera_Effects::clear_layer(Tone& layer, eng::Tween& slot) {
    eng::Tween running = slot;
    slot = {};
    running.kill(true);
    layer = Tone();
}

void Camera_Effects::clear() {
    clear_tone();
    clear_outside_tone();
    clear_weather_tone();
    clear_inside_tone();
    clear_flash();
    weather.clear_weather();
}

void Camera_Effects::clear_tone() {
    if (eng::ScreenTint* tint = tone_sprite.get()) {
        tint->additive = {0, 0, 0, 0};
        tint->game_object().set_active(false);
    }
}

void Camera_Effects::clear_flash() {
    if (eng::SpriteRenderer* sr = flash_sprite.get()) {
        sr->color = {1, 1, 1, 0};
        sr->game_object().set_active(false);
    }
}

// ---- Post-processing ---------------------------------------------------------------

void Camera_Effects::RefreshPostprocessingEnabled() {
    // An earlier call may have switched this object off, so the search has to reach inactive
    // children too.
    eng::PostProcess* volume = game_object().get_component_in_children<eng::PostProcess>(true);
    if (!volume) return;
    if (!PerformanceOptions::PostProcessing) {
        volume->game_object().set_active(false);
        return;
    }
    volume->game_object().set_active(true);
    // Without a saved value the brightness is 0. It is read only while post-processing is on, so
    // switching the flag on applies the latest saved value.
    const float brightness = SaveSystem::GetFloat("Brightness", 0.0f);
    if (GameOptions::Instance()) GameOptions::Instance()->brightness = brightness;
    // A stored 0 switches the exposure adjustment off.
    volume->exposure = brightness;
}

// ---- Pickup screen effects ----------------------------------------------------------

eng::GameObject* Camera_Effects::effectCollectable(const eng::GameObject& effect, float time) {
    eng::GameObject& follower = game_object();
    eng::GameObject* go = eng::instantiate(effect, follower.parent());
    if (!go) return nullptr;
    const eng::Vec2 at = follower.transform().position();
    go->transform().set_position(at);
    go->transform().set_local_z(0.0f);
    const Effect* e = effect.get_component<Effect>();
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(go), e ? e->timeOnScreen : time);
    effects_collectable.emplace_back(go);
    return go;
}

void Camera_Effects::follow_collect_effects() {
    const eng::Vec2 at = game_object().transform().position();
    for (size_t i = 0; i < effects_collectable.size();) {
        eng::GameObject* go = effects_collectable[i].get();
        if (!go || go->destroy_pending()) {
            // Erasing shifts the next entry into position i, so the index must not advance here.
            effects_collectable.erase(effects_collectable.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        go->transform().set_position(at);
        go->transform().set_local_z(0.0f);
        ++i;
    }
}

// ---- Boss cinematic ------------------------------------------------------------------

void Camera_Effects::ShowBossBulletTime(eng::GameObject* boss) {
    // Does nothing when the scene set no cinematic.
    if (BossBulletTimeEffect* b = bullettime_instance.get()) b->Show(boss);
}

}  // namespace vexlo
