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
        bool rests = false;  // asleep by the end
        int turn_every = 0;  // steps between turns by a quarter, if it turns
    };
    // The fastest one's broad-phase box is made again at every pose.
    for (const Case& k : {Case{{2.0f, -1.0f}, 0.0f}, Case{{-3.5f, 0.25f}, 1.5f}, Case{{150.0f, 0.0f}, 0.0f},
                          Case{{0.4f, 0.2f}, 8.0f, true}, Case{{3.0f, 0.5f}, 0.0f, false, 7},
                          Case{{-2.5f, 2.0f}, 0.5f, false, 3}}) {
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
        size_t fast_steps = 0;
        for (int i = 0; i < 80; ++i) {
            // A turning one leaves behind the boxes its broad phase made ahead of it.
            if (k.turn_every && i % k.turn_every == 0) {
                const b2Vec2 v = b->GetLinearVelocity();
                rb->set_velocity({-v.y, v.x});
                b->SetLinearVelocity({-v.y, v.x});
            }
            step();
            bare.Step(kStep, 8, 3);
            // Slow, it stays Box2D's; fast, it is stepped outside (a step longer than the
            // broad phase's margin stays Box2D's, for its time of impact).
            const bool fast = b->GetLinearVelocity().Length() > b2_linearSleepTolerance;
            ASSERT_EQ(world.last_step().free_members, fast ? 1u : 0u) << "step " << i;
            fast_steps += fast;
            // A body falling asleep leaves its object where it was before the step.
            const Vec2 at = b->IsAwake() ? g->transform().position() : rb->position();
            ASSERT_EQ(at.x, b->GetPosition().x) << "step " << i;
            ASSERT_EQ(at.y, b->GetPosition().y) << "step " << i;
            ASSERT_EQ(rb->velocity().x, b->GetLinearVelocity().x) << "step " << i;
            ASSERT_EQ(rb->velocity().y, b->GetLinearVelocity().y) << "step " << i;
        }
        EXPECT_EQ(b->IsAwake(), !k.rests);
        EXPECT_GT(fast_steps, 0u);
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

// Box2D's search for the pairs of moved boxes skips a member's move that can only find
// pairs the layer filter refuses: a member placed in the open, then a solid made before
// it placed onto it, still meet at once, as the member placed among them and a member
// placed onto a solid do.
TEST_F(FreeMembersTest, MembersAndSolidsPlacedOntoEachOtherMeetAtOnce) {
    struct Case {
        const char* name;
        bool member_moves;  // the member is placed onto the solid, else the solid onto it
    };
    for (const Case& k : {Case{"solid placed onto a member", false}, Case{"member placed onto a solid", true}}) {
        SCOPED_TRACE(k.name);
        GameObject* door = object("Door", {10.0f, 0.0f}, BodyType::Kinematic);
        box(door, {1.0f, 1.0f}, false);
        GameObject* g = member({0.0f, 0.0f}, {});
        GameObject* other = member({-3.0f, 0.0f}, {});
        auto* rb = g->get_component<Rigidbody2D>();
        for (int s = 0; s < 3; ++s) {
            // A force of nothing keeps it Box2D's (never free, never parked), at rest.
            rb->add_force({0.0f, 0.0f});
            if (s == 1) g->transform().set_position({0.5f, 0.0f});  // in the open, among the crowd
            step();
        }
        EXPECT_TRUE(rec(g).take().empty());
        if (k.member_moves) g->transform().set_position({10.3f, 0.2f});
        else door->transform().set_position({0.9f, 0.2f});
        rb->add_force({0.0f, 0.0f});
        step();
        EXPECT_EQ(rec(g).take(), Log{"hit Door"});
        EXPECT_EQ(rec(door).take(), Log{"hit Member"});
        for (GameObject* o : {other, g, door}) destroy(o);
        engine.step_frame(0.0f);
    }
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

// Far from every solid it meets in Box2D, a free member is parked (out of Box2D's
// broad phase). A world where parking cannot happen, to set beside: a dynamic solid
// kept a few metres off (such a solid may speed up to Box2D's cap of a step's travel
// within the step, which keeps every member within ten metres of it unparked), the
// same solid static in the other. In both the members are free whenever they have no
// Box2D contact, so the count of free members tells, step by step, that Box2D pairs
// them with the same solids in the same steps.
struct ParkRun {
    std::vector<float> poses;
    Log reports;
    std::vector<size_t> free;
    size_t parked = 0;
};

void expect_same_runs(const ParkRun& parked, const ParkRun& never) {
    EXPECT_GT(parked.parked, 0u);
    EXPECT_EQ(never.parked, 0u);
    EXPECT_EQ(parked.free, never.free);
    EXPECT_EQ(parked.reports, never.reports);
    ASSERT_EQ(parked.poses.size(), never.poses.size());
    for (size_t i = 0; i < parked.poses.size(); ++i) ASSERT_EQ(parked.poses[i], never.poses[i]) << "value " << i;
}

class ParkingTest : public FreeMembersTest {
protected:
    // The solid kept off the members' way: dynamic, it keeps them all unparked.
    GameObject* anchor(bool keeps_unparked) {
        GameObject* g = object("Anchor", {-2.0f, -4.5f}, keeps_unparked ? BodyType::Dynamic : BodyType::Static);
        g->set_layer(layer_from_name("Player"));
        box(g, {0.5f, 0.5f}, false);
        return g;
    }
    // After a step: what it did, and the reports and poses of the objects.
    void record(ParkRun& out, int s, std::initializer_list<GameObject*> poses, std::initializer_list<GameObject*> others) {
        out.parked += world.last_step().parked_members;
        out.free.push_back(world.last_step().free_members);
        for (GameObject* g : poses) {
            if (!g) continue;
            out.poses.push_back(g->transform().position().x);
            out.poses.push_back(g->transform().position().y);
        }
        for (std::initializer_list<GameObject*> l : {poses, others})
            for (GameObject* g : l)
                if (g)
                    for (const std::string& r : rec(g).take()) out.reports.push_back(std::to_string(s) + " " + g->name() + " " + r);
    }
};

// A member walking from afar into a wall or the hero, or met by a hero coming at it,
// is parked on its way, stopped to the last bit as one never parked, and its hit is
// reported in the same step.
TEST_F(ParkingTest, AParkedMemberMeetsWallsAndTheHeroAsOneNeverParked) {
    struct Case {
        const char* name;
        bool hero;
        float speed;       // the member's, toward the obstacle
        float hero_speed;  // the hero's, toward the member
    };
    auto run = [&](const Case& k, bool never_parked) {
        ParkRun out;
        GameObject* keep = anchor(never_parked);
        GameObject* obstacle = object(k.hero ? "Hero" : "Wall", {4.0f, 0.2f}, k.hero ? std::optional(BodyType::Kinematic) : std::nullopt);
        if (k.hero) {
            obstacle->set_layer(layer_from_name("Player"));
            circle(obstacle, 0.35f, false);
        } else {
            box(obstacle, {1.0f, 4.0f}, false);
        }
        GameObject* g = member({-6.0f, 0.0f}, {});
        auto* rb = g->get_component<Rigidbody2D>();
        size_t back = 0;  // steps Box2D's again after it was parked
        for (int s = 0; s < 240; ++s) {
            rb->set_velocity({k.speed, 0.0f});
            if (k.hero) obstacle->get_component<Rigidbody2D>()->set_velocity({s < 120 ? -k.hero_speed : 0.0f, 0.0f});
            step();
            back += out.parked && !world.last_step().parked_members;
            record(out, s, {g}, {obstacle});
        }
        if (!never_parked) {
            EXPECT_GT(out.parked, 10u) << "far away, it is parked";
            EXPECT_GT(back, 10u) << "near it, it is Box2D's";
        }
        for (GameObject* o : {g, obstacle, keep}) destroy(o);
        engine.step_frame(0.0f);
        return out;
    };
    for (const Case& k : {Case{"wall", false, 3.0f, 0.0f}, Case{"wall, fast", false, 4.0f, 0.0f},
                          Case{"hero", true, 3.0f, 0.0f}, Case{"hero coming", true, 0.5f, 4.0f}}) {
        SCOPED_TRACE(k.name);
        const ParkRun parked = run(k, false);
        const ParkRun never = run(k, true);
        ASSERT_FALSE(never.reports.empty());
        expect_same_runs(parked, never);
    }
}

// A member passing a wall or a static crate half a metre off stays parked beside it (a
// static solid's broad-phase box stays where it is: only the member's own can come to
// meet it), then turns into it, and moves and reports as one never parked.
TEST_F(ParkingTest, AMemberPassingCloseBesideAStaticSolidStaysParked) {
    auto run = [&](bool bodied, bool never_parked) {
        ParkRun out;
        GameObject* keep = anchor(never_parked);
        GameObject* solid = object(bodied ? "Crate" : "Wall", {0.0f, 1.25f}, bodied ? std::optional(BodyType::Static) : std::nullopt);
        box(solid, {0.75f, 0.7f}, false);
        GameObject* g = member({-6.0f, 0.0f}, {});
        auto* rb = g->get_component<Rigidbody2D>();
        size_t parked_beside = 0;
        for (int s = 0; s < 200; ++s) {
            rb->set_velocity(s < 120 ? Vec2{3.0f, 0.0f} : Vec2{-1.5f, 1.0f});
            step();
            // Beside the solid: x within a metre and a bit of its centre, 0.6 m below it.
            if (s >= 80 && s < 120) parked_beside += world.last_step().parked_members;
            record(out, s, {g}, {solid});
        }
        if (!never_parked) {
            EXPECT_EQ(parked_beside, 40u) << "parked all along the solid";
        }
        for (GameObject* o : {g, solid, keep}) destroy(o);
        engine.step_frame(0.0f);
        return out;
    };
    for (bool bodied : {false, true}) {
        SCOPED_TRACE(bodied ? "static crate" : "wall");
        const ParkRun parked = run(bodied, false);
        const ParkRun never = run(bodied, true);
        ASSERT_FALSE(never.reports.empty()) << "it turns into the solid";
        expect_same_runs(parked, never);
    }
}

// A loose crowd walking from afar, pushed apart by the crowd pass while parked, onto a
// wall and the hero, while the game places one of its members, takes one into another
// layer and grows one, moves and reports as a crowd never parked.
TEST_F(ParkingTest, ACrowdFromAfarMovesAndReportsAsOneNeverParked) {
    auto run = [&](bool never_parked) {
        ParkRun out;
        GameObject* keep = anchor(never_parked);
        GameObject* wall = object("Wall", {4.0f, 0.0f}, std::nullopt);
        box(wall, {1.0f, 4.0f}, false);
        GameObject* hero = object("Hero", {4.0f, 3.2f}, BodyType::Kinematic);
        hero->set_layer(layer_from_name("Player"));
        circle(hero, 0.35f, false);
        std::vector<GameObject*> crowd;
        for (int i = 0; i < 12; ++i) {
            crowd.push_back(member({-8.0f + 0.5f * static_cast<float>(i % 3), -1.0f + 0.5f * static_cast<float>(i / 3)}, {}));
            crowd.back()->set_name("Member" + std::to_string(i));
        }
        for (int s = 0; s < 260; ++s) {
            if (s == 30) crowd[3]->transform().set_position(crowd[7]->transform().position() + Vec2{0.1f, 0.05f});
            if (s == 45) crowd[5]->set_layer(layer_from_name("Projectile"));
            if (s == 60) crowd[8]->get_component<CircleCollider2D>()->set_radius(0.4f);
            hero->get_component<Rigidbody2D>()->set_velocity({0.0f, s < 150 ? -0.3f : 0.3f});
            for (size_t i = 0; i < crowd.size(); ++i) {
                const float t = 0.05f * static_cast<float>(s) + static_cast<float>(i);
                crowd[i]->get_component<Rigidbody2D>()->set_velocity({s < 200 ? 2.5f : -1.5f, 0.6f * std::sin(t) + 0.2f});
            }
            step();
            record(out, s, {}, {hero, wall});
            for (GameObject* g : crowd) record(out, s, {g}, {});
        }
        for (auto it = crowd.rbegin(); it != crowd.rend(); ++it) destroy(*it);
        for (GameObject* o : {hero, wall, keep}) destroy(o);
        engine.step_frame(0.0f);
        return out;
    };
    const ParkRun parked = run(false);
    const ParkRun never = run(true);
    ASSERT_FALSE(never.reports.empty());
    expect_same_runs(parked, never);
}

// Parked, a member is still in our own layer trees: a shot's trigger meets it, queries
// find it, and neither takes it out of parking.
TEST_F(ParkingTest, AParkedMemberIsStillMetByTriggersAndFoundByQueries) {
    GameObject* g = member({0.0f, 0.0f}, {2.0f, 0.0f});
    GameObject* shot = object("Shot", {0.0f, 6.0f}, BodyType::Kinematic);
    shot->set_layer(layer_from_name("Projectile"));
    circle(shot, 0.2f, true);
    step(3);
    ASSERT_EQ(world.last_step().parked_members, 1u);
    const Vec2 at = g->transform().position();
    const uint32_t enemies = PhysicsWorld::layer_mask({"Enemy"});
    EXPECT_EQ(world.overlap_circle(at + Vec2{0.4f, 0.0f}, 0.15f, enemies).size(), 1u);
    EXPECT_EQ(world.overlap_box(at - Vec2{0.0f, 0.3f}, {0.2f, 0.2f}, 30.0f, enemies).size(), 1u);
    const RaycastHit2D hit = world.raycast(at + Vec2{0.0f, 3.0f}, {0.0f, -1.0f}, 10.0f, enemies);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->owner(), g);
    EXPECT_NEAR(hit.distance, 2.7f, 1e-4f);
    shot->transform().set_position(at + Vec2{0.3f, 0.2f});
    step();
    EXPECT_EQ(rec(g).take(), Log{"enter Shot"});
    EXPECT_EQ(rec(shot).take(), Log{"enter Member"});
    EXPECT_EQ(world.last_step().parked_members, 1u);
    shot->transform().set_position({0.0f, 9.0f});
    step();
    EXPECT_EQ(rec(g).take(), Log{"exit Shot"});
}

// What the game may do to a member while it is parked (take its collider, its object,
// change its layer, shape or body, switch it off and on, part the layers, place it,
// push it) acts as on one never parked: the same poses and reports, to the last bit.
TEST_F(ParkingTest, ChangesToAParkedMemberActAsOnOneNeverParked) {
    enum class Act { DropCollider, Destroy, Layer, Radius, OffOn, OffOnAtOnce, Apart, Kinematic, Static, Drag, Place, Impulse };
    struct Case {
        const char* name;
        Act act;
    };
    auto run = [&](Act act, bool never_parked) {
        ParkRun out;
        GameObject* keep = anchor(never_parked);
        GameObject* wall = object("Wall", {6.0f, 0.0f}, std::nullopt);
        box(wall, {1.0f, 4.0f}, false);
        GameObject* a = member({-6.0f, 0.0f}, {});
        GameObject* b = member({2.0f, 0.8f}, {});
        b->set_name("Other");
        const Ref<GameObject> a_ref(a);
        size_t parked_before = 0;
        for (int s = 0; s < 220; ++s) {
            auto* ra = a_ref ? a->get_component<Rigidbody2D>() : nullptr;
            if (s == 20) {
                parked_before = world.last_step().parked_members;
                switch (act) {
                case Act::DropCollider: destroy(a->get_component<CircleCollider2D>()); break;
                case Act::Destroy: destroy(a); break;
                case Act::Layer: a->set_layer(layer_from_name("Default")); break;
                case Act::Radius: a->get_component<CircleCollider2D>()->set_radius(0.5f); break;
                case Act::OffOn:
                case Act::OffOnAtOnce: ra->set_simulated(false); break;
                case Act::Apart: world.set_layers_collide(layer_from_name("Enemy"), 0, false); break;
                case Act::Kinematic: ra->set_body_type(BodyType::Kinematic); break;
                case Act::Static: ra->set_body_type(BodyType::Static); break;
                case Act::Drag: ra->set_linear_drag(3.0f); break;
                case Act::Place: a->transform().set_position({-2.0f, 0.05f}); break;
                case Act::Impulse: ra->add_impulse({4.0f, 0.5f}); break;
                }
                if (act == Act::OffOnAtOnce) ra->set_simulated(true);
                engine.step_frame(0.0f);
                ra = a_ref ? a->get_component<Rigidbody2D>() : nullptr;
            }
            if (s == 30 && act == Act::OffOn) ra->set_simulated(true);
            if (s == 40 && act == Act::Apart) world.set_layers_collide(layer_from_name("Enemy"), 0, true);
            if (ra && !(act == Act::Impulse && s == 20)) ra->set_velocity({3.0f, 0.0f});
            b->get_component<Rigidbody2D>()->set_velocity({-1.0f, -0.1f});
            step();
            record(out, s, {a_ref.get(), b}, {wall});
        }
        if (!never_parked) {
            EXPECT_EQ(parked_before, 2u) << "both far from the wall";
        }
        out.free.push_back(world.body_count());
        if (a_ref) destroy(a);
        for (GameObject* o : {b, wall, keep}) destroy(o);
        engine.step_frame(0.0f);
        return out;
    };
    for (const Case& k : {Case{"collider taken", Act::DropCollider}, Case{"object destroyed", Act::Destroy},
                          Case{"layer changed", Act::Layer}, Case{"radius changed", Act::Radius},
                          Case{"off, then on", Act::OffOn}, Case{"off and on at once", Act::OffOnAtOnce},
                          Case{"layers parted, then joined", Act::Apart}, Case{"made kinematic", Act::Kinematic},
                          Case{"made static", Act::Static}, Case{"drag changed", Act::Drag},
                          Case{"placed", Act::Place}, Case{"pushed", Act::Impulse}}) {
        SCOPED_TRACE(k.name);
        const ParkRun parked = run(k.act, false);
        const ParkRun never = run(k.act, true);
        if (k.act != Act::Destroy && k.act != Act::DropCollider && k.act != Act::Kinematic && k.act != Act::Static) {
            EXPECT_FALSE(never.reports.empty()) << "it reaches the wall";
        }
        expect_same_runs(parked, never);
    }
}

}  // namespace
}  // namespace physics_test
