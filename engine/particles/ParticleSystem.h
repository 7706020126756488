#pragma once
// A particle system: emits by rate and by bursts from a shape, moves its
// particles on the game's scaled clock (gravity, rotation, colour and size over
// life), keeps at most `main.max_particles`, and is drawn by the renderer as one
// quad per particle, batched by texture page with everything else.
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/particles/ParticleModules.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace eng {

class BoxCollider2D;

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
    // Optional trigger area: live particles that leave this box (axis-aligned, in
    // the world) are reported through trigger_exited after the step that took them out.
    Ref<BoxCollider2D> trigger;

    // Handlers are not copied with the system: a copy starts with none.
    struct TriggerEvent : Event<ParticleSystem&> {
        TriggerEvent() = default;
        TriggerEvent(const TriggerEvent&) : Event() {}
        TriggerEvent& operator=(const TriggerEvent&) { return *this; }
    };
    TriggerEvent trigger_exited;

    ParticleSystem() { kind_ = Kind::Particles; }

    // Starts a run from time 0; does nothing while playing.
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

    // The particles that left the trigger area in the last step, copied into out
    // (positions in the simulation space); returns how many.
    int get_trigger_exits(std::vector<Particle>& out) const;
    // Writes back particles fetched by get_trigger_exits, in the same order; extra
    // entries are ignored. A particle written back inside the area counts as inside.
    void set_trigger_exits(const std::vector<Particle>& in);

    // The world position of a particle position (local space: relative to the object).
    Vec2 to_world(Vec2 p) const;
    // The inverse: a world position in the simulation space.
    Vec2 from_world(Vec2 w) const;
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
    bool trigger_area(Rect& area) const;
    void track_trigger();

    std::vector<Particle> particles_;
    std::vector<int> trigger_exits_;  // indices into particles_ after the last step
    std::vector<int> burst_cycles_done_;
    bool playing_ = false;
    float time_ = 0.0f;        // within the current cycle (after the start delay)
    float total_time_ = 0.0f;  // since play
    float rate_acc_ = 0.0f;
    uint32_t rng_ = 0x9E3779B9u;
    Rect bounds_;
};

}  // namespace eng
