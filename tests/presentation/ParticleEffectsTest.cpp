/*
 * Plays hit and death bursts in a real engine on a manual clock and checks what ends up in the
 * scene. The fixture registers two burst templates, hands them to the effects component, and runs
 * one frame so that the pool exists before a test asks for a burst. Tests then call the static
 * moment functions and look for active root objects that carry a ParticleBehaviour. The death flag
 * is static, so it is put back to false around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleBehaviour.h"
#include "presentation/ParticleEffects.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

class ParticleEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PerformanceOptions::EnemyDeathParticles = false;  // another test's preset may have left it on
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        pool = eng::GameObject::create("Pool")->add_component<GameObjectPool>();
        fx = eng::GameObject::create("ParticleEffects")->add_component<ParticleEffects>();
        fx->hitParticles = burst_template("Hit", 70.0f, 4);
        fx->deathParticles = burst_template("Death", 360.0f, 12);
        engine->step_frame(1.0f / 60.0f);  // start: the pools are prepared
    }
    void TearDown() override {
        PerformanceOptions::EnemyDeathParticles = false;
        engine.reset();
    }
    // The burst at time 0 has equal minimum and maximum and the continuous rate is zero, so a
    // played burst holds exactly `count` particles. The template registry takes ownership, and the
    // returned pointer refers to its object.
    eng::GameObject* burst_template(const char* name, float arc, int count) {
        auto t = std::make_unique<eng::GameObject>(name);
        auto* ps = t->add_component<eng::ParticleSystem>();
        ps->main.play_on_awake = false;
        ps->main.duration = 0.5f;
        ps->emission.rate_over_time = 0.0f;
        ps->emission.bursts = {{0.0f, count, count, 1, 0.01f, 1.0f}};
        ps->shape.arc = arc;
        t->add_component<ParticleBehaviour>();
        return &engine->templates().add(name, std::move(t));
    }
    std::vector<ParticleBehaviour*> live_bursts() {
        std::vector<ParticleBehaviour*> out;
        // A burst back in the pool is inactive, so only those in use are counted.
        for (auto& r : engine->scenes().active_scene().roots())
            if (auto* pb = r->get_component<ParticleBehaviour>(); pb && r->active_self()) out.push_back(pb);
        return out;
    }
    std::unique_ptr<eng::Engine> engine;
    GameObjectPool* pool = nullptr;
    ParticleEffects* fx = nullptr;
};

TEST_F(ParticleEffectsTest, MomentsPlayTheirTemplatesFromOneSharedPool) {
    EXPECT_TRUE(pool->HasPool(GameObjectPool::ParticleCannonPoolKey));
    ParticleEffects::AtHit({2, 3}, 0.0f);
    auto bursts = live_bursts();
    ASSERT_EQ(bursts.size(), 1u);
    eng::ParticleSystem* ps = bursts[0]->system();
    EXPECT_FLOAT_EQ(ps->shape.rotation, -35.0f);  // the arc of 70 centred on the hit
    EXPECT_EQ(bursts[0]->game_object().transform().position(), (eng::Vec2{2, 3}));
    engine->step_frame(1.0f / 60.0f);
    EXPECT_EQ(ps->particle_count(), 4);
    // 40 frames are about 0.67 s, longer than the 0.5 s duration.
    for (int i = 0; i < 40; ++i) engine->step_frame(1.0f / 60.0f);  // back in the pool
    EXPECT_TRUE(live_bursts().empty());

    // Death bursts only with the quality flag; the pooled object takes the death settings.
    ParticleEffects::AtDeath({0, 0});
    EXPECT_TRUE(live_bursts().empty());
    PerformanceOptions::EnemyDeathParticles = true;
    ParticleEffects::AtDeath({0, 0});
    bursts = live_bursts();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(&bursts[0]->game_object(), &ps->game_object());  // reused
    EXPECT_FLOAT_EQ(ps->shape.arc, 360.0f);
    engine->step_frame(1.0f / 60.0f);
    EXPECT_EQ(ps->particle_count(), 12);

    // A moment without a template, or no effects at all, does nothing.
    ParticleEffects::AtVictory({0, 0});
    // The destruction is completed by the next frame. The one burst counted at the end is the
    // death burst, two frames old and still playing, so the hit added nothing.
    eng::destroy(&fx->game_object());
    engine->step_frame(1.0f / 60.0f);
    ParticleEffects::AtHit({0, 0}, 0.0f);
    EXPECT_EQ(live_bursts().size(), 1u);
}

}  // namespace
}  // namespace vexlo
