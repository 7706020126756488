/*
 * Checks that a particle burst can be aimed, scaled and replayed, goes back to its pool when its
 * duration ends, and leaves decals where its particles die. The fixture registers a dirt decal
 * template with the engine, and burst() builds a particle system with a ParticleBehaviour that
 * spawns copies of it. Tests call Play, step frames of 1/60 s and then look for the decals among
 * the scene's roots. Decals carry a FadeInOut, so its static state is reset around each test as
 * well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "presentation/FadeInOut.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleBehaviour.h"

namespace vexlo {
namespace {

class ParticleBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        FadeInOut::ResetClassState();
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        pool = eng::GameObject::create("Pool")->add_component<GameObjectPool>();
        // The template is constructed directly and handed to the engine's templates instead of
        // being created in the scene, so decals() doesn't count it.
        auto d = std::make_unique<eng::GameObject>("Dirt");
        d->add_component<eng::SpriteRenderer>()->color = eng::Color{0.5f, 0.4f, 0.3f, 1};
        auto* f = d->add_component<FadeInOut>();
        f->life = 3.0f, f->fadeOutDuration = 1.0f, f->isParticleDirt = true;
        dirt = &engine->templates().add("Dirt", std::move(d));
    }
    void TearDown() override {
        engine.reset();
        FadeInOut::ResetClassState();
    }
    // A burst at pos throwing `count` particles that live `life` seconds.
    ParticleBehaviour* burst(eng::Vec2 pos, int count, float life, eng::SimulationSpace space) {
        // Emission is made predictable: no continuous rate, one burst at time 0, and equal minimum
        // and maximum counts. The system is stopped and cleared so that nothing is emitted before
        // Play.
        auto* go = eng::GameObject::create("Burst");
        go->transform().set_position(pos);
        auto* ps = go->add_component<eng::ParticleSystem>();
        ps->main.play_on_awake = false;
        ps->main.duration = 0.5f;
        ps->main.start_lifetime = life;
        ps->main.start_speed = 3.0f;
        ps->main.simulation_space = space;
        ps->emission.rate_over_time = 0;
        ps->emission.bursts = {{0.0f, count, count, 1, 0.01f, 1.0f}};
        ps->shape.arc = 0.0f;  // every particle along the shape's rotation
        ps->stop();
        ps->clear();
        auto* pb = go->add_component<ParticleBehaviour>();
        pb->spritePrefab = {dirt};
        return pb;
    }
    // Objects waiting to be destroyed can still be among the roots, so they are left out of the
    // count.
    int decals() {
        int n = 0;
        for (auto& r : engine->scenes().active_scene().roots())
            if (r->name() == "Dirt" && r->active_self() && !r->destroy_pending()) ++n;
        return n;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step_frame(1.0f / 60.0f);
    }
    std::unique_ptr<eng::Engine> engine;
    GameObjectPool* pool = nullptr;
    // Owned by the engine's templates, so it is valid only until TearDown resets the engine.
    eng::GameObject* dirt = nullptr;
};

TEST_F(ParticleBehaviourTest, AngleCentresTheArcAndIntensityScalesCounts) {
    ParticleBehaviour* pb = burst({0, 0}, 3, 1.0f, eng::SimulationSpace::World);
    eng::ParticleSystem* ps = pb->system();
    ps->shape.arc = 60.0f;
    // The shape's rotation is the start of the arc, so centring 60 degrees on 90 gives 90 - 60 / 2
    // = 60.
    pb->SetAngle(90.0f);
    EXPECT_FLOAT_EQ(ps->shape.rotation, 60.0f);
    ps->emission.bursts = {{0.0f, 3, 5, 1, 0.01f, 1.0f}, {0.0f, 0, 1, 1, 0.01f, 1.0f}};
    // Counts are truncated: 3 * 0.5 = 1.5 gives 1 and 5 * 0.5 = 2.5 gives 2. A maximum of 1 stays
    // at 1 instead of dropping to 0, so a weak burst can still emit, while a minimum of 0 stays 0.
    pb->SetIntensity(0.5f);
    EXPECT_EQ(ps->emission.bursts[0].min_count, 1);
    EXPECT_EQ(ps->emission.bursts[0].max_count, 2);
    EXPECT_EQ(ps->emission.bursts[1].min_count, 0);
    EXPECT_EQ(ps->emission.bursts[1].max_count, 1);
    EXPECT_FLOAT_EQ(ps->main.start_speed_multiplier, 0.5f);
    EXPECT_FLOAT_EQ(ps->emission.rate_over_time_multiplier, 0.5f);
}

TEST_F(ParticleBehaviourTest, ReplayRestartsFromAnEmptySystemAndTheBurstReturnsToItsPool) {
    pool->CreateDynamicPool(this, GameObjectPool::ParticleCannonPoolKey);
    ParticleBehaviour* pb = burst({0, 0}, 4, 5.0f, eng::SimulationSpace::World);
    pb->spritePrefab.clear();
    pb->Play();
    frames(6);
    EXPECT_EQ(pb->system()->particle_count(), 4);
    // Play clears the four live particles and the elapsed time at once, before any frame runs. The
    // next frame therefore shows 4 particles, not 8.
    pb->Play();
    EXPECT_EQ(pb->system()->particle_count(), 0);
    EXPECT_FLOAT_EQ(pb->system()->total_time(), 0.0f);
    frames(1);
    EXPECT_EQ(pb->system()->particle_count(), 4);
    // With the frame above this makes 36 frames, or 0.6 s. The particles live 5 s, so it is the
    // system's duration, not their death, that sends the burst back.
    frames(35);  // past the 0.5 s duration of the second play
    EXPECT_FALSE(pb->game_object().active_self());
    EXPECT_EQ(pool->dinamicPools.at(GameObjectPool::ParticleCannonPoolKey)->pool.size(), 1u);
}

TEST_F(ParticleBehaviourTest, DecalsLieWhereParticlesDieFacingTheirMotion) {
    for (auto space : {eng::SimulationSpace::World, eng::SimulationSpace::Local}) {
        SCOPED_TRACE(static_cast<int>(space));
        // Clears what the previous round left; the frame that follows lets the destruction finish
        // before the new burst is made.
        for (auto& r : engine->scenes().active_scene().roots())
            if (r->name() == "Dirt" || r->name() == "Burst") eng::destroy(r.get());
        frames(1);
        ParticleBehaviour* pb = burst({10, 5}, 1, 0.5f, space);
        pb->system()->main.duration = 1.0f;  // the burst outlives its particles
        pb->randomAngle = 20.0f;
        pb->num_particles = 1;
        pb->SetAngle(180.0f);  // moving left at 3 units/s for 0.5 s
        pb->Play();
        // 40 frames are about 0.67 s, after the particle's death at 0.5 s but before the burst's
        // own end at 1 s.
        frames(40);
        ASSERT_EQ(decals(), 1);
        for (auto& r : engine->scenes().active_scene().roots()) {
            if (r->name() != "Dirt" || r->destroy_pending()) continue;
            eng::Vec2 p = r->transform().position();
            // The particle travels 3 * 0.5 = 1.5 units left, from 10 to 8.5. Adding the burst's
            // position a second time would put the decal near 18.5.
            EXPECT_NEAR(p.x, 8.5f, 0.1f);  // the burst's position once, in either space
            EXPECT_NEAR(p.y, 5.0f, 0.1f);
            float z = r->transform().rotation();
            if (z < 0) z += 360.0f;
            // A randomAngle of 20 spreads the decal by up to 10 degrees to either side of the
            // particle's direction.
            EXPECT_NEAR(z, 180.0f, 10.01f);
            EXPECT_FLOAT_EQ(r->get_component<eng::SpriteRenderer>()->color.r, 0.5f);
            EXPECT_FLOAT_EQ(r->get_component<FadeInOut>()->life, 3.0f);
        }
    }
}

TEST_F(ParticleBehaviourTest, TheBudgetBoundsDecalsAndNoTemplatesMeansNoDecals) {
    struct Case {
        int budget, particles, templates;
        int first_frame, total_min, total_max;
    } cases[] = {
        {10, 20, 1, 10, 10, 10},  // several in one frame, never past the budget
        {-1, 5, 1, 1, 1, 2},      // no budget: one a frame (these die within two frames)
        {10, 5, 0, 0, 0, 0},      // no decal templates: skipped
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.budget);
        for (auto& r : engine->scenes().active_scene().roots())
            if (r->name() == "Dirt" || r->name() == "Burst") eng::destroy(r.get());
        frames(1);
        ParticleBehaviour* pb = burst({0, 0}, c.particles, 0.1f, eng::SimulationSpace::World);
        pb->num_particles = c.budget;
        if (c.templates == 0) pb->spritePrefab.clear();
        pb->Play();
        // Holds the decal count of the first frame that shows any, which tells several decals in
        // one frame from one a frame. Without templates it stays 0 and the loop runs its full 30
        // frames.
        int first = 0;
        for (int i = 0; i < 30 && first == 0; ++i) {
            frames(1);
            first = decals();
        }
        EXPECT_EQ(first, c.first_frame);
        // Half a second more lets any late decals appear. They live 3 s, so none expires before
        // the total is taken.
        frames(30);
        EXPECT_GE(decals(), c.total_min);
        EXPECT_LE(decals(), c.total_max);
    }
}

}  // namespace
}  // namespace vexlo
