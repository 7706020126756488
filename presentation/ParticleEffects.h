#pragma once
// The level's particle bursts for the moments of play: hits, deaths, pickups,
// level-ups, shots and the victory. Each moment names a burst template; the
// bursts come from the "ParticleCannon" pool. Callers use the class-level calls,
// which do nothing outside a level or for a moment without a template.
#include "engine/core/GameObject.h"
#include "engine/core/Event.h"
#include "engine/core/Registry.h"

namespace vexlo {


class ParticleEffects : public eng::ComponentOf<ParticleEffects> {
public:
    static constexpr const char* TypeName = "ParticleEffects";
    static void describe(eng::Fields<ParticleEffects>& f) {
        f.add("hitParticles", &ParticleEffects::hitParticles)
            .add("deathParticles", &ParticleEffects::deathParticles)
            .add("pickupParticles", &ParticleEffects::pickupParticles)
            .add("levelUpParticles", &ParticleEffects::levelUpParticles)
            .add("shotParticles", &ParticleEffects::shotParticles)
            .add("victoryParticles", &ParticleEffects::victoryParticles);
    }

    eng::Ref<eng::GameObject> hitParticles, deathParticles, pickupParticles, levelUpParticles, shotParticles,
        victoryParticles;

    static inline eng::Ref<ParticleEffects> Instance;

    // angle: the direction of the hit or the shot, degrees.
    static void AtHit(eng::Vec2 position, float angle);
    static void AtDeath(eng::Vec2 position);
    static void AtPickup(eng::Vec2 position);
    static void AtLevelUp(eng::Vec2 position);
    static void AtShot(eng::Vec2 position, float angle);
    static void AtVictory(eng::Vec2 position);

    void awake() override;
    void start() override;
    void on_destroy() override;

private:
    // Level-ups burst at the hero of the level.
    void follow_hero();
    eng::Ref<eng::GameObject> hero_;
    eng::Event<eng::Vec2>::Token levelled_token_ = 0;
    template <class F>
    void for_each_template(F&& fn);
    static void burst(eng::Ref<eng::GameObject> ParticleEffects::*which, eng::Vec2 position, float angle);
    bool prepared_ = false;
};

}  // namespace vexlo
