/*
 * Holds the quality flags as static values that other code reads directly, with one hook per
 * option to apply a change. A hook updates the running level, raises RestartRequired, or is empty.
 * Setup replaces flags without calling the hooks or touching RestartRequired.
 */
#pragma once
// Process-wide quality flags, set from the chosen preset at every scene hand-over.
#include "foundations/GameOptions.h"

namespace vexlo {

class PerformanceOptions {
public:
    static inline bool DirtMorePersistent = false;
    static inline bool EnemyDeathParticles = false;
    static inline bool LightingEnabled = false;
    static inline bool ManyDrops = false;
    static inline bool ManyEnemies = false;
    static inline bool ParticlesOnDrops = false;
    static inline bool PlayerTrail = false;
    static inline bool ProjectileTrails = false;
    static inline bool PostProcessing = false;
    // Starts on, unlike the other options; within Setup only the Custom mode writes it.
    static inline bool ShowDamage = true;
    static inline bool ShowDestructableShaders = false;
    static inline bool ToneChangeEnabled = false;
    static inline bool WeatherEnabled = false;
    // Raised by the hooks for lighting, particles on drops and weather; none of the hooks lowers
    // it.
    static inline bool RestartRequired = false;

    static void Setup(GameOptions::PerformanceMode mode);

    // Change hooks: applied at once where they can be, else RestartRequired.
    static void DirtMorePersistentChanged();
    // Nothing to apply: ParticleEffects::AtDeath reads the flag at each death.
    static void EnemyDeathParticlesChanged() {}
    static void LightingEnabledChanged() { RestartRequired = true; }
    static void ManyDropsChanged();
    static void ManyEnemiesChanged();
    static void ParticlesOnDropsChanged() { RestartRequired = true; }
    static void PlayerTrailChanged();
    static void ProjectileTrailsChanged() {}
    static void PostProcessingChanged();
    static void ShowDamageChanged() {}
    static void ShowDestructableShadersChanged() {}
    static void ToneChangeEnabledChanged();
    static void WeatherEnabledChanged() { RestartRequired = true; }
};

}  // namespace vexlo
