/*
 * Fires pooled particle bursts and turns their dying particles into decals. Spawn takes an object
 * from the shared burst pool, overwrites its settings from the template, aims and scales it, and
 * Play schedules its return. LeaveDecals picks a decal template for each particle about to expire
 * and records the choice in selected_sprites; SetUpDecal takes the choices out again once the
 * decal objects exist. Running spawn events keep both pools open through PreparePools and
 * WithdrawPools.
 */
#include "presentation/ParticleBehaviour.h"

#include <algorithm>
#include <cmath>

#include "control/GameLogic.h"
#include "control/GameObjectPool.h"
#include "control/Game_EnemySpawnEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/FadeInOut.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ParticleBehaviour);

namespace {
// A spawn event holds the pools of its enemies' death bursts while it runs.
const auto kSpawnEventPools = Game_EnemySpawnEvent::Running.subscribe([](const Game_EnemySpawnEvent& ev, bool on) {
    for (const eng::GameObject* t : ev.death_bursts()) {
        if (on) ParticleBehaviour::PreparePools(&ev, t);
        else ParticleBehaviour::WithdrawPools(&ev, t);
    }
});
}  // namespace

void ParticleBehaviour::PreparePools(const void* owner, const eng::GameObject* template_object) {
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    auto* pb = template_object ? template_object->get_component<ParticleBehaviour>() : nullptr;
    if (!pool || !pb) return;
    pool->CreateDynamicPool(owner, GameObjectPool::ParticleCannonPoolKey);
    // Registers once per decal template, so three templates need three withdrawals; spritePrefab
    // must not change size in between.
    for (size_t i = 0; i < pb->spritePrefab.size(); ++i) pool->CreateDynamicPool(owner, GameObjectPool::ParticleDirtPoolKey);
}

void ParticleBehaviour::WithdrawPools(const void* owner, const eng::GameObject* template_object) {
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    auto* pb = template_object ? template_object->get_component<ParticleBehaviour>() : nullptr;
    if (!pool || !pb) return;
    pool->MarkDynamicPoolNotNeeded(GameObjectPool::ParticleCannonPoolKey, owner);
    for (size_t i = 0; i < pb->spritePrefab.size(); ++i)
        pool->MarkDynamicPoolNotNeeded(GameObjectPool::ParticleDirtPoolKey, owner);
}

namespace {
constexpr float kRadToDeg = 57.29577951f;
}

eng::ParticleSystem* ParticleBehaviour::system() {
    if (!_particleSystem) _particleSystem = game_object().get_component<eng::ParticleSystem>();
    return _particleSystem.get();
}

void ParticleBehaviour::SetAngle(float angle) {
    // Centres the arc on the angle: for 90 degrees and an arc of 60 the rotation becomes 60, so
    // the arc spans 60 to 120. The arc must therefore be set before this call.
    if (eng::ParticleSystem* ps = system()) ps->shape.rotation = angle - ps->shape.arc / 2.0f;
}

void ParticleBehaviour::SetIntensity(float intensity) {
    eng::ParticleSystem* ps = system();
    if (!ps) return;
    ps->main.start_speed_multiplier = intensity;
    ps->emission.rate_over_time_multiplier = intensity;
    // Burst counts are scaled in place, so a second call would scale them again, unlike the two
    // multipliers above. At 0.5 a count of 5 becomes 2 and a count of 1 stays 1, while 0 stays 0.
    const size_t n = std::min<size_t>(ps->emission.bursts.size(), MaxBursts);
    for (size_t i = 0; i < n; ++i) {
        eng::ParticleBurst& b = ps->emission.bursts[i];
        if (b.max_count > 0) b.max_count = std::max(1, static_cast<int>(static_cast<float>(b.max_count) * intensity));
        if (b.min_count > 0) b.min_count = std::max(1, static_cast<int>(static_cast<float>(b.min_count) * intensity));
    }
}

