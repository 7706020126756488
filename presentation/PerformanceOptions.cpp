/*
 * Fills the process-wide quality flags from a preset or from saved settings, and carries single
 * changes into the running level. Setup only writes flags; the Changed hooks here read a flag
 * already set and pass its effect to LevelSettings, FadeInOut, the hero's view or Camera_Effects.
 * A caller therefore sets the flag first and calls its hook after. A hook whose target does not
 * exist does nothing.
 */
#include "presentation/PerformanceOptions.h"

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "presentation/HeroView.h"
#include "foundations/SaveSystem.h"
#include "presentation/Camera_Effects.h"
#include "presentation/FadeInOut.h"

namespace vexlo {

namespace {
// Flags in the order: dirt, death particles, lighting, many drops, many enemies,
// particles on drops, player trail, projectile trails, post-processing,
// destructable shaders, tone change, weather.
void set_flags(bool dirt, bool death, bool light, bool drops, bool enemies, bool pdrops, bool trail, bool ptrails,
               bool post, bool shaders, bool tone, bool weather) {
    using P = PerformanceOptions;
    // ShowDamage and RestartRequired are not among these twelve, so a preset leaves them as they
    // are.
    P::DirtMorePersistent = dirt;
    P::EnemyDeathParticles = death;
    P::LightingEnabled = light;
    P::ManyDrops = drops;
    P::ManyEnemies = enemies;
    P::ParticlesOnDrops = pdrops;
    P::PlayerTrail = trail;
    P::ProjectileTrails = ptrails;
    P::PostProcessing = post;
    P::ShowDestructableShaders = shaders;
    P::ToneChangeEnabled = tone;
    P::WeatherEnabled = weather;
}
}  // namespace

void PerformanceOptions::Setup(GameOptions::PerformanceMode mode) {
    using M = GameOptions::PerformanceMode;
    switch (mode) {
        // Automatic keeps whatever flags are already set.
        case M::Automatic: return;
        case M::Performance:
            // Of the twelve, only the player trail stays on.
            set_flags(false, false, false, false, false, false, true, false, false, false, false, false);
            return;
        case M::Standard:
            // Off here: particles on drops, post-processing, destructable shaders and tone change.
            set_flags(true, true, true, true, true, false, true, true, false, false, false, true);
            return;
        case M::Custom: {
            // The default is on for a key without a saved value.
            auto b = [](const char* key) { return SaveSystem::GetBoolean(key, true); };
            DirtMorePersistent = b("DirtMorePersistent");
            EnemyDeathParticles = b("EnemyDeathParticles");
            LightingEnabled = b("LightingEnabled");
            ManyDrops = b("ManyDrops");
            ManyEnemies = b("ManyEnemies");
            ParticlesOnDrops = b("ParticlesOnDrops");
            PlayerTrail = b("PlayerTrail");
            ProjectileTrails = b("ProjectileTrails");
            PostProcessing = b("PostProcessing");
            // Saved the other way round: HideDamage true gives ShowDamage false, and without the
            // key damage is shown.
            ShowDamage = !SaveSystem::GetBoolean("HideDamage", false);
            ShowDestructableShaders = b("ShowDestructableShaders");
            ToneChangeEnabled = b("ToneChangeEnabled");
            WeatherEnabled = b("WeatherEnabled");
            return;
        }
        case M::Quality:
        // An unknown mode value is treated as Quality, where only the destructable shaders are
        // off.
        default:
            set_flags(true, true, true, true, true, true, true, true, true, false, true, true);
            return;
    }
}

void PerformanceOptions::DirtMorePersistentChanged() {
    const LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    FadeInOut::SetThresholdsPercent(DirtMorePersistent ? level->particle_limits_percent_quality
                                                       : level->particle_limits_percent_performance);
}

void PerformanceOptions::ManyDropsChanged() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    // The underscored fields are the limits in force. The quality and performance values stay
    // untouched, so the option can be switched back and forth during a level.
    level->_max_exp_drops = ManyDrops ? level->max_exp_drops_quality : level->max_exp_drops_performance;
    level->_max_gold_drops = ManyDrops ? level->max_gold_drops_quality : level->max_gold_drops_performance;
}

void PerformanceOptions::ManyEnemiesChanged() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    level->_enemy_cap = ManyEnemies ? level->enemy_cap_quality : level->enemy_cap_performance;
}

void PerformanceOptions::PlayerTrailChanged() {
    eng::GameObject* hero = GameLogic::run.Player.get();
    if (HeroView* p = hero ? hero->get_component<HeroView>() : nullptr) p->view_refresh_trail();
}

void PerformanceOptions::PostProcessingChanged() {
    if (Camera_Effects* c = Camera_Effects::Instance.get()) c->RefreshPostprocessingEnabled();
}

void PerformanceOptions::ToneChangeEnabledChanged() {
    if (Camera_Effects* c = Camera_Effects::Instance.get()) c->RefreshToneEnabled();
}

}  // namespace vexlo
