/*
 * Simulates a pool of particles on the CPU. Each frame, update() scales the frame time and passes
 * it to simulate(), which ages and moves the live particles, emits the ones now due, compares them
 * with the trigger area and refreshes the bounds, in that order. Stopping ends emission only; live
 * particles run on. Positions stay in the simulation space and are converted where world
 * coordinates are needed. The indices of trigger exits refer to the particle array and hold only
 * until the next step reorders it.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"

namespace eng {

VEXLO_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::describe(Fields<ParticleSystem>& f) {
    f.add("main", &ParticleSystem::main)
        .add("emission", &ParticleSystem::emission)
        .add("shape", &ParticleSystem::shape)
        .add("color_over_lifetime", &ParticleSystem::color_over_lifetime)
        .add("size_over_lifetime", &ParticleSystem::size_over_lifetime)
        .add("rotation_over_lifetime", &ParticleSystem::rotation_over_lifetime)
        .add("sprite", &ParticleSystem::sprite)
        .add("material", &ParticleSystem::material)
        .add("trigger", &ParticleSystem::trigger);
    describe_renderer(f);
}

void ParticleSystem::awake() {
    if (main.play_on_awake) play();
}

void ParticleSystem::play() {
    if (playing_) return;
    // A new run from time 0 (after its end or a stop); live particles run on.
    playing_ = true;
    time_ = 0.0f;
    total_time_ = 0.0f;
    rate_acc_ = 0.0f;
    burst_cycles_done_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::stop() { playing_ = false; }

// Leaves playing_ as it is, so a playing system begins its run again, start delay included.
void ParticleSystem::clear() {
    particles_.clear();
    time_ = 0.0f;
    total_time_ = 0.0f;
    rate_acc_ = 0.0f;
    burst_cycles_done_.assign(emission.bursts.size(), 0);
    trigger_exits_.clear();
    update_bounds();
}

float ParticleSystem::random01() {
    // xorshift32: cheap and deterministic per system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1. The
    // state must never be 0, as xorshift would then return 0 for good.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Works whether or not the system is playing, but still within max_particles.
void ParticleSystem::emit(int n) {
    for (int i = 0; i < n; ++i) spawn_one();
    update_bounds();
}

void ParticleSystem::spawn_one() {
    // A full pool drops the new particle instead of replacing an old one; a negative limit counts
    // as 0.
    if (static_cast<int>(particles_.size()) >= std::max(0, main.max_particles)) return;
    // The owner's rotation is applied at birth only. Turning the object later does not turn live
    // particles, even in local space.
    const float turn = shape.rotation + (owner() ? transform().rotation() : 0.0f);
    Vec2 pos{0, 0};
    float dir_deg = turn;
    if (shape.enabled) {
        switch (shape.type) {
        case ParticleShapeType::Circle: {
            dir_deg = turn + shape.arc * random01();
            // The square root spreads births evenly over the area: a quarter of the disc lies
            // within half the radius, and a draw of 0.25 gives 0.5.
            pos = Vec2{1, 0}.rotated(dir_deg) * (shape.radius * std::sqrt(random01()));
            break;
        }
        case ParticleShapeType::Cone: {
            float across = shape.radius * (2.0f * random01() - 1.0f);
            pos = Vec2{0, across}.rotated(turn);
            dir_deg = turn + shape.angle * (2.0f * random01() - 1.0f);
            break;
        }
        case ParticleShapeType::Box: {
            pos = Vec2{shape.box.x * (random01() - 0.5f), shape.box.y * (random01() - 0.5f)}.rotated(turn);
            break;
        }
        case ParticleShapeType::Edge: {
            pos = Vec2{shape.radius * (2.0f * random01() - 1.0f), 0}.rotated(turn);
            dir_deg = turn + 90.0f;
            break;
        }
        }
        if (shape.random_direction_amount > 0.0f) {
            float a = std::clamp(shape.random_direction_amount, 0.0f, 1.0f);
            // The amount scales a turn of up to 180 degrees either way, so 0.5 strays at most 90
            // degrees from the shape's direction.
            dir_deg += a * (360.0f * random01() - 180.0f);
        }
    }
    Particle p;
    p.position = pos;
    if (main.simulation_space == SimulationSpace::World && owner()) p.position = transform().position() + pos;
    float speed = main.start_speed.at(random01()) * main.start_speed_multiplier;
    p.velocity = Vec2{1, 0}.rotated(dir_deg) * speed;
    p.rotation = main.start_rotation.at(random01());
    p.angular_velocity = rotation_over_lifetime.enabled ? rotation_over_lifetime.angular_velocity.at(random01()) : 0.0f;
    p.start_size = main.start_size.at(random01());
    p.start_lifetime = std::max(0.0f, main.start_lifetime.at(random01()));
    p.remaining_lifetime = p.start_lifetime;
    p.start_color = main.start_color;
    // Records the state at birth, so a particle born inside can count as an exit in its first
    // step.
    if (Rect area; trigger_area(area)) p.in_trigger = area.contains(to_world(p.position));
    // A particle without a lifetime is dropped here, after its random numbers have been drawn.
    if (p.start_lifetime > 0.0f) particles_.push_back(p);
}

// Emits what falls due up to `to`, in seconds of the current cycle. The rate uses the length of
// the span, whereas bursts use `to` and their own counters.
void ParticleSystem::emit_due(float from, float to) {
    if (!emission.enabled) return;
    float rate = emission.rate_over_time * emission.rate_over_time_multiplier;
    if (rate > 0.0f) {
        // The fraction carries over between steps. At 10 per second and steps of 0.016 s, each
        // adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
        rate_acc_ += rate * (to - from);
        int n = static_cast<int>(rate_acc_);
        rate_acc_ -= static_cast<float>(n);
        for (int i = 0; i < n; ++i) spawn_one();
    }
    // Bursts added while playing get a counter starting at 0.
    burst_cycles_done_.resize(emission.bursts.size(), 0);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        int& done = burst_cycles_done_[i];
        // The minimum makes `at` advance, without which an endless burst with interval 0 would
        // never leave the loop below.
        const float interval = std::max(b.repeat_interval, 0.0001f);
        // Catches up on each repeat now due. Time 0.5, interval 0.2 and 3 cycles fire at 0.5, 0.7
        // and 0.9.
        while (b.cycle_count <= 0 || done < b.cycle_count) {
            float at = b.time + interval * static_cast<float>(done);
            if (at > to || at > main.duration) break;
            // Counted before the probability roll, so a failed roll uses up its repeat.
            ++done;
            if (b.probability < 1.0f && random01() >= b.probability) continue;
            int lo = std::min(b.min_count, b.max_count), hi = std::max(b.min_count, b.max_count);
            // The + 1 makes the upper count reachable: for 2 to 4, a draw of 0.9 gives 2 + 2 = 4.
            // The loop's limit guards against float rounding above it.
            int n = lo + static_cast<int>(random01() * static_cast<float>(hi - lo + 1));
            for (int k = 0; k < std::min(n, hi); ++k) spawn_one();
        }
    }
}

void ParticleSystem::simulate(float dt) {
    trigger_exits_.clear();
    if (dt <= 0.0f) {
        update_bounds();  // the object may have moved
        return;
    }
    const float g = kGravity * main.gravity_modifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remaining_lifetime -= dt;
        if (p.remaining_lifetime <= 0.0f) {
            // The last particle fills the gap and `i` stays put, so the moved one is still
            // processed this step. Removal is cheap but does not keep the order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so this step's gravity already affects the move.
        p.velocity.y -= g;
        p.position = p.position + p.velocity * dt;
        p.rotation += p.angular_velocity * dt;
        ++i;
    }
    // Emission follows the movement loop, so new particles are neither aged nor moved in their
    // birth step.
    if (playing_) {
        float before = total_time_;
        total_time_ += dt;
        // Only the part of the step past the start delay counts: with a delay of 0.5, going from
        // 0.4 to 0.6 gives 0.1.
        float active = total_time_ - std::max(before, main.start_delay);
        if (active > 0.0f) {
            float from = time_;
            time_ += active;
            emit_due(from, std::min(time_, main.duration));
            if (time_ >= main.duration) {
                if (main.loop && main.duration > 0.0f) {
                    // The step was emitted up to the cycle's end above; the rest belongs to the
                    // new cycle. With duration 1 and time 1.05, the second call covers 0 to 0.05
                    // with fresh burst counters.
                    time_ = std::fmod(time_, main.duration);
                    burst_cycles_done_.assign(emission.bursts.size(), 0);
                    emit_due(0.0f, time_);
                } else {
                    playing_ = false;
                }
            }
        }
    }
    // Runs before the bounds update, so particles moved by exit listeners are included in the
    // bounds.
    track_trigger();
    update_bounds();
}

// Returns false and leaves `area` untouched when no trigger is set.
bool ParticleSystem::trigger_area(Rect& area) const {
    const BoxCollider2D* box = trigger.get();
    if (!box) return false;
    area = box->world_rect();
    return true;
}

void ParticleSystem::track_trigger() {
    Rect area;
    if (!trigger_area(area)) return;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        const bool inside = area.contains(to_world(p.position));
        if (p.in_trigger && !inside) trigger_exits_.push_back(static_cast<int>(i));
        p.in_trigger = inside;
    }
    // Raised once per step, after the flags of the whole pool are current, so listeners can fetch
    // and write back the full set of exits.
    if (!trigger_exits_.empty()) trigger_exited(*this);
}

// Copies the particles in exit order, the order in which set_trigger_exits() pairs them up again.
int ParticleSystem::get_trigger_exits(std::vector<Particle>& out) const {
    out.clear();
    for (int i : trigger_exits_)
        if (i < static_cast<int>(particles_.size())) out.push_back(particles_[static_cast<size_t>(i)]);
    return static_cast<int>(out.size());
}

void ParticleSystem::set_trigger_exits(const std::vector<Particle>& in) {
    Rect area;
    const bool has_area = trigger_area(area);
    const size_t n = std::min(in.size(), trigger_exits_.size());
    for (size_t k = 0; k < n; ++k) {
        const auto i = static_cast<size_t>(trigger_exits_[k]);
        if (i >= particles_.size()) continue;
        Particle& p = particles_[i];
        // Overwrites the whole particle. One returned with a remaining lifetime of 0 is removed in
        // the next step.
        p = in[k];
        // Recomputed because the caller may have moved the particle; a stale flag could report a
        // false exit or miss a real one.
        p.in_trigger = has_area && area.contains(to_world(p.position));
    }
}

void ParticleSystem::update() {
    if (!is_alive()) return;
    Engine* e = Engine::current();
    if (!e) return;
    // A speed of 0 freezes the particles, yet simulate() still refreshes the bounds.
    simulate(e->delta_time() * main.simulation_speed);
}

Vec2 ParticleSystem::to_world(Vec2 p) const {
    if (main.simulation_space == SimulationSpace::World || !owner()) return p;
    // Local space follows the object's position only; rotation was already applied at birth.
    return transform().position() + p;
}

Vec2 ParticleSystem::from_world(Vec2 w) const {
    if (main.simulation_space == SimulationSpace::World || !owner()) return w;
    return w - transform().position();
}

Color ParticleSystem::color_of(const Particle& p) const {
    if (!color_over_lifetime.enabled || p.start_lifetime <= 0.0f) return p.start_color;
    // Turns remaining time into age from 0 to 1: with a lifetime of 2 and 0.5 left, the gradient
    // is read at 0.75.
    return p.start_color * color_over_lifetime.color.evaluate(1.0f - p.remaining_lifetime / p.start_lifetime);
}

float ParticleSystem::size_of(const Particle& p) const {
    if (!size_over_lifetime.enabled || p.start_lifetime <= 0.0f) return p.start_size;
    return p.start_size * size_over_lifetime.size.evaluate(1.0f - p.remaining_lifetime / p.start_lifetime);
}

// `out` must have room for the returned count, which is at most `max`.
int ParticleSystem::get_particles(Particle* out, int max) const {
    int n = std::min(max, static_cast<int>(particles_.size()));
    if (n <= 0) return 0;
    std::copy_n(particles_.begin(), n, out);
    return n;
}

void ParticleSystem::update_bounds() {
    Vec2 origin = owner() ? transform().position() : Vec2{};
    if (particles_.empty()) {
        // With no particles the bounds shrink to a point at the object.
        bounds_ = {origin.x, origin.y, 0, 0};
        return;
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f, big = 0.0f;
    for (const Particle& p : particles_) {
        Vec2 w = to_world(p.position);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
        big = std::max(big, p.start_size);
    }
    // Size curves rarely grow past twice the start size; a margin keeps edge particles in view.
    big *= size_over_lifetime.enabled ? 2.0f : 1.0f;
    // Pads each side by the largest size: particles from x = 1 to 3 with size 0.5 give a left edge
    // of 0.5 and a width of 3.
    bounds_ = {x0 - big, y0 - big, x1 - x0 + 2 * big, y1 - y0 + 2 * big};
}

}  // namespace eng
