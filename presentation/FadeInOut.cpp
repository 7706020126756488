/*
 * Drives sprite fades on the level's step and shortens dirt decals while many faders are alive.
 * Enabling a fader puts it in the shared set and starts its clock; UpdateAll then turns its age
 * into an opacity until finish hands the object back. Separately, maintenance_static_update counts
 * the set, moves the shared phase and rescales the running dirt fades. Play reads the same
 * multiplier, so dirt fades that start later get the current durations.
 */
#include "presentation/FadeInOut.h"

#include <vector>

#include "engine/core/Engine.h"
#include "control/GameObjectPool.h"
#include "control/FixedUpdateRounds.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(FadeInOut);

namespace {
// The decal thresholds follow the level's percentage for the dirt flag.
const auto kDirt = PerformanceOptions::Changed.subscribe([](PerformanceOptions::Live flag) {
    if (flag != PerformanceOptions::Live::DirtMorePersistent) return;
    const LevelSettings* level = LevelSettings::Instance.get();
    // Without a level there are no percentages to read, so the thresholds stay as they are.
    if (!level) return;
    FadeInOut::SetThresholdsPercent(PerformanceOptions::DirtMorePersistent ? level->particle_limits_percent_quality
                                                                           : level->particle_limits_percent_performance);
});

// The faders' own rounds of the level's step.
const auto kStep = LevelSettings::Stepped.subscribe([] {
    if (GameLogic::run.slow_second_update_round == FixedUpdateRounds::CleanupFaders)
        FadeInOut::maintenance_static_update();
    if (GameLogic::run.slow12_update_round == FixedUpdate12Rounds::UpdateFaders) FadeInOut::UpdateAll();
});
}  // namespace

float FadeInOut::now() {
    eng::Engine* e = eng::Engine::current();
    return e ? static_cast<float>(e->time()) : 0.0f;
}

void FadeInOut::awake() { spriteRenderer = game_object().get_component<eng::SpriteRenderer>(); }

void FadeInOut::on_enable() {
    // Cancels a removal still pending from on_disable; otherwise the sweep at the end of UpdateAll
    // would drop a fader that was switched off and on again between two passes.
    allfaderstoremove.erase(this);
    allfaders.insert(this);
    Play();
}

void FadeInOut::on_disable() { allfaderstoremove.insert(this); }

void FadeInOut::on_destroy() {
    // Both sets hold raw pointers, so a destroyed fader must leave both at once.
    allfaders.erase(this);
    allfaderstoremove.erase(this);
}

void FadeInOut::Play() {
    startTime = now();
    const float m = isParticleDirt ? dirt_duration_multiplier : 1.0f;
    life_c = life * m;
    fadeInDuration_c = fadeInDuration * m;
    fadeOutDuration_c = fadeOutDuration * m;
    // Without a fade-in the sprite keeps the alpha it has, so a reused object needs its colour
    // restored before this call.
    if (fadeInDuration > 0.0f) setOpacity(0.0f);
}

void FadeInOut::setOpacity(float alpha) {
    if (eng::SpriteRenderer* sr = spriteRenderer.get()) sr->color.a = alpha;
}

void FadeInOut::UpdateSlow() {
    const float t = now() - startTime;
    if (t < fadeInDuration_c) {
        setOpacity(t / fadeInDuration_c);
        return;
    }
    // With a life of 1 and a fade-out of 0.5, age 0.75 gives (1 - 0.75) / 0.5 = 0.5, and age 1
    // gives 0, which ends the fade.
    if (t > life_c - fadeOutDuration_c) {
        // A zero fade-out (or zero life) ends at once rather than dividing by zero.
        const float o = fadeOutDuration_c > 0.0f ? (life_c - t) / fadeOutDuration_c : 0.0f;
        if (o <= 0.0f) {
            finish();
            return;
        }
        setOpacity(o);
    }
}

void FadeInOut::finish() {
    setOpacity(0.0f);
    eng::GameObject* go = &game_object();
    // Every faded object goes to the decal pool, dirt or not; without the pool it goes away.
    if (GameObjectPool* pool = GameObjectPool::SharedInstance())
        pool->ReleaseObjectToDynamicPool(GameObjectPool::ParticleDirtPoolKey, go);
    else
        eng::destroy(go);
}

void FadeInOut::refresh_durations() {
    const float m = dirt_duration_multiplier;
    const float t = now() - startTime;
    const float new_life = life * m;
    // Keeps the elapsed share of the life, so the opacity does not jump. At age 0.5 of 1, a new
    // life of 0.8 puts the start 0.4 ago, half way again. life_c must still hold the old life
    // here.
    if (life_c > 0.0f) startTime = now() - t / life_c * new_life;
    life_c = new_life;
    fadeInDuration_c = fadeInDuration * m;
    fadeOutDuration_c = fadeOutDuration * m;
}

void FadeInOut::UpdateAll() {
    // A copy: a fade's end may destroy its object, which leaves the set.
    std::vector<FadeInOut*> live(allfaders.begin(), allfaders.end());
    for (FadeInOut* f : live)
        if (allfaders.count(f)) f->UpdateSlow();
    for (FadeInOut* f : allfaderstoremove) allfaders.erase(f);
    allfaderstoremove.clear();
}

// Moves at most one phase per call. At the base thresholds 1600 faders take three calls from Four
// to One, and the phase then holds until fewer than 1100 remain. Other faders count too, but only
// dirt ones are rescaled.
void FadeInOut::maintenance_static_update() {
    const int n = static_cast<int>(allfaders.size());
    Defcon next = phase;
    switch (phase) {
    case Defcon::Four:
        if (n > option_defcon3_start) next = Defcon::Three;
        break;
    case Defcon::Three:
        if (n > option_defcon2_start) next = Defcon::Two;
        else if (n < option_defcon3_end) next = Defcon::Four;
        break;
    case Defcon::Two:
        if (n > option_defcon1_start) next = Defcon::One;
        else if (n < option_defcon2_end) next = Defcon::Three;
        break;
    case Defcon::One:
        if (n < option_defcon1_end) next = Defcon::Two;
        break;
    }
    if (next == phase) return;
    phase = next;
    static constexpr float multipliers[] = {0.25f, 0.5f, 0.8f, 1.0f};
    dirt_duration_multiplier = multipliers[static_cast<int>(phase)];
    for (FadeInOut* f : allfaders)
        if (f->isParticleDirt) f->refresh_durations();
}

void FadeInOut::SetThresholdsPercent(float percent) {
    const float x = percent / 100.0f;
    // Scales from the constant bases, so repeated calls do not compound: 33 percent turns 250 into
    // 82.
    auto scaled = [x](int base) { return static_cast<int>(static_cast<float>(base) * x); };
    option_defcon3_start = scaled(base_defcon3_start);
    option_defcon3_end = scaled(base_defcon3_end);
    option_defcon2_start = scaled(base_defcon2_start);
    option_defcon2_end = scaled(base_defcon2_end);
    option_defcon1_start = scaled(base_defcon1_start);
    option_defcon1_end = scaled(base_defcon1_end);
}

void FadeInOut::ResetClassState() {
    allfaders.clear();
    allfaderstoremove.clear();
    dirt_duration_multiplier = 1.0f;
    phase = Defcon::Four;
    SetThresholdsPercent(100.0f);
}

}  // namespace vexlo
