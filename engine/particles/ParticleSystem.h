#pragma once
// A particle system: emits by rate and by bursts from a shape, moves its
// particles on the game's scaled clock (gravity, rotation, colour and size over
// life), keeps at most `main.max_particles`, and is drawn by the renderer as one
// quad per particle, batched by texture page with everything else.
#include <cstdint>
#include <vector>

#include "engine/particles/ParticleModules.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

class ParticleSystem : public ComponentOf<ParticleSystem, Renderer> {
public:
    static constexpr const char* TypeName = "ParticleSystem";
    static void describe(Fields<ParticleSystem>& f);

    ParticleMain main;
    ParticleEmission emission;
    ParticleShape shape;
    ColorOverLifetime color_over_lifetime;
    SizeOverLifetime size_over_lifetime;
    RotationOverLifetime rotation_over_lifetime;
    Sprite sprite;  // without one, nothing is drawn
    SpriteMaterial material = SpriteMaterial::Unlit;

    ParticleSystem() { kind_ = Kind::Particles; }

    void play();
    // Stops emitting; live particles run out their lives.
    void stop();
    // Removes every live particle and rewinds to time 0.
    void clear();
    // Emits n particles now (within the cap).
    void emit(int n);
    // Advances by dt seconds of the system's own time (already scaled).
    void simulate(float dt);

    bool is_playing() const { return playing_; }
    // Playing, or particles still alive.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    // Seconds since play (0 before the first play or after clear).
    float time() const { return time_; }
    float total_time() const { return total_time_; }
    int particle_count() const { return static_cast<int>(particles_.size()); }
    // Copies up to max live particles into out; returns how many.
    int get_particles(Particle* out, int max) const;
    const std::vector<Particle>& particles() const { return particles_; }
    void set_seed(uint32_t seed) { rng_ = seed ? seed : 1u; }

    // The world position of a particle position (local space: relative to the object).
    Vec2 to_world(Vec2 p) const;
    // A live particle's colour and size now.
    Color color_of(const Particle& p) const;
    float size_of(const Particle& p) const;

    Rect bounds() const override { return bounds_; }
    void update() override;
    void awake() override;

private:
    float random01();
    void spawn_one();
    void emit_due(float from, float to);
    void update_bounds();

    std::vector<Particle> particles_;
    std::vector<int> burst_cycles_done_;
    bool playing_ = false;
    float time_ = 0.0f;        // within the current cycle (after the start delay)
    float total_time_ = 0.0f;  // since play
    float rate_acc_ = 0.0f;
    uint32_t rng_ = 0x9E3779B9u;
    Rect bounds_;
};

}  // namespace eng
