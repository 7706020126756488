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
    static inline bool ShowDamage = true;
    static inline bool ShowDestructableShaders = false;
    static inline bool ToneChangeEnabled = false;
    static inline bool WeatherEnabled = false;
    static inline bool RestartRequired = false;

    static void Setup(GameOptions::PerformanceMode mode);
};

}  // namespace vexlo
