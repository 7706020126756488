#include <gtest/gtest.h>

#include <cmath>

#include "../render/RenderFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"

using namespace eng;

namespace vexlo_test {

class ParticleSystemTest : public RenderFixture {
protected:
    ParticleSystem* system(Vec2 pos = {0, 0}) {
        auto* go = GameObject::create("Particles");
        go->transform().set_position(pos);
        auto* ps = go->add_component<ParticleSystem>();
        ps->stop();
        ps->clear();
        ps->emission.rate_over_time = 0;
        ps->main.start_lifetime = 1.0f;
        ps->main.start_speed = 2.0f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesWithinTheirCountsAndCycles) {
    auto* ps = system();
    ps->main.duration = 1.0f;
    ps->main.start_lifetime = 5.0f;
    ps->emission.bursts = {{0.0f, 3, 5, 1, 0.01f, 1.0f}, {0.5f, 2, 2, 3, 0.1f, 1.0f}};
    ps->play();
    ps->simulate(0.01f);  // the burst at 0 fires on the first step
    EXPECT_GE(ps->particle_count(), 3);
    EXPECT_LE(ps->particle_count(), 5);
    int first = ps->particle_count();
    ps->simulate(0.45f);
    EXPECT_EQ(ps->particle_count(), first);
    ps->simulate(0.1f);  // 0.56: the second burst's first two cycles (0.5 and 0.6 is not yet due)
    EXPECT_EQ(ps->particle_count(), first + 2);
    ps->simulate(0.5f);  // 1.06: its other cycles, then the cycle ends and it stops
    EXPECT_EQ(ps->particle_count(), first + 6);
    EXPECT_FALSE(ps->is_playing());
    EXPECT_TRUE(ps->is_alive());
}

TEST_F(ParticleSystemTest, LoopingRefiresBurstsAndRateAccumulatesAcrossSteps) {
    auto* ps = system();
    ps->main.duration = 1.0f;
    ps->main.loop = true;
    ps->main.start_lifetime = 10.0f;
    ps->emission.bursts = {{0.0f, 4, 4, 1, 0.01f, 1.0f}};
    ps->emission.rate_over_time = 10.0f;
    ps->play();
    for (int i = 0; i < 150; ++i) ps->simulate(0.01f);  // 1.5 cycles
    // Two bursts of 4, 15 from the rate (float steps may leave the last one pending).
    EXPECT_GE(ps->particle_count(), 8 + 14);
    EXPECT_LE(ps->particle_count(), 8 + 15);
    EXPECT_TRUE(ps->is_playing());
}

// A one-shot system played again after its run ended (or after a stop) runs again
// from time 0: bursts and rate both emit, with the first run's particles still alive.
TEST_F(ParticleSystemTest, AOneShotPlayedAgainRunsAgainFromTheStart) {
    auto* ps = system();
    ps->main.duration = 0.5f;
    ps->main.start_delay = 0.1f;
    ps->main.start_lifetime = 10.0f;
    ps->emission.rate_over_time = 20.0f;
    ps->emission.bursts = {{0.0f, 3, 3, 1, 0.01f, 1.0f}};
    auto run = [&] {
        const int before = ps->particle_count();
        ps->play();
        for (int i = 0; i < 40; ++i) ps->simulate(0.02f);  // 0.8 s: the delay, the run, its end
        EXPECT_FALSE(ps->is_playing());
        return ps->particle_count() - before;
    };
    const int first = run();
    EXPECT_GE(first, 3 + 9);  // the burst and 0.5 s at 20 a second
    EXPECT_LE(first, 3 + 10);
    EXPECT_EQ(run(), first) << "played again after its end";
    ps->play();
    ps->simulate(0.3f);
    ps->stop();
    EXPECT_EQ(run(), first) << "played again after a stop";
}

TEST_F(ParticleSystemTest, CapAndLifetimeBoundTheLiveParticles) {
    auto* ps = system();
    ps->main.max_particles = 7;
    ps->main.start_lifetime = MinMax(0.5f, 1.0f);
    ps->emit(20);
    EXPECT_EQ(ps->particle_count(), 7);
    Particle buf[4];
    EXPECT_EQ(ps->get_particles(buf, 4), 4);
    for (auto& p : buf) {
        EXPECT_GE(p.remaining_lifetime, 0.5f);
        EXPECT_LE(p.remaining_lifetime, 1.0f);
    }
    ps->simulate(0.75f);
    for (auto& p : ps->particles()) EXPECT_LE(p.remaining_lifetime, 0.25f);
    ps->simulate(0.3f);
    EXPECT_EQ(ps->particle_count(), 0);
    EXPECT_FALSE(ps->is_alive());
}

TEST_F(ParticleSystemTest, ShapesAimTheirParticlesByTheirRotation) {
    struct Case {
        ParticleShapeType type;
        float arc, angle, rotation;
        float lo, hi;  // allowed direction of motion, degrees
    } cases[] = {
        {ParticleShapeType::Circle, 60, 0, 60, 60, 120},   // an arc of 60 centred on 90
        {ParticleShapeType::Circle, 90, 0, 180, 180, 270},
        {ParticleShapeType::Cone, 0, 20, 45, 25, 65},
        {ParticleShapeType::Box, 0, 0, 30, 30, 30},
        {ParticleShapeType::Edge, 0, 0, 0, 90, 90},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* ps = system();
        ps->shape.type = c.type;
        ps->shape.arc = c.arc;
        ps->shape.angle = c.angle;
        ps->shape.rotation = c.rotation;
        ps->shape.radius = 1.0f;
        ps->emit(200);
        float seen_lo = 1e9f, seen_hi = -1e9f;
        for (auto& p : ps->particles()) {
            float a = std::atan2(p.velocity.y, p.velocity.x) * 57.2957795f;
            while (a < c.lo - 1.0f) a += 360.0f;
            seen_lo = std::min(seen_lo, a), seen_hi = std::max(seen_hi, a);
            EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.y), 2.0f, 1e-4f);
        }
        EXPECT_GE(seen_lo, c.lo - 0.01f);
        EXPECT_LE(seen_hi, c.hi + 0.01f);
        if (c.hi - c.lo > 10) {
            EXPECT_GT(seen_hi - seen_lo, (c.hi - c.lo) * 0.8f);  // spread over the range
        }
    }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayWhereBornLocalOnesFollowTheObject) {
    for (auto space : {SimulationSpace::World, SimulationSpace::Local}) {
        auto* ps = system({3, 4});
        ps->main.simulation_space = space;
        ps->main.start_speed = 0.0f;
        ps->emit(1);
        ps->transform().set_position({10, 10});
        Vec2 w = ps->to_world(ps->particles()[0].position);
        Vec2 expect = space == SimulationSpace::World ? Vec2{3, 4} : Vec2{10, 10};
        EXPECT_NEAR(w.x, expect.x, 1e-5f);
        EXPECT_NEAR(w.y, expect.y, 1e-5f);
    }
}