void ParticleBehaviour::Play() {
    eng::ParticleSystem* ps = system();
    if (!ps) return;
    if (ps->total_time() > 0.0f) {
        ps->stop();
        ps->clear();
    }
    ps->play();
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    // A replay must drop the earlier timer, or it would release the object in the middle of the
    // new burst.
    if (release_call_) e->cancel_call(release_call_);
    eng::Ref<eng::GameObject> self(&game_object());
    release_call_ = e->invoke_after(
        ps->main.duration,
        [this, self] {
            // This write happens before self is tested, so it relies on on_destroy having
            // cancelled the call. Zero means that no release is pending.
            release_call_ = 0;
            GameObjectPool* pool = GameObjectPool::SharedInstance();
            if (eng::GameObject* go = self.get()) {
                if (pool) pool->ReleaseObjectToDynamicPool(GameObjectPool::ParticleCannonPoolKey, go);
                else eng::destroy(go);
            }
        },
        false, game_object().id());
}

void ParticleBehaviour::on_destroy() {
    if (release_call_)
        if (eng::Engine* e = eng::Engine::current()) e->cancel_call(release_call_);
    release_call_ = 0;
}

void ParticleBehaviour::CopyBehaviourSettings(const ParticleBehaviour& source, ParticleBehaviour& target) {
    target.spritePrefab = source.spritePrefab;
    target.randomAngle = source.randomAngle;
    target.num_particles = source.num_particles;
    // Replaces the used count with the template's, so a reused burst can leave decals again.
    target.counter_particles = source.counter_particles;
    target.selected_sprites.clear();
}

void ParticleBehaviour::CopyParticleSystemSettings(const eng::ParticleSystem& source, eng::ParticleSystem& target) {
    target.main = source.main;
    target.emission = source.emission;
    if (target.emission.bursts.size() > MaxBursts) target.emission.bursts.resize(MaxBursts);
    // The shape is copied field by field without its rotation, which SetAngle works out afterwards
    // from the arc copied here.
    target.shape.enabled = source.shape.enabled;
    target.shape.type = source.shape.type;
    target.shape.random_direction_amount = source.shape.random_direction_amount;
    // Every template shares one pool: a reused burst takes its template's arc, radius,
    // box and size curve too, or a directed hit could spray a death burst's full circle.
    target.shape.arc = source.shape.arc;
    target.shape.radius = source.shape.radius;
    target.shape.angle = source.shape.angle;
    target.shape.box = source.shape.box;
    target.size_over_lifetime = source.size_over_lifetime;
    target.rotation_over_lifetime = source.rotation_over_lifetime;
    target.color_over_lifetime = source.color_over_lifetime;
    target.sprite = source.sprite;
    target.material = source.material;
    target.order_in_layer = source.order_in_layer;
    target.sorting_layer = source.sorting_layer;
}

ParticleBehaviour* ParticleBehaviour::Spawn(const eng::GameObject& burst_template, eng::Vec2 position, float angle,
                                            float intensity) {
    const ParticleBehaviour* from = burst_template.get_component<ParticleBehaviour>();
    const eng::ParticleSystem* from_system = burst_template.get_component<eng::ParticleSystem>();
    if (!from || !from_system) {
        eng::log_warning("'" + burst_template.name() + "' is not a particle burst");
        return nullptr;
    }
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    eng::GameObject* go = pool ? pool->GetFromDynamicPool(GameObjectPool::ParticleCannonPoolKey, burst_template)
                               : eng::instantiate(burst_template);
    go->transform().set_position(position);
    auto* pb = go->get_component<ParticleBehaviour>();
    eng::ParticleSystem* ps = pb ? pb->system() : nullptr;
    if (!ps) return nullptr;
    // The object may have served another template, so everything is copied before SetAngle reads
    // the arc and SetIntensity scales the counts. Play comes last because it times the release by
    // the copied duration.
    CopyBehaviourSettings(*from, *pb);
    CopyParticleSystemSettings(*from_system, *ps);
    pb->SetAngle(angle);
    // At exactly 1 the call is skipped, which leaves the template's own speed and rate multipliers
    // in place.
    if (intensity != 1.0f) pb->SetIntensity(intensity);
    pb->Play();
    return pb;
}

