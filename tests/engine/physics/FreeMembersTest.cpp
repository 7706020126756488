// Crowd members without Box2D contacts are stepped outside Box2D's islands: they move
// as Box2D would move them, and still meet walls, the hero and triggers.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class FreeMembersTest : public PhysicsTest {
protected:
    GameObject* member(Vec2 pos, Vec2 velocity, float drag = 0.0f) {
        GameObject* g = object("Member", pos, BodyType::Dynamic);
        g->set_layer(layer_from_name("Enemy"));
        auto* rb = g->get_component<Rigidbody2D>();
        rb->set_freeze_rotation(true);
        rb->set_linear_drag(drag);
        circle(g, 0.3f, false);
        rb->set_velocity(velocity);
        return g;
    }
};

// Step by step, the same pose and velocity as a lone body in a bare Box2D world, while
// it is stepped outside Box2D's islands, and asleep at the same step when it slows to
// a stop (Box2D then steps it).
TEST_F(FreeMembersTest, ALoneMemberMovesExactlyAsBox2DMovesIt) {
    struct Case {
        Vec2 velocity;
        float drag;
        bool rests = false;  // asleep by the end
    };
    for (const Case& k : {Case{{2.0f, -1.0f}, 0.0f}, Case{{-3.5f, 0.25f}, 1.5f}, Case{{150.0f, 0.0f}, 0.0f},
                          Case{{0.4f, 0.2f}, 8.0f, true}}) {
        SCOPED_TRACE(std::to_string(k.velocity.x) + " drag " + std::to_string(k.drag));
        GameObject* g = member({1.0f, 2.0f}, k.velocity, k.drag);
        auto* rb = g->get_component<Rigidbody2D>();
        b2World bare(b2Vec2(0.0f, 0.0f));
        bare.SetContinuousPhysics(false);
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position.Set(1.0f, 2.0f);
        d.fixedRotation = true;
        b2Body* b = bare.CreateBody(&d);
        b2CircleShape s;
        s.m_radius = 0.3f;
        b->CreateFixture(&s, 1.0f);
        b->SetLinearDamping(rb->linear_drag());
        b->SetLinearVelocity({k.velocity.x, k.velocity.y});
        for (int i = 0; i < 80; ++i) {
            step();
            bare.Step(kStep, 8, 3);
            const bool fast = b->GetLinearVelocity().Length() > b2_linearSleepTolerance;
            ASSERT_EQ(world.last_step().free_members, fast ? 1u : 0u) << "step " << i;
            // A body falling asleep leaves its object where it was before the step.
            const Vec2 at = b->IsAwake() ? g->transform().position() : rb->position();
            ASSERT_EQ(at.x, b->GetPosition().x) << "step " << i;
            ASSERT_EQ(at.y, b->GetPosition().y) << "step " << i;
            ASSERT_EQ(rb->velocity().x, b->GetLinearVelocity().x) << "step " << i;
            ASSERT_EQ(rb->velocity().y, b->GetLinearVelocity().y) << "step " << i;
        }
        EXPECT_EQ(b->IsAwake(), !k.rests);
        destroy(g);
        engine.step_frame(0.0f);
    }
}

// A member coming from afar, outside the islands, still stops at a wall or the hero
// and reports the hit on both sides; a trigger sweeping over one still reports to both.
TEST_F(FreeMembersTest, AMemberFromOutsideTheIslandsStillMeetsWallsTheHeroAndTriggers) {
    struct Case {
        const char* name;
        std::optional<BodyType> body;
        const char* layer;
    };
    for (const Case& k : {Case{"Wall", std::nullopt, "Default"}, Case{"Hero", BodyType::Kinematic, "Player"}}) {
        SCOPED_TRACE(k.name);
        GameObject* obstacle = object(k.name, {4.0f, 0.0f}, k.body);
        obstacle->set_layer(layer_from_name(k.layer));
        if (k.body) circle(obstacle, 0.35f, false);
        else box(obstacle, {1.0f, 4.0f}, false);
        GameObject* g = member({-2.0f, 0.0f}, {3.0f, 0.0f});
        step();
        EXPECT_EQ(world.last_step().free_members, 1u) << "far from anything, the member is stepped outside";
        for (int i = 0; i < 150; ++i) {
            g->get_component<Rigidbody2D>()->set_velocity({3.0f, 0.0f});
            step();
        }
        const float stop = k.body ? 4.0f - 0.35f - 0.3f : 4.0f - 0.5f - 0.3f;
        EXPECT_LT(g->transform().position().x, stop + 0.02f) << "passed into the " << k.name;
        EXPECT_GT(g->transform().position().x, stop - 0.1f);
        Log hits = rec(g).take();
        EXPECT_NE(std::find(hits.begin(), hits.end(), std::string("hit ") + k.name), hits.end());
        Log other = rec(obstacle).take();
        EXPECT_NE(std::find(other.begin(), other.end(), "hit Member"), other.end());
        destroy(g);
        destroy(obstacle);
        engine.step_frame(0.0f);
    }

    GameObject* g = member({0.0f, 0.0f}, {1.0f, 0.0f});
    GameObject* shot = object("Shot", {5.0f, 0.0f}, BodyType::Kinematic);
    shot->set_layer(layer_from_name("Projectile"));
    circle(shot, 0.2f, true);
    step();
    ASSERT_EQ(world.last_step().free_members, 1u);
    shot->transform().set_position(g->transform().position());
    step();
    EXPECT_EQ(rec(g).take(), Log{"enter Shot"});
    EXPECT_EQ(rec(shot).take(), Log{"enter Member"});
}

}  // namespace
}  // namespace physics_test
