/*
 * Turns the chosen performance mode into the process-wide flags that other code reads. Fixed
 * presets pass literal values to set_flags, while Custom reads its values from SaveSystem. Setup
 * assigns the flags directly, so it neither raises Changed nor touches RestartRequired; only the
 * change hooks do that.
 */
#include "foundations/PerformanceOptions.h"

#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {
// Flags in the order: dirt, death particles, lighting, many drops, many enemies,
// particles on drops, player trail, projectile trails, post-processing,
// destructable shaders, tone change, weather.
void set_flags(bool dirt, bool death, bool light, bool drops, bool enemies, bool pdrops, bool trail, bool ptrails,
               bool post, bool shaders, bool tone, bool weather) {
    using P = PerformanceOptions;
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
        // Leaves the flags as they stand, which before any other preset has run means their
        // initial values in the class.
        case M::Automatic: return;
        case M::Performance:
            set_flags(false, false, false, false, false, false, true, false, false, false, false, false);
            return;
        case M::Standard:
            set_flags(true, true, true, true, true, false, true, true, false, false, false, true);
            return;
        case M::Custom: {
            auto b = [](const char* key) { return SaveSystem::GetBoolean(key, true); };
            // The keys must follow the parameter order of set_flags. All twelve are bool, so a
            // swapped pair would still compile.
            set_flags(b("DirtMorePersistent"), b("EnemyDeathParticles"), b("LightingEnabled"), b("ManyDrops"),
                      b("ManyEnemies"), b("ParticlesOnDrops"), b("PlayerTrail"), b("ProjectileTrails"),
                      b("PostProcessing"), b("ShowDestructableShaders"), b("ToneChangeEnabled"), b("WeatherEnabled"));
            // The save holds the opposite meaning, hence the negation. This flag is outside
            // set_flags, so the other modes leave it unchanged.
            ShowDamage = !SaveSystem::GetBoolean("HideDamage", false);
            return;
        }
        case M::Quality:
        // A mode value outside the enum also gets the Quality flags.
        default:
            set_flags(true, true, true, true, true, true, true, true, true, false, true, true);
            return;
    }
}

}  // namespace vexlo