TEST_F(ParticleSystemTest, GravityColourAndSizeOverLife) {
    auto* ps = system();
    ps->main.start_speed = 0.0f;
    ps->main.gravity_modifier = 1.0f;
    ps->main.start_size = 2.0f;
    ps->main.start_lifetime = 1.0f;
    ps->color_over_lifetime = {true, {{{0.0f, Color{1, 1, 1, 1}}, {1.0f, Color{1, 0, 0, 0}}}}};
    ps->size_over_lifetime = {true, {{{0.0f, 1.0f}, {1.0f, 0.0f}}}};
    ps->emit(1);
    ps->simulate(0.5f);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -4.905f, 1e-4f);
    EXPECT_LT(p.position.y, 0.0f);
    EXPECT_NEAR(ps->size_of(p), 1.0f, 1e-5f);
    Color c = ps->color_of(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, RunsOnTheScaledClockAndDrawsInOneBatchPerTexturePage) {
    auto* a = system({0, 0});
    auto* b = system({1, 0});
    for (auto* ps : {a, b}) {
        ps->sprite = Sprite::named("actors/hero_0");
        ps->main.start_speed = 0.0f;
        ps->emit(50);
    }
    engine->set_time_scale(0.0f);
    frame();
    EXPECT_NEAR(a->particles()[0].remaining_lifetime, 1.0f, 1e-6f);  // paused time: no ageing
    EXPECT_EQ(renderer->stats().particles, 100);
    EXPECT_EQ(backend->draw_calls(), 1);
    engine->set_time_scale(0.5f);
    frame();
    EXPECT_NEAR(a->particles()[0].remaining_lifetime, 1.0f - 0.5f / 60.0f, 1e-5f);
    // Out of view: culled with the system's bounds.
    a->transform().set_position({100, 100});
    b->transform().set_position({100, 100});
    frame();
    EXPECT_EQ(renderer->stats().particles, 0);
}

