// The crowd pass: members of crowd layers part without Box2D contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cstdint>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ParallelChunks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace eng;

constexpr float kStep = 0.02f;

// Counts the reports it gets.
class Counter : public ComponentOf<Counter> {
public:
    static constexpr const char* TypeName = "TestCrowdCounter";
    int triggers = 0, collisions = 0;
    void on_trigger_enter(Collider2D&) override { ++triggers; }
    void on_trigger_stay(Collider2D&) override { ++triggers; }
    void on_collision_enter(const Collision2D&) override { ++collisions; }
    void on_collision_stay(const Collision2D&) override { ++collisions; }
};

class CrowdTest : public ::testing::Test {
protected:
    Engine engine;
    PhysicsWorld world;
    const int crowd = layer_from_name("Enemy");

    GameObject* member(Vec2 pos, float radius, BodyType type = BodyType::Dynamic, float mass = 1.0f) {
        GameObject* g = GameObject::create("Member");
        g->set_layer(crowd);
        g->transform().set_position(pos);
        auto* rb = g->add_component<Rigidbody2D>();
        rb->set_body_type(type);
        rb->set_mass(mass);
        rb->set_freeze_rotation(true);
        g->add_component<CircleCollider2D>()->set_radius(radius);
        return g;
    }
    static Vec2 pos(GameObject* g) { return g->transform().position(); }
};

