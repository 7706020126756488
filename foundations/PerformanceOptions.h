#pragma once
// Process-wide quality flags, set from the chosen preset at every scene hand-over.
#include "engine/core/Event.h"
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
    static inline bool ShowDamage = true;
    static inline bool ShowDestructableShaders = false;
    static inline bool ToneChangeEnabled = false;
    static inline bool WeatherEnabled = false;
    static inline bool RestartRequired = false;

    static void Setup(GameOptions::PerformanceMode mode);

    // The flags whose change the level, the camera or the hero takes at once.
    enum class Live { DirtMorePersistent, ManyDrops, ManyEnemies, PlayerTrail, PostProcessing, ToneChangeEnabled };
    // Raised by their change hooks; each is taken by the one that owns what it changes.
    static inline eng::Event<Live> Changed;

    // Change hooks: applied at once where they can be, else RestartRequired.
    static void DirtMorePersistentChanged() { Changed(Live::DirtMorePersistent); }
    static void EnemyDeathParticlesChanged() {}
    static void LightingEnabledChanged() { RestartRequired = true; }
    static void ManyDropsChanged() { Changed(Live::ManyDrops); }
    static void ManyEnemiesChanged() { Changed(Live::ManyEnemies); }
    static void ParticlesOnDropsChanged() { RestartRequired = true; }
    static void PlayerTrailChanged() { Changed(Live::PlayerTrail); }
    static void ProjectileTrailsChanged() {}
    static void PostProcessingChanged() { Changed(Live::PostProcessing); }
    static void ShowDamageChanged() {}
    static void ShowDestructableShadersChanged() {}
    static void ToneChangeEnabledChanged() { Changed(Live::ToneChangeEnabled); }
    static void WeatherEnabledChanged() { RestartRequired = true; }
};

}  // namespace vexlo
