#pragma once
// A fader: fades its sprite in, holds, fades it out and gives the object back to
// the "ParticleDirt" pool, dirt decal or not. Dirt decals' (isParticleDirt) lives
// shrink under load: once a game second the number of live faders moves the
// load phase one step, with hysteresis, and sets the dirt duration multiplier.
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

class FadeInOut : public eng::ComponentOf<FadeInOut> {
public:
    static constexpr const char* TypeName = "FadeInOut";
    static void describe(eng::Fields<FadeInOut>& f) {
        f.add("life", &FadeInOut::life)
            .add("fadeInDuration", &FadeInOut::fadeInDuration)
            .add("fadeOutDuration", &FadeInOut::fadeOutDuration)
            .add("isParticleDirt", &FadeInOut::isParticleDirt);
    }

    enum class Defcon { One = 0, Two = 1, Three = 2, Four = 3 };

    float life = 1.0f;
    float fadeInDuration = 0.0f;
    float fadeOutDuration = 0.5f;
    float life_c = 1.0f, fadeInDuration_c = 0.0f, fadeOutDuration_c = 0.5f;
    float startTime = 0.0f;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    bool isParticleDirt = false;

    static inline std::set<FadeInOut*, eng::ById> allfaders;
    static inline std::set<FadeInOut*, eng::ById> allfaderstoremove;
    static inline float dirt_duration_multiplier = 1.0f;
    static inline Defcon phase = Defcon::Four;
    static constexpr int base_defcon3_start = 500, base_defcon3_end = 250;
    static constexpr int base_defcon2_start = 1000, base_defcon2_end = 600;
    static constexpr int base_defcon1_start = 1500, base_defcon1_end = 1100;
    static inline int option_defcon3_start = base_defcon3_start, option_defcon3_end = base_defcon3_end;
    static inline int option_defcon2_start = base_defcon2_start, option_defcon2_end = base_defcon2_end;
    static inline int option_defcon1_start = base_defcon1_start, option_defcon1_end = base_defcon1_end;

    void Play();
    void UpdateSlow();
    void refresh_durations();
    void setOpacity(float alpha);

    // Steps every live fader, then drops the ones disabled meanwhile.
    static void UpdateAll();
    static void maintenance_static_update();
    // Scales the six thresholds by percent / 100 (truncated).
    static void SetThresholdsPercent(float percent);
    // Back to the values at program start (tests).
    static void ResetClassState();

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    static float now();
    void finish();
};

}  // namespace vexlo
