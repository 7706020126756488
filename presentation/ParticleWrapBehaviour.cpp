/*
 * Sends particles that leave the trigger area back in on the far side: the exit event calls wrap,
 * which edits a copy of the exited particles and writes it back.
 */
#include "presentation/ParticleWrapBehaviour.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ParticleWrapBehaviour);

namespace {
// Slightly under 1 in size: with a half width of 5, an exit at 5.02 returns at -4.97.
constexpr float kMirror = -0.99f;
}

void ParticleWrapBehaviour::awake() {
    ps = game_object().get_component<eng::ParticleSystem>();
    if (eng::GameObject* parent = game_object().parent())
        collider = parent->get_component<eng::BoxCollider2D>();
    if (eng::ParticleSystem* system = ps.get())
        token_ = system->trigger_exited.subscribe([this](eng::ParticleSystem& s) { wrap(s); });
}

void ParticleWrapBehaviour::on_destroy() {
    // The handler captures this, so it must not outlive the component.
    if (eng::ParticleSystem* system = ps.get(); system && token_) system->trigger_exited.unsubscribe(token_);
    token_ = 0;
}

void ParticleWrapBehaviour::wrap(eng::ParticleSystem& system) {
    const eng::BoxCollider2D* box = collider.get();
    if (!box) return;
    if (system.get_trigger_exits(outside) == 0) return;
    // The centre is converted to the system's space, in which the particle positions are given.
    const eng::Vec2 c = system.from_world(box->world_rect().center());
    for (eng::Particle& p : outside) p.position = c + (p.position - c) * kMirror;
    system.set_trigger_exits(outside);
}

}  // namespace vexlo
