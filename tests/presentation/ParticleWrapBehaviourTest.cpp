// Particles leaving the weather area come back mirrored through its centre.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "presentation/ParticleWrapBehaviour.h"

namespace vexlo {
namespace {

// The box is centred on (20, 10) with size 10 by 6, so it spans x 15 to 25 and y 7 to 13. The
// tests' expected positions are worked out from these numbers.
class ParticleWrapBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        area = eng::GameObject::create("xWeatherGenerator");
        area->transform().set_position({20, 10});
        box = area->add_component<eng::BoxCollider2D>();
        box->set_size({10, 6});
        auto* go = eng::GameObject::create("Fog", area);
        ps = go->add_component<eng::ParticleSystem>();
        // Stopped, emptied and given no emission rate, the system holds only the particles a test
        // places by hand.
        ps->stop();
        ps->clear();
        ps->emission.rate_over_time = 0;
        ps->main.start_lifetime = 20.0f;
        ps->main.start_speed = 0.0f;
        ps->trigger = box;
        wrap = go->add_component<ParticleWrapBehaviour>();
    }
    void TearDown() override { engine.reset(); }
    // One particle at `at` with velocity v.
    void particle(eng::Vec2 at, eng::Vec2 v) {
        // The new particle is the last in the list, which is why back() is edited below. The list
        // is exposed as const, hence the cast, and the world position is converted to the system's
        // current simulation space.
        ps->emit(1);
        auto& live = const_cast<std::vector<eng::Particle>&>(ps->particles());
        live.back().position = ps->from_world(at);
        live.back().velocity = v;
        // Marked as already inside, so that its first step outside the box counts as leaving.
        live.back().in_trigger = true;
    }

    std::unique_ptr<eng::Engine> engine;
    eng::GameObject* area = nullptr;
    eng::BoxCollider2D* box = nullptr;
    eng::ParticleSystem* ps = nullptr;
    ParticleWrapBehaviour* wrap = nullptr;
};

TEST_F(ParticleWrapBehaviourTest, ALeavingParticleIsMirroredToJustInsideTheOppositeEdge) {
    // The fixture sets neither field, so the behaviour found both by itself.
    EXPECT_EQ(wrap->ps.get(), ps);
    EXPECT_EQ(wrap->collider.get(), box);
    for (auto space : {eng::SimulationSpace::World, eng::SimulationSpace::Local}) {
        SCOPED_TRACE(space == eng::SimulationSpace::World ? "world" : "local");
        ps->clear();
        ps->main.simulation_space = space;
        particle({24.98f, 12.0f}, {1, 0});  // leaves to the right, above the middle
        particle({20.0f, 7.02f}, {0, -1});  // leaves at the bottom
        particle({21.0f, 10.0f}, {1, 1});   // stays
        ps->simulate(0.05f);
        ASSERT_EQ(ps->particle_count(), 3);
        const auto& p = ps->particles();
        const eng::Vec2 right = ps->to_world(p[0].position), bottom = ps->to_world(p[1].position);
        // One step of 0.05 s takes it to x 25.03, which is 5.03 right of the centre. Mirrored and
        // scaled by 0.99 it lands at 15.0203, just inside the left edge. The height is mirrored
        // too: 2 above the centre becomes 1.98 below.
        EXPECT_NEAR(right.x, 20.0f - 5.03f * 0.99f, 1e-4f);
        EXPECT_NEAR(right.y, 10.0f - 2.0f * 0.99f, 1e-4f);
        EXPECT_NEAR(bottom.x, 20.0f, 1e-4f);
        EXPECT_NEAR(bottom.y, 10.0f + 3.03f * 0.99f, 1e-4f);
        EXPECT_TRUE(p[0].in_trigger && p[1].in_trigger);  // back inside
        EXPECT_EQ(p[0].velocity, (eng::Vec2{1, 0}));  // keeps going the same way
        EXPECT_NEAR(ps->to_world(p[2].position).x, 21.05f, 1e-4f);
    }
}

// The 0.99 scale brings a particle inside only after a small overshoot: with a half width of 5,
// 5.05 * 0.99 = 4.9995 fits, while 5.5 * 0.99 = 5.445 does not.
TEST_F(ParticleWrapBehaviourTest, AFarOvershootLandsJustOutsideAndComesInAgain) {
    ps->main.simulation_space = eng::SimulationSpace::World;
    particle({24.5f, 10.0f}, {2, 0});
    ps->simulate(0.5f);  // 0.5 past the right edge: mirrored to 0.495 past the left one
    const eng::Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.position.x, 20.0f - 5.5f * 0.99f, 1e-4f);
    EXPECT_FALSE(p.in_trigger);
    ps->simulate(0.5f);  // in again, and wrapped again once it leaves
    EXPECT_TRUE(ps->particles()[0].in_trigger);
    // Ten units of travel carry it out on the right, so an x below 20 can only come from another
    // wrap.
    ps->simulate(5.0f);
    EXPECT_LT(ps->particles()[0].position.x, 20.0f);
}

TEST_F(ParticleWrapBehaviourTest, AnAreaThatMovesAwayKeepsItsParticlesAroundIt) {
    ps->main.simulation_space = eng::SimulationSpace::World;
    // The particles stand still, so they leave only because the area slides away, by 0.05 a step.
    // That overshoot is small enough for every wrap to land inside.
    for (int i = 0; i < 8; ++i) particle({16.0f + static_cast<float>(i), 10.0f}, {0, 0});
    for (int step = 1; step <= 200; ++step) {
        area->transform().set_position({20.0f + 0.05f * static_cast<float>(step), 10.0f});
        ps->simulate(0.02f);
    }
    const eng::Rect r = box->world_rect();
    for (const eng::Particle& p : ps->particles()) EXPECT_TRUE(r.contains(p.position)) << p.position.x;
    // Once the behaviour is gone nothing wraps any more.
    eng::destroy(wrap);
    // The destruction takes effect in this frame, before the area jumps.
    engine->step_frame(1.0f / 60.0f);
    area->transform().set_position({100, 10});
    ps->simulate(0.02f);
    // A wrap around x = 100 would throw them far beyond 90; left alone they stay near 25 to 35.
    for (const eng::Particle& p : ps->particles()) EXPECT_LT(p.position.x, 90.0f);
}

}  // namespace
}  // namespace vexlo