TEST_F(CrowdTest, OverlappingMembersPartToContactDistanceTheHeavierMovingLess) {
    GameObject* light = member({0, 0}, 0.5f, BodyType::Dynamic, 1.0f);
    GameObject* heavy = member({0.6f, 0}, 0.5f, BodyType::Dynamic, 3.0f);
    world.simulate(kStep);
    const Vec2 a = pos(light), b = pos(heavy);
    EXPECT_NEAR((b - a).magnitude(), 1.0f, 1e-5f);
    // 0.4 of overlap, shared 3 : 1 by the inverse masses.
    EXPECT_NEAR(a.x, -0.3f, 1e-5f);
    EXPECT_NEAR(b.x, 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(b.y, 0.0f);
    // They do not close on each other again.
    light->get_component<Rigidbody2D>()->set_velocity({1, 0});
    heavy->get_component<Rigidbody2D>()->set_velocity({-1, 0});
    world.simulate(kStep);
    EXPECT_GE((pos(heavy) - pos(light)).magnitude(), 1.0f - 1e-5f);
    EXPECT_NEAR(light->get_component<Rigidbody2D>()->velocity().x, -0.5f, 1e-5f);
    EXPECT_NEAR(heavy->get_component<Rigidbody2D>()->velocity().x, -0.5f, 1e-5f);
}

// Members spread far wider than a grid of cells could cover: pairs still part.
TEST_F(CrowdTest, MembersFarApartStillPartInPairs) {
    std::vector<std::pair<GameObject*, GameObject*>> pairs;
    for (Vec2 at : {Vec2{0, 0}, Vec2{3000, -2000}, Vec2{-2500, 3000}})
        pairs.emplace_back(member(at, 0.5f), member(at + Vec2{0.6f, 0}, 0.5f));
    world.simulate(kStep);
    for (const auto& [a, b] : pairs) EXPECT_NEAR((pos(b) - pos(a)).magnitude(), 1.0f, 1e-3f) << pos(a).x;
}

// Two small members closing fast meet as they would with no large member anywhere in
// the crowd: each pair is found by its own radii. Within a radius of each other they
// stop at contact.
TEST_F(CrowdTest, SmallMembersClosingFastMeetAsIfNoLargeOneWereThere) {
    for (float gap : {0.05f, 0.25f, 0.4f}) {
        Vec2 alone[2];
        for (bool large : {false, true}) {
            GameObject* big = large ? member({-20, 5}, 1.0f) : nullptr;
            GameObject* a = member({0, 0}, 0.3f);
            GameObject* b = member({0.6f + gap, 0}, 0.3f);
            a->get_component<Rigidbody2D>()->set_velocity({20, 0});
            b->get_component<Rigidbody2D>()->set_velocity({-20, 0});
            world.simulate(kStep);
            if (gap < 0.3f) {
                EXPECT_NEAR((pos(b) - pos(a)).magnitude(), 0.6f, 1e-4f) << large << " " << gap;
                EXPECT_NEAR(pos(a).x, 0.5f * gap, 1e-4f) << large << " " << gap;
            }
            if (!large) {
                alone[0] = pos(a);
                alone[1] = pos(b);
            } else {
                EXPECT_NEAR(pos(a).x, alone[0].x, 1e-5f) << gap;
                EXPECT_NEAR(pos(b).x, alone[1].x, 1e-5f) << gap;
            }
            for (GameObject* g : {big, a, b})
                if (g) destroy(g);
            engine.step_frame(0.0f);
        }
    }
}

TEST_F(CrowdTest, KinematicAndStaticMembersNeverYield) {
    for (BodyType type : {BodyType::Kinematic, BodyType::Static}) {
        GameObject* wall = member({10, 0}, 0.5f, type);
        GameObject* m = member({10.2f, 0}, 0.5f);
        world.simulate(kStep);
        EXPECT_EQ(pos(wall), (Vec2{10, 0})) << static_cast<int>(type);
        EXPECT_NEAR(pos(m).x, 11.0f, 1e-5f) << static_cast<int>(type);
        destroy(wall);
        destroy(m);
        engine.step_frame(0.0f);
    }
}

TEST_F(CrowdTest, MembersMakeNoSolidContactsButKeepTheirTriggerReports) {
    GameObject* a = member({0, 0}, 0.5f);
    GameObject* b = member({0.5f, 0}, 0.5f);
    auto* ca = a->add_component<Counter>();
    // A flock's sensing area: a trigger on the crowd layer.
    GameObject* sense = GameObject::create("Sense", a);
    sense->set_layer(crowd);
    auto* area = sense->add_component<CircleCollider2D>();
    area->set_radius(2.0f);
    area->set_is_trigger(true);
    for (int i = 0; i < 3; ++i) world.simulate(kStep);
    EXPECT_EQ(ca->collisions, 0);
    EXPECT_EQ(ca->triggers, 3);
    EXPECT_NE(b, nullptr);
}

// A line of members pressed against a kinematic one, step after step: each step
// starts from the speed the last one took away, so the press travels the whole line
// and the line holds at contact distance; when the press ends, nothing pushes on.
TEST_F(CrowdTest, APressedLineHoldsAndStopsWhenThePressEnds) {
    constexpr int kLine = 12;
    member({0, 0}, 0.5f, BodyType::Kinematic);
    std::vector<GameObject*> line;
    for (int i = 1; i <= kLine; ++i) line.push_back(member({static_cast<float>(i), 0}, 0.5f));
    for (int s = 0; s < 150; ++s) {
        for (GameObject* g : line) g->get_component<Rigidbody2D>()->set_velocity({-1, 0});
        world.simulate(kStep);
    }
    for (int i = 0; i < kLine; ++i) EXPECT_NEAR(pos(line[i]).x, i + 1.0f, 2e-3f) << i;
    for (GameObject* g : line) g->get_component<Rigidbody2D>()->set_velocity({0, 0});
    for (int s = 0; s < 3; ++s) world.simulate(kStep);
    for (int i = 0; i < kLine; ++i) {
        EXPECT_NEAR(pos(line[i]).x, i + 1.0f, 2e-3f) << i;
        EXPECT_NEAR(line[i]->get_component<Rigidbody2D>()->velocity().x, 0.0f, 1e-4f) << i;
    }
}

// Members leave a pressed line and others join it (one in the place a leaver had in
// the world's records, as a pooled enemy does): the speeds kept for the pairs that
// remain carry on, the newcomers start fresh, and the line closes up and holds at
// contact distance.
TEST_F(CrowdTest, APressedLineThatLosesAndGainsMembersHolds) {
    member({0, 0}, 0.5f, BodyType::Kinematic);
    std::vector<GameObject*> line;
    for (int i = 1; i <= 6; ++i) line.push_back(member({static_cast<float>(i), 0}, 0.5f));
    auto press = [&](int steps) {
        for (int s = 0; s < steps; ++s) {
            for (GameObject* g : line) g->get_component<Rigidbody2D>()->set_velocity({-1, 0});
            world.simulate(kStep);
        }
    };
    press(60);
    destroy(line[2]);
    line.erase(line.begin() + 2);
    press(1);
    engine.step_frame(0.0f);
    line.push_back(member({7.5f, 0}, 0.5f));
    line.push_back(member({8.5f, 0}, 0.5f));
    press(150);
    for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(pos(line[i]).x, i + 1.0f, 2e-3f) << i;
}

// The hero: a kinematic circle on a layer of its own. Members pressing on it stop at
// it in the pass (not pushed into it and shoved back onto each other by Box2D), and
// their solid contact with it is still reported.
TEST_F(CrowdTest, MembersStopAtAKinematicCircleOfAnotherLayerAndStillTouchIt) {
    GameObject* hero = GameObject::create("Hero");
    hero->set_layer(layer_from_name("Player"));
    auto* rb = hero->add_component<Rigidbody2D>();
    rb->set_body_type(BodyType::Kinematic);
    hero->add_component<CircleCollider2D>()->set_radius(0.35f);
    auto* reports = hero->add_component<Counter>();
    std::vector<GameObject*> line;
    for (int i = 0; i < 4; ++i) line.push_back(member({0.5f + 0.55f * static_cast<float>(i), 0}, 0.3f));
    for (int s = 0; s < 50; ++s) {
        for (GameObject* g : line) g->get_component<Rigidbody2D>()->set_velocity({-1, 0});
        world.simulate(kStep);
    }
    EXPECT_EQ(pos(hero), (Vec2{0, 0}));
    EXPECT_GT(reports->collisions, 40);
    EXPECT_NEAR(pos(line[0]).x, 0.65f, 0.01f);
    for (int i = 1; i < 4; ++i) EXPECT_GE(pos(line[i]).x - pos(line[i - 1]).x, 0.6f - 1e-3f) << i;
}

// A small push apart travels with the step: each member ends the step moved by its
// share of the overlap plus its own motion, and keeps its own velocity after it, with
// and without drag.
TEST_F(CrowdTest, ASmallPushMovesMembersInTheStepAndLeavesTheirOwnVelocity) {
    for (float drag : {0.0f, 2.0f}) {
        GameObject* a = member({0, 0}, 0.5f);
        GameObject* b = member({0.98f, 0}, 0.5f);
        for (GameObject* g : {a, b}) {
            auto* rb = g->get_component<Rigidbody2D>();
            rb->set_linear_drag(drag);
            rb->set_velocity({0, 1});
        }
        world.simulate(kStep);
        const float v = 1.0f / (1.0f + kStep * drag);  // Box2D's drag over one step
        EXPECT_NEAR(pos(a).x, -0.01f, 1e-5f) << drag;
        EXPECT_NEAR(pos(b).x, 0.99f, 1e-5f) << drag;
        for (GameObject* g : {a, b}) {
            EXPECT_NEAR(pos(g).y, kStep * v, 1e-5f) << drag;
            EXPECT_EQ(g->get_component<Rigidbody2D>()->position(), pos(g)) << drag;
            const Vec2 vel = g->get_component<Rigidbody2D>()->velocity();
            EXPECT_NEAR(vel.x, 0.0f, 1e-4f) << drag;
            EXPECT_NEAR(vel.y, v, 1e-4f) << drag;
        }
        destroy(a);
        destroy(b);
        engine.step_frame(0.0f);
    }
}

// Members pressed into a wall: the front one is stopped by it, and no one is sent back
// from it, while the press lasts or after it ends.
TEST_F(CrowdTest, MembersPressedIntoAWallStopAtItAndAreNotSentBack) {
    GameObject* wall = GameObject::create("Wall");
    wall->transform().set_position({-0.5f, 0});
    wall->add_component<BoxCollider2D>()->set_size({1.0f, 4.0f});
    std::vector<GameObject*> line;
    for (int i = 0; i < 3; ++i) line.push_back(member({0.4f + 0.65f * static_cast<float>(i), 0}, 0.3f));
    float deepest = 1;
    for (int s = 0; s < 100; ++s) {
        for (GameObject* g : line) g->get_component<Rigidbody2D>()->set_velocity({-1, 0});
        world.simulate(kStep);
        for (GameObject* g : line) EXPECT_LE(g->get_component<Rigidbody2D>()->velocity().x, 1e-3f) << s;
        deepest = std::min(deepest, pos(line[0]).x);
    }
    EXPECT_GE(deepest, 0.25f);
    for (GameObject* g : line) g->get_component<Rigidbody2D>()->set_velocity({0, 0});
    for (int s = 0; s < 20; ++s) {
        world.simulate(kStep);
        for (GameObject* g : line) EXPECT_NEAR(g->get_component<Rigidbody2D>()->velocity().x, 0.0f, 1e-3f) << s;
    }
    EXPECT_NEAR(pos(line[0]).x, 0.3f, 0.01f);
    for (int i = 1; i < 3; ++i) EXPECT_GE(pos(line[i]).x - pos(line[i - 1]).x, 0.59f) << i;
}

// Logs the solid contacts it gets: enter, stay and exit, with the other side's name.
class Touches : public ComponentOf<Touches> {
public:
    static constexpr const char* TypeName = "TestCrowdTouches";
    int enters = 0, stays = 0, exits = 0;
    std::string other;
    void on_collision_enter(const Collision2D& c) override { seen(c, enters); }
    void on_collision_stay(const Collision2D& c) override { seen(c, stays); }
    void on_collision_exit(const Collision2D& c) override { seen(c, exits); }

private:
    void seen(const Collision2D& c, int& n) {
        ++n;
        other = c.game_object() ? c.game_object()->name() : "";
    }
};

// A prop: a static body's box (turned by `angle` degrees) or circle, on the default layer.
GameObject* prop(Vec2 at, Vec2 box, float radius, float angle = 0.0f) {
    GameObject* g = GameObject::create("Prop");
    g->transform().set_position(at);
    g->transform().set_rotation(angle);
    g->add_component<Rigidbody2D>()->set_body_type(BodyType::Static);
    if (radius > 0) g->add_component<CircleCollider2D>()->set_radius(radius);
    else g->add_component<BoxCollider2D>()->set_size(box);
    return g;
}

// How far a point is outside a prop made by prop() (negative: inside).
float outside(Vec2 p, Vec2 at, Vec2 box, float radius, float angle) {
    const Vec2 d = p - at;
    if (radius > 0) return d.magnitude() - radius;
    const float a = -angle * 3.14159265f / 180.0f;
    const float lx = std::abs(d.x * std::cos(a) - d.y * std::sin(a)) - 0.5f * box.x;
    const float ly = std::abs(d.x * std::sin(a) + d.y * std::cos(a)) - 0.5f * box.y;
    const float ox = std::max(lx, 0.0f), oy = std::max(ly, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(lx, ly), 0.0f);
}

// A member walking into a prop: the prop's box (or circle radius) and turn, where the
// member starts from the prop's centre and how fast it goes.
struct PropCase {
    const char* name;
    Vec2 box;
    float radius, angle;
    Vec2 from, velocity;
};
const PropCase kPropWalks[] = {
    {"onto a side, sliding", {0.75f, 0.7f}, 0, 0, {-2.0f, 0.1f}, {3.0f, 0.4f}},
    {"onto a corner", {0.75f, 0.7f}, 0, 0, {-2.0f, -1.7f}, {2.0f, 1.6f}},
    {"onto a turned box", {1.0f, 0.5f}, 0, 30, {0.2f, -2.0f}, {0.3f, 3.0f}},
    {"onto a circle", {}, 0.4f, 0, {-2.0f, 0.2f}, {3.0f, 0.0f}},
};

// Props are met in the crowd pass, not in Box2D: a member walking into one, onto a
// side, a corner, a turned box or a circle, slides along it or stops at it within
// Box2D's slop, outside Box2D's islands, and the touching is reported to both sides as
// Box2D reports it: entered when it begins, staying while it lasts, ended when it ends,
// touching within Box2D's skin of a box (its polygon radius) and at a circle's edge.
TEST_F(CrowdTest, MembersMeetPropsOutsideBox2DAndStillReportTouchingThem) {
    std::vector<PropCase> cases(std::begin(kPropWalks), std::end(kPropWalks));
    cases.push_back({"from inside a box", {0.75f, 0.7f}, 0, 0, {0.1f, 0.15f}, {0.0f, 0.0f}});
    constexpr float r = 0.3f;
    struct Seen {
        Touches* t;
        int enters = 0, stays = 0, exits = 0;
        bool was = false;
    };
    // One step's reports on one side: an enter after none, a stay after one, an exit
    // after one and then none.
    auto check = [](Seen& k, int s) {
        const int entered = k.t->enters - k.enters, stayed = k.t->stays - k.stays, exited = k.t->exits - k.exits;
        k.enters = k.t->enters;
        k.stays = k.t->stays;
        k.exits = k.t->exits;
        const bool now = entered + stayed > 0;
        EXPECT_EQ(entered, now && !k.was ? 1 : 0) << "step " << s;
        EXPECT_EQ(stayed, now && k.was ? 1 : 0) << "step " << s;
        EXPECT_EQ(exited, !now && k.was ? 1 : 0) << "step " << s;
        k.was = now;
    };
    for (const PropCase& k : cases) {
        SCOPED_TRACE(k.name);
        const Vec2 at{5.0f, 5.0f};
        GameObject* p = prop(at, k.box, k.radius, k.angle);
        GameObject* m = member(at + k.from, r);
        Seen sides[2] = {{p->add_component<Touches>()}, {m->add_component<Touches>()}};
        auto* rb = m->get_component<Rigidbody2D>();
        // Clearly touching and clearly apart, as Box2D has it (a box's square corners
        // grown by its skin reach a little further than the skin).
        const float touching = k.radius > 0 ? -0.002f : 0.008f, apart = k.radius > 0 ? 0.002f : 0.0145f;
        int touched = 0, free_touching = 0;
        for (int s = 0; s < 60; ++s) {
            rb->set_velocity(k.velocity);
            world.simulate(kStep);
            for (Seen& side : sides) check(side, s);
            const float gap = outside(pos(m), at, k.box, k.radius, k.angle) - r;
            EXPECT_GT(gap, -0.01f) << "step " << s;
            if (gap < touching) {
                EXPECT_TRUE(sides[1].was) << "step " << s;
                ++touched;
                free_touching += world.last_step().free_members == 1;
            }
            if (gap > apart) { EXPECT_FALSE(sides[1].was) << "step " << s; }
            EXPECT_EQ(sides[0].was, sides[1].was) << "step " << s;
        }
        EXPECT_GT(touched, 10);
        if (k.velocity.y != 0) { EXPECT_GT(free_touching, 0) << "sliding along it outside Box2D's islands"; }
        EXPECT_EQ(pos(p), at);
        EXPECT_EQ(sides[0].t->other, "Member");
        EXPECT_EQ(sides[1].t->other, "Prop");
        // Taken away: the touching ends, on both sides.
        m->transform().set_position(at + Vec2{0.0f, 3.0f});
        rb->set_velocity({0, 0});
        world.simulate(kStep);
        for (Seen& side : sides) {
            check(side, 60);
            EXPECT_GT(side.enters, 0);
            EXPECT_EQ(side.exits, side.enters);
        }
        destroy(p);
        destroy(m);
        engine.step_frame(0.0f);
    }
}

// The members near a prop are found through the crowd's grid of cells, or, when the
// crowd spreads too far for one, by searching its rows: a member walking into a prop
// takes the same path either way, and stops at it.
TEST_F(CrowdTest, APropStopsAMemberAlikeHoweverFarTheCrowdSpreads) {
    constexpr float r = 0.3f;
    for (const PropCase& k : kPropWalks) {
        SCOPED_TRACE(k.name);
        std::vector<Vec2> paths[2];
        for (int far = 0; far < 2; ++far) {
            const Vec2 at{5.0f, 5.0f};
            GameObject* p = prop(at, k.box, k.radius, k.angle);
            GameObject* m = member(at + k.from, r);
            // Ten thousand units off: more cells than the grid would hold.
            GameObject* other = far ? member({1e4f, -1e4f}, r) : nullptr;
            auto* rb = m->get_component<Rigidbody2D>();
            for (int s = 0; s < 60; ++s) {
                rb->set_velocity(k.velocity);
                world.simulate(kStep);
                paths[far].push_back(pos(m));
                EXPECT_GT(outside(pos(m), at, k.box, k.radius, k.angle) - r, -0.01f) << "step " << s;
            }
            destroy(p);
            destroy(m);
            if (other) destroy(other);
            engine.step_frame(0.0f);
        }
        for (size_t s = 0; s < paths[0].size(); ++s) {
            EXPECT_EQ(paths[0][s].x, paths[1][s].x) << "step " << s;
            EXPECT_EQ(paths[0][s].y, paths[1][s].y) << "step " << s;
        }
    }
}

// A line pressed into a prop holds at it: the front member stops at its side, none is
// pushed into it or sent back, and the line stays at contact distance.
TEST_F(CrowdTest, APressedLineHoldsAtAProp) {
    GameObject* p = prop({0, 0}, {0.75f, 0.7f}, 0);
    std::vector<GameObject*> line;
    for (int i = 0; i < 5; ++i) line.push_back(member({0.8f + 0.65f * static_cast<float>(i), 0.05f}, 0.3f));
    for (int s = 0; s < 150; ++s) {
        std::vector<float> before;
        for (GameObject* g : line) {
            g->get_component<Rigidbody2D>()->set_velocity({-1, 0});
            before.push_back(pos(g).x);
        }
        world.simulate(kStep);
        EXPECT_GT(pos(line[0]).x, 0.375f + 0.3f - 0.01f) << s;
        for (size_t i = 0; i < line.size(); ++i) EXPECT_LE(pos(line[i]).x, before[i] + 1e-3f) << s << " " << i;
    }
    EXPECT_NEAR(pos(line[0]).x, 0.375f + 0.3f, 0.01f);
    for (int i = 1; i < 5; ++i) EXPECT_GE(pos(line[i]).x - pos(line[i - 1]).x, 0.6f - 2e-3f) << i;
    EXPECT_EQ(pos(p), (Vec2{0, 0}));
}

// A crowd of members of several masses closing on the origin; the positions after it.
// Props (turned boxes and circles) among them, when asked.
std::vector<Vec2> run_crowd(unsigned seed, int count = 300, float spread = 4.0f, int steps = 60, int props = 0) {
    Engine engine;
    PhysicsWorld world;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-spread, spread), mass(0.5f, 3.0f);
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < props; ++i)
        prop({coord(rng), coord(rng)}, {0.75f, 0.7f}, i % 3 == 2 ? 0.4f : 0.0f, 20.0f * static_cast<float>(i));
    // A kinematic circle of another layer at the centre, which every pair near it shares.
    GameObject* hero = GameObject::create("Hero");
    hero->set_layer(layer_from_name("Player"));
    auto* hero_body = hero->add_component<Rigidbody2D>();
    hero_body->set_body_type(BodyType::Kinematic);
    hero->add_component<CircleCollider2D>()->set_radius(1.0f);
    for (int i = 0; i < count; ++i) {
        GameObject* g = GameObject::create("M");
        g->set_layer(layer_from_name("Enemy"));
        g->transform().set_position({coord(rng), coord(rng)});
        auto* rb = g->add_component<Rigidbody2D>();
        rb->set_mass(mass(rng));
        g->add_component<CircleCollider2D>()->set_radius(0.3f);
        bodies.push_back(rb);
    }
    for (int s = 0; s < steps; ++s) {
        for (Rigidbody2D* rb : bodies) rb->set_velocity(rb->position() * -0.5f);
        world.simulate(kStep);
    }
    std::vector<Vec2> out;
    for (Rigidbody2D* rb : bodies) {
        out.push_back(rb->position());
        out.push_back(rb->velocity());
    }
    return out;
}

