#pragma once
// A pooled particle burst ("ParticleCannon"): aimed, scaled and played from its
// template's settings; where its particles die it leaves dirt decals
// ("ParticleDirt"), at most num_particles of them per play (-1: one a frame).
#include <deque>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/particles/ParticleSystem.h"

namespace vexlo {

class ParticleBehaviour : public eng::ComponentOf<ParticleBehaviour> {
public:
    static constexpr const char* TypeName = "ParticleBehaviour";
    static void describe(eng::Fields<ParticleBehaviour>& f) {
        f.add("randomAngle", &ParticleBehaviour::randomAngle)
            .add("spritePrefab", &ParticleBehaviour::spritePrefab)
            .add("num_particles", &ParticleBehaviour::num_particles);
    }

    static constexpr int MaxParticlesRead = 255;
    static constexpr int MaxBursts = 32;

    float randomAngle = 0.0f;  // degrees of spread around a particle's direction
    std::vector<eng::Ref<eng::GameObject>> spritePrefab;
    int num_particles = -1;
    int counter_particles = 0;
    std::deque<int> selected_sprites;

    eng::ParticleSystem* system();
    void SetAngle(float angle);
    void SetIntensity(float intensity);
    void Play();
    static void CopyBehaviourSettings(const ParticleBehaviour& source, ParticleBehaviour& target);
    static void CopyParticleSystemSettings(const eng::ParticleSystem& source, eng::ParticleSystem& target);
    // Takes a burst for the template from "ParticleCannon" at position, sets it up
    // from the template, aims it (degrees), scales it and plays it.
    static ParticleBehaviour* Spawn(const eng::GameObject& burst_template, eng::Vec2 position, float angle,
                                    float intensity = 1.0f);

    // The keyed queues a burst template uses: the bursts and one registration of the
    // dirt decals per decal template. Withdraw undoes one Prepare.
    static void PreparePools(const void* owner, const eng::GameObject* template_object);
    static void WithdrawPools(const void* owner, const eng::GameObject* template_object);

    // Leaves the decals of particles about to die (the frame's late hook).
    void LeaveDecals();
    void late_update() override { LeaveDecals(); }
    void on_destroy() override;

private:
    bool budget_used() const { return num_particles != -1 && counter_particles >= num_particles; }
    void SetUpDecal(eng::GameObject* decal);

    eng::Ref<eng::ParticleSystem> _particleSystem;
    eng::CallId release_call_ = 0;
    static inline std::vector<eng::Particle> particles;  // read buffer, allocated once
};

}  // namespace vexlo
