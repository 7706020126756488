// Crowd members without Box2D contacts are stepped outside Box2D's islands: they move
// as Box2D would move them, and still meet walls, the hero and triggers.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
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
        bool rests = false;       // asleep by the end
        bool mostly_free = true;  // outside the islands in most of its fast steps
    };
    // The fastest one's broad-phase box is made again at every pose: it stays Box2D's.
    for (const Case& k : {Case{{2.0f, -1.0f}, 0.0f}, Case{{-3.5f, 0.25f}, 1.5f}, Case{{150.0f, 0.0f}, 0.0f, false, false},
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
        size_t fast_steps = 0, free_steps = 0;
        for (int i = 0; i < 80; ++i) {
            step();
            bare.Step(kStep, 8, 3);
            // Slow, it stays Box2D's; fast, it is stepped outside unless putting it at its
            // new pose would shrink its broad-phase box where Box2D's step would not.
            const bool fast = b->GetLinearVelocity().Length() > b2_linearSleepTolerance;
            ASSERT_LE(world.last_step().free_members, fast ? 1u : 0u) << "step " << i;
            fast_steps += fast;
            free_steps += world.last_step().free_members;
            // A body falling asleep leaves its object where it was before the step.
            const Vec2 at = b->IsAwake() ? g->transform().position() : rb->position();
            ASSERT_EQ(at.x, b->GetPosition().x) << "step " << i;
            ASSERT_EQ(at.y, b->GetPosition().y) << "step " << i;
            ASSERT_EQ(rb->velocity().x, b->GetLinearVelocity().x) << "step " << i;
            ASSERT_EQ(rb->velocity().y, b->GetLinearVelocity().y) << "step " << i;
        }
        EXPECT_EQ(b->IsAwake(), !k.rests);
        if (k.mostly_free) {
            EXPECT_GT(2 * free_steps, fast_steps);
        }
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

// A crowd pressed against a wall and the hero, members walking in and out of Box2D's
// islands, moves to the last bit and reports as it does when Box2D steps every member
// (a force, even of nothing, keeps a member in Box2D's islands).
TEST_F(FreeMembersTest, ACrowdAtAWallMovesAndReportsAsWhenBox2DStepsEveryMember) {
    struct Run {
        std::vector<float> poses;
        Log reports;
        size_t free = 0;
    };
    auto run = [&](bool all_in_box2d) {
        Run out;
        GameObject* wall = object("Wall", {3.0f, 0.0f}, std::nullopt);
        box(wall, {1.0f, 6.0f}, false);
        GameObject* hero = object("Hero", {1.5f, 1.0f}, BodyType::Kinematic);
        hero->set_layer(layer_from_name("Player"));
        circle(hero, 0.35f, false);
        std::vector<GameObject*> crowd;
        for (int i = 0; i < 16; ++i)
            crowd.push_back(member({-5.0f + 0.4f * static_cast<float>(i), 0.15f * static_cast<float>(i % 4) - 0.3f}, {}));
        for (int s = 0; s < 240; ++s) {
            hero->get_component<Rigidbody2D>()->set_velocity({0.0f, s < 120 ? -0.8f : 0.8f});
            for (size_t i = 0; i < crowd.size(); ++i) {
                auto* rb = crowd[i]->get_component<Rigidbody2D>();
                const float t = 0.05f * static_cast<float>(s) + static_cast<float>(i);
                rb->set_velocity({s < 160 ? 2.5f : -1.5f, 0.8f * std::sin(t)});
                if (all_in_box2d) rb->add_force({0.0f, 0.0f});
            }
            step();
            out.free += world.last_step().free_members;
            for (GameObject* g : crowd) {
                out.poses.push_back(g->transform().position().x);
                out.poses.push_back(g->transform().position().y);
            }
        }
        std::vector<GameObject*> all = crowd;
        all.push_back(hero);
        all.push_back(wall);
        for (GameObject* g : all) {
            Log l = rec(g).take();
            out.reports.insert(out.reports.end(), l.begin(), l.end());
        }
        // Gone in the reverse of their making, so that the next run gets the same slots.
        for (auto it = crowd.rbegin(); it != crowd.rend(); ++it) destroy(*it);
        destroy(hero);
        destroy(wall);
        engine.step_frame(0.0f);
        return out;
    };
    const Run outside = run(false);
    const Run inside = run(true);
    EXPECT_GT(outside.free, 0u);
    EXPECT_EQ(inside.free, 0u);
    EXPECT_FALSE(outside.reports.empty());
    EXPECT_EQ(outside.reports, inside.reports);
    ASSERT_EQ(outside.poses.size(), inside.poses.size());
    for (size_t i = 0; i < outside.poses.size(); ++i)
        ASSERT_EQ(outside.poses[i], inside.poses[i]) << "step " << i / 32 << ", member " << i % 32 / 2;
}

}  // namespace
}  // namespace physics_test