void expect_same_bits(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(std::bit_cast<uint32_t>(a[i].x), std::bit_cast<uint32_t>(b[i].x)) << i;
        EXPECT_EQ(std::bit_cast<uint32_t>(a[i].y), std::bit_cast<uint32_t>(b[i].y)) << i;
    }
}

TEST(CrowdRuns, RepeatExactlyForOneSeed) { expect_same_bits(run_crowd(7), run_crowd(7)); }

// A jam large enough for every part of the pass to go in chunks on several threads (its
// largest pair groups too) gives the bits it gives on one, whatever the number of
// threads.
TEST(CrowdRuns, GiveTheSameBitsOnOneThreadAndOnSeveral) {
    const int before = ParallelChunks::threads();
    ParallelChunks::set_threads(1);
    const std::vector<Vec2> one = run_crowd(11, 5000, 22.0f, 12);
    for (int n : {2, 5}) {
        ParallelChunks::set_threads(n);
        expect_same_bits(one, run_crowd(11, 5000, 22.0f, 12));
    }
    ParallelChunks::set_threads(before);
}

// The same among props, which every pair near one shares.
TEST(CrowdRuns, GiveTheSameBitsOnOneThreadAndOnSeveralAmongProps) {
    const int before = ParallelChunks::threads();
    ParallelChunks::set_threads(1);
    const std::vector<Vec2> one = run_crowd(13, 5000, 22.0f, 12, 60);
    for (int n : {2, 5}) {
        ParallelChunks::set_threads(n);
        expect_same_bits(one, run_crowd(13, 5000, 22.0f, 12, 60));
    }
    ParallelChunks::set_threads(before);
}