void ParticleBehaviour::LeaveDecals() {
    if (GameLogic::run.Paused) return;
    // A burst without decal templates leaves no decals.
    if (spritePrefab.empty() || budget_used()) return;
    eng::ParticleSystem* ps = system();
    if (!ps || ps->particle_count() == 0) return;
    if (particles.size() < MaxParticlesRead) particles.resize(MaxParticlesRead);
    const int n = ps->get_particles(particles.data(), MaxParticlesRead);
    // Local-space particles are relative to the burst; world-space ones are not.
    const eng::Vec2 base = ps->main.simulation_space == eng::SimulationSpace::Local ? transform().position()
                                                                                    : eng::Vec2{};
    Random& rng = NetworkLogic::graphics_random;
    for (int i = 0; i < n; ++i) {
        if (budget_used()) return;
        const eng::Particle& p = particles[static_cast<size_t>(i)];
        // Particles with more than 0.02 of life left are passed over. For the rest the decal goes
        // where the particle will end: at x 3 with speed 10 and 0.01 left, that is 3.1 before the
        // base is added.
        if (p.remaining_lifetime > 0.02f) continue;
        ++counter_particles;
        const int index = Extensions::Range(rng, 0, static_cast<int32_t>(spritePrefab.size()));
        const float a = Extensions::Value(rng), b = Extensions::Value(rng);
        eng::GameObject* tmpl = spritePrefab[static_cast<size_t>(index)].get();
        const float tmpl_z = tmpl ? tmpl->transform().rotation() : 0.0f;
        // With a and b between 0 and 1, their mean turns the decal by up to half of randomAngle
        // either way. For randomAngle 40, draws of 0.25 and 0.75 add 0 and two draws of 1 add 20
        // to the flight direction, which is converted to degrees.
        const float angle = randomAngle * (a + b) / 2.0f - randomAngle / 2.0f +
                            std::atan2(p.velocity.y, p.velocity.x) * kRadToDeg + tmpl_z;
        const eng::Vec2 pos = p.position + base + p.velocity * p.remaining_lifetime;
        if (tmpl) {
            selected_sprites.push_back(index);
            // A deferred job may run after the burst is gone; the decal then just plays with the
            // settings its own fader has.
            eng::Ref<ParticleBehaviour> self(this);
            auto setup = [self](eng::GameObject* decal) {
                if (ParticleBehaviour* pb = self.get()) pb->SetUpDecal(decal);
                else if (FadeInOut* f = decal ? decal->get_component<FadeInOut>() : nullptr) f->Play();
            };
            if (GameLogic::Instance) {
                auto& job = GameLogic::QueueInstanceJob(tmpl, {pos.x, pos.y, 0}, {0, 0, angle}, {1, 1, 1}, nullptr,
                                                        GameObjectPool::ParticleDirtPoolKey);
                job.action = setup;
            } else {
                // Outside a level (no deferred jobs): made at once.
                GameObjectPool* pool = GameObjectPool::SharedInstance();
                eng::GameObject* go = pool ? pool->GetFromDynamicPool(GameObjectPool::ParticleDirtPoolKey, *tmpl)
                                           : eng::instantiate(*tmpl);
                // The object starts from the template's position, which acts as an offset to pos.
                // The angle already includes the template's rotation, so it is set outright.
                go->transform().set_position(go->transform().position() + pos);
                go->transform().set_rotation(angle);
                setup(go);
            }
        }
        if (counter_particles >= num_particles) return;
    }
}

void ParticleBehaviour::SetUpDecal(eng::GameObject* decal) {
    if (!decal) return;
    int index = 0;
    // Choices come out in the order they went in, so decals must be set up in the order they were
    // queued. With none left, the first template is used.
    if (!selected_sprites.empty()) {
        index = selected_sprites.front();
        selected_sprites.pop_front();
    }
    if (index < 0 || static_cast<size_t>(index) >= spritePrefab.size()) index = 0;
    FadeInOut* fader = decal->get_component<FadeInOut>();
    const eng::GameObject* tmpl = spritePrefab.empty() ? nullptr : spritePrefab[static_cast<size_t>(index)].get();
    if (tmpl) {
        auto* from = tmpl->get_component<eng::SpriteRenderer>();
        auto* to = decal->get_component<eng::SpriteRenderer>();
        if (from && to) {
            to->sprite = from->sprite;
            // Restores the alpha too, which FadeInOut::finish left at 0 on a reused decal.
            to->color = from->color;
            to->material = from->material;
        }
        const FadeInOut* tf = tmpl->get_component<FadeInOut>();
        if (tf && fader) {
            fader->life = tf->life;
            fader->fadeInDuration = tf->fadeInDuration;
            fader->fadeOutDuration = tf->fadeOutDuration;
            fader->isParticleDirt = tf->isParticleDirt;
        }
    }
    // Enabling a pooled decal already started its fade with the settings it had then; playing
    // again applies the ones copied above.
    if (fader) fader->Play();
}

}  // namespace vexlo