// A trigger box from (-2, -1) to (2, 1), on an object of its own at (10, 0) scaled by 2.
class ParticleTriggerTest : public ParticleSystemTest {
protected:
    void SetUp() override {
        ParticleSystemTest::SetUp();
        auto* area = GameObject::create("Area");
        area->transform().set_position({10, 0});
        area->transform().set_local_scale({2, 2});
        box = area->add_component<BoxCollider2D>();
        box->set_size({2, 1});
        box->set_offset({-5, 0});
        ps = system();
        ps->trigger = box;
        ps->main.simulation_space = SimulationSpace::World;
        ps->main.start_lifetime = 10.0f;
        ps->main.start_speed = 0.0f;
        ps->trigger_exited.subscribe([this](ParticleSystem& s) {
            ++reports;
            s.get_trigger_exits(fetched);
        });
    }
    // Places the live particles and gives them velocities, as if born so.
    void set(std::vector<std::pair<Vec2, Vec2>> pv) {
        ps->emit(static_cast<int>(pv.size()));
        std::vector<Particle>& live = const_cast<std::vector<Particle>&>(ps->particles());
        for (size_t i = 0; i < pv.size(); ++i) {
            live[i].position = pv[i].first;
            live[i].velocity = pv[i].second;
            live[i].in_trigger = box->world_rect().contains(ps->to_world(pv[i].first));
        }
    }
    BoxCollider2D* box = nullptr;
    ParticleSystem* ps = nullptr;
    int reports = 0;
    std::vector<Particle> fetched;
};

TEST_F(ParticleTriggerTest, ReportsOnlyTheParticlesThatLeftTheBoxInThatStep) {
    EXPECT_EQ(box->world_rect(), (Rect{-2, -1, 4, 2}));
    set({{{1.5f, 0}, {1, 0}},      // leaves to the right after half a second
         {{0, 0}, {0, 0}},         // stays
         {{2.5f, 0}, {-3, 0}},     // born outside: no exit until it has come in
         {{0, 0.5f}, {0, 2}}});    // leaves upwards in the first step
    ps->simulate(0.3f);
    ASSERT_EQ(reports, 1);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_NEAR(fetched[0].position.y, 1.1f, 1e-5f);
    ps->simulate(0.3f);  // the first one leaves now; the upward one is still out
    ASSERT_EQ(reports, 2);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_NEAR(fetched[0].position.x, 2.1f, 1e-5f);
    for (int i = 0; i < 5; ++i) ps->simulate(0.3f);  // the third crosses in and out again
    EXPECT_EQ(reports, 3);
    EXPECT_LT(fetched[0].position.x, -2.0f);
    EXPECT_FALSE(fetched[0].in_trigger);
    ps->simulate(0.3f);
    EXPECT_EQ(reports, 3);  // nothing else left
}

TEST_F(ParticleTriggerTest, ParticlesWrittenBackInsideAreInsideAgain) {
    ps->trigger_exited.clear();
    ps->trigger_exited.subscribe([this](ParticleSystem& s) {
        ++reports;
        s.get_trigger_exits(fetched);
        for (Particle& p : fetched) p.position = {0, 0};
        s.set_trigger_exits(fetched);
    });
    set({{{1.9f, 0}, {1, 0}}, {{-1.9f, 0}, {0, 0}}, {{0, 0}, {-1, 0}}});
    ps->simulate(0.2f);
    ASSERT_EQ(reports, 1);
    ASSERT_EQ(ps->particle_count(), 3);
    EXPECT_EQ(ps->particles()[0].position, (Vec2{0, 0}));  // written back in its own slot
    EXPECT_TRUE(ps->particles()[0].in_trigger);
    EXPECT_EQ(ps->particles()[1].position, (Vec2{-1.9f, 0}));  // the others untouched
    ps->simulate(2.05f);  // the first goes out again, the third too
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(fetched.size(), 2u);
    // Writing back more than was fetched changes nothing else.
    fetched.resize(5);
    ps->set_trigger_exits(fetched);
    EXPECT_EQ(ps->particle_count(), 3);
}

TEST_F(ParticleTriggerTest, LocalSpaceParticlesAreTestedWhereTheyAreInTheWorld) {
    ps->main.simulation_space = SimulationSpace::Local;
    ps->transform().set_position({-3, 0});
    set({{{2.5f, 0}, {0, 0}}});  // at -0.5 in the world: inside
    ASSERT_TRUE(ps->particles()[0].in_trigger);
    EXPECT_EQ(ps->from_world({-0.5f, 0}), (Vec2{2.5f, 0}));
    ps->simulate(0.1f);
    EXPECT_EQ(reports, 0);
    ps->transform().set_position({-6, 0});  // the object moves away; its particles with it
    ps->simulate(0.1f);
    EXPECT_EQ(reports, 1);
    // Without a trigger nothing is tracked or reported.
    ps->trigger = Ref<BoxCollider2D>{};
    ps->transform().set_position({0, 0});
    ps->simulate(0.1f);
    ps->transform().set_position({-6, 0});
    ps->simulate(0.1f);
    EXPECT_EQ(reports, 1);
}

}  // namespace vexlo_test