// A jam whose poses are read and written in chunks on several threads, with what those
// chunks leave to the pass in order after them: members placed by hand, a kinematic
// mover, members carrying others as children (the carried ones created first, so slot
// order and the tree's order differ), members changing layer, a collider's offset
// changing. Same bits on one thread and on several.
std::vector<Vec2> run_busy_crowd() {
    Engine engine;
    PhysicsWorld world;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-20.0f, 20.0f);
    GameObject* hero = GameObject::create("Hero");
    hero->set_layer(layer_from_name("Player"));
    auto* hero_body = hero->add_component<Rigidbody2D>();
    hero_body->set_body_type(BodyType::Kinematic);
    hero->add_component<CircleCollider2D>()->set_radius(1.0f);
    auto member = [&](GameObject* parent) {
        GameObject* g = GameObject::create("M", parent);
        g->set_layer(layer_from_name("Enemy"));
        g->transform().set_position({coord(rng), coord(rng)});
        auto* rb = g->add_component<Rigidbody2D>();
        rb->set_gravity_scale(0.0f);
        g->add_component<CircleCollider2D>()->set_radius(0.3f);
        return rb;
    };
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 3000; ++i) bodies.push_back(member(nullptr));
    for (int i = 0; i < 40; ++i) {
        Rigidbody2D* carried = member(nullptr);
        Rigidbody2D* carrier = member(nullptr);
        carried->game_object().transform().set_parent(&carrier->game_object().transform());
        bodies.push_back(carried);
        bodies.push_back(carrier);
    }
    for (int s = 0; s < 16; ++s) {
        for (Rigidbody2D* rb : bodies) rb->set_velocity(rb->position() * -0.5f);
        hero_body->move_position({0.1f * static_cast<float>(s), 0.0f});
        for (size_t i = static_cast<size_t>(s); i < bodies.size(); i += 97) {
            Transform& t = bodies[i]->game_object().transform();
            t.set_position(t.position() + Vec2{0.05f, -0.05f});
        }
        if (s == 4)
            for (size_t i = 11; i < bodies.size(); i += 301) bodies[i]->game_object().set_layer(layer_from_name("Default"));
        if (s == 8) bodies[1500]->game_object().get_component<CircleCollider2D>()->set_offset({0.1f, 0.0f});
        world.simulate(kStep);
    }
    std::vector<Vec2> out;
    for (Rigidbody2D* rb : bodies) {
        out.push_back(rb->position());
        out.push_back(rb->velocity());
        out.push_back(rb->game_object().transform().position());
    }
    return out;
}

TEST(CrowdRuns, GiveTheSameBitsOnOneThreadAndOnSeveralWhilePlacedMovedAndCarried) {
    const int before = ParallelChunks::threads();
    ParallelChunks::set_threads(1);
    const std::vector<Vec2> one = run_busy_crowd();
    for (int n : {2, 5}) {
        ParallelChunks::set_threads(n);
        expect_same_bits(one, run_busy_crowd());
    }
    ParallelChunks::set_threads(before);
}

}  // namespace
