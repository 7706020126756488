/*
 * Turns moments of play into pooled particle bursts. The static calls name a template field to
 * burst, which goes through Instance to ParticleBehaviour::Spawn, so callers need no pointer to
 * the component. awake claims Instance, start prepares the pools and subscribes to the hero's
 * level-ups, and on_destroy undoes both. The victory burst hangs on a subscription made once for
 * the process instead.
 */
#include "presentation/ParticleEffects.h"

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/VictoryEvents.h"
#include "engine/render/Camera.h"
#include "presentation/HeroView.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleBehaviour.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ParticleEffects);

namespace {
// The celebration burst, below the middle of the view.
const auto kVictory = VictoryEvents::Reached.subscribe([](VictoryEvents::Moment m) {
    // The subscription is not tied to a level; AtVictory does nothing while Instance is empty.
    if (m != VictoryEvents::Moment::Won) return;
    if (eng::Camera* camera = eng::Camera::main())
        ParticleEffects::AtVictory(camera->transform().position() + eng::Vec2{0.0f, -5.0f});
});
}  // namespace

// The first component wins. A later one stays idle, since start and follow_hero compare themselves
// with Instance.
void ParticleEffects::awake() {
    if (!Instance) Instance = this;
}

// Preparing and withdrawing both walk this list, so a new template field belongs here too; empty
// fields are skipped.
template <class F>
void ParticleEffects::for_each_template(F&& fn) {
    for (auto* t : {&hitParticles, &deathParticles, &pickupParticles, &levelUpParticles, &shotParticles,
                    &victoryParticles})
        if (eng::GameObject* go = t->get()) fn(*go);
}

void ParticleEffects::start() {
    follow_hero();
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (!pool || Instance.get() != this) return;
    for_each_template([&](eng::GameObject& t) { ParticleBehaviour::PreparePools(this, &t); });
    // Remembered so that on_destroy withdraws only what was prepared, one Withdraw for each
    // Prepare.
    prepared_ = true;
}

void ParticleEffects::follow_hero() {
    if (Instance.get() != this) return;
    eng::GameObject* hero_go = GameLogic::run.Player.get();
    // When the run has no player, the level's own hero object serves.
    if (!hero_go && LevelSettings::Instance) hero_go = LevelSettings::Instance->hero_object();
    HeroView* hero = hero_go ? hero_go->get_component<HeroView>() : nullptr;
    if (!hero) return;
    // Kept so that on_destroy unsubscribes from this same hero even if the run's player has
    // changed.
    hero_ = hero_go;
    levelled_token_ = hero->levelled_at.subscribe([](eng::Vec2 at) { AtLevelUp(at); });
}

void ParticleEffects::on_destroy() {
    if (eng::GameObject* go = hero_.get(); go && levelled_token_)
        if (HeroView* hero = go->get_component<HeroView>()) hero->levelled_at.unsubscribe(levelled_token_);
    levelled_token_ = 0;
    if (Instance.get() == this) Instance.reset();
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (!prepared_ || !pool) return;
    for_each_template([&](eng::GameObject& t) { ParticleBehaviour::WithdrawPools(this, &t); });
}

void ParticleEffects::burst(eng::Ref<eng::GameObject> ParticleEffects::*which, eng::Vec2 position, float angle) {
    ParticleEffects* fx = Instance.get();
    if (!fx) return;
    if (eng::GameObject* t = (fx->*which).get()) ParticleBehaviour::Spawn(*t, position, angle, 1.0f);
}

void ParticleEffects::AtHit(eng::Vec2 position, float angle) { burst(&ParticleEffects::hitParticles, position, angle); }

void ParticleEffects::AtDeath(eng::Vec2 position) {
    // Read at each death, so a change of the option counts from the next one.
    if (PerformanceOptions::EnemyDeathParticles) burst(&ParticleEffects::deathParticles, position, 90.0f);
}

void ParticleEffects::AtPickup(eng::Vec2 position) { burst(&ParticleEffects::pickupParticles, position, 90.0f); }

void ParticleEffects::AtLevelUp(eng::Vec2 position) { burst(&ParticleEffects::levelUpParticles, position, 90.0f); }

void ParticleEffects::AtShot(eng::Vec2 position, float angle) {
    burst(&ParticleEffects::shotParticles, position, angle);
}

void ParticleEffects::AtVictory(eng::Vec2 position) { burst(&ParticleEffects::victoryParticles, position, 90.0f); }

}  // namespace vexlo
