// Edge colliders in the physics passes: a line, not an area, met from both sides by
// triggers, solids and queries, on the layers' terms; its points can change live.
#include "engine/physics/EdgeCollider2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsFixture.h"

namespace {

using namespace eng;
using namespace physics_test;

// Adds to the physics fixture a closed outline to test against and a count of the colliders a
// circle overlaps.
class EdgeTest : public PhysicsTest {
protected:
    // A 4 x 2 outline around the origin, closed by repeating its first point.
    EdgeCollider2D* outline(GameObject* g, bool trigger) {
        auto* e = g->add_component<EdgeCollider2D>();
        // Five points make four segments: walls at x -2 and 2, top and bottom at y 1 and -1.
        e->set_points({{-2, -1}, {-2, 1}, {2, 1}, {2, -1}, {-2, -1}});
        e->set_is_trigger(trigger);
        return e;
    }
    // Counts colliders, not segments: a circle over a corner of the outline still gives 1.
    size_t hits_at(Vec2 p, float r) { return world.overlap_circle(p, r).size(); }
};

TEST_F(EdgeTest, TriggersMeetTheLineNotTheAreaInside) {
    GameObject* walls = object("Walls", {0, 0}, std::nullopt);
    outline(walls, true);
    GameObject* mover = object("Mover", {0, 0}, BodyType::Kinematic);
    circle(mover, 0.25f, true);
    // Inside, across the right-hand wall, outside, back inside.
    const std::vector<std::pair<float, const char*>> path = {
        {0.0f, nullptr}, {1.9f, "enter"}, {2.1f, "stay"}, {2.5f, "exit"}, {0.0f, nullptr}};
    // With radius 0.25 the mover spans 1.65 to 2.15 at x 1.9 and 1.85 to 2.35 at 2.1, both across
    // the wall at 2. At 2.5 it begins at 2.25, clear of it. The last move jumps back over the wall
    // and expects no report, since only the place where a step finds the mover counts, not the way
    // there.
    for (auto [x, what] : path) {
        mover->transform().set_position({x, 0});
        step();
        Log expect;
        // A null entry leaves the expected log empty, so a stray report fails the test as much as
        // a missing one.
        if (what) expect = {std::string(what) + " Walls"};
        EXPECT_EQ(rec(mover).take(), expect) << "at x " << x;
    }
}

TEST_F(EdgeTest, SolidLinesStopBodiesFromEitherSideAndReportOnceAtACorner) {
    GameObject* walls = object("Walls", {0, 0}, std::nullopt);
    outline(walls, false);
    struct Case {
        Vec2 start, velocity;
        bool stays_inside;
    };
    // Both balls head for the right-hand wall at x 2, one from the centre and one from x 4, so the
    // same segment is met from each of its sides.
    for (const Case& c : {Case{{0, 0}, {5, 0}, true}, Case{{4, 0}, {-5, 0}, false}}) {
        GameObject* ball = object("Ball", c.start, BodyType::Dynamic);
        circle(ball, 0.25f, false);
        ball->get_component<Rigidbody2D>()->set_velocity(c.velocity);
        step(60);
        const float x = ball->transform().position().x;
        if (c.stays_inside) { EXPECT_LT(x, 2.0f); }
        else EXPECT_GT(x, 2.0f);
        const Log log = rec(ball).take();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), "hit Walls");
    }
    // Pushed into the corner the ball touches two segments: one contact, one report.
    GameObject* ball = object("Ball", {1.6f, 0.6f}, BodyType::Dynamic);
    circle(ball, 0.25f, false);
    // The ball's edge starts 0.15 from the right-hand wall (2 - 1.85) and 0.15 from the top (1 -
    // 0.85), so equal speeds on both axes bring it to the two segments together.
    ball->get_component<Rigidbody2D>()->set_velocity({5, 5});
    step(30);
    const Log log = rec(ball).take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "hit Walls"), 1) << log.size();
    // The ball is still pressed into the corner at the end, so no segment's contact may be
    // reported as an end of the whole.
    EXPECT_EQ(std::count(log.begin(), log.end(), "unhit Walls"), 0);
}

TEST_F(EdgeTest, LayersThatDoNotTouchPassThrough) {
    const int a = layer_from_name("Enemy"), b = layer_from_name("Projectile");
    world.set_layers_collide(a, b, false);
    GameObject* walls = object("Walls", {0, 0}, std::nullopt);
    walls->set_layer(a);
    outline(walls, false);
    GameObject* ball = object("Ball", {0, 0}, BodyType::Dynamic);
    ball->set_layer(b);
    circle(ball, 0.25f, false);
    ball->get_component<Rigidbody2D>()->set_velocity({5, 0});
    step(60);
    // Well beyond the wall at 2, so the ball was not merely leaning into it.
    EXPECT_GT(ball->transform().position().x, 4.0f);
    // Layers kept apart silence the reports on both sides as well as the push.
    EXPECT_TRUE(rec(ball).take().empty());
    EXPECT_TRUE(rec(walls).take().empty());
}

TEST_F(EdgeTest, OverlapAndRayQueriesSeeTheSegments) {
    GameObject* walls = object("Walls", {0, 0}, std::nullopt);
    outline(walls, false);
    struct Case {
        Vec2 at;
        float r;
        size_t hits;
    };
    // The nearest line is 1 away from the centre, out of reach of radius 0.5. At x 2.1 the wall is
    // 0.1 away and within 0.2; at 2.3 it is 0.3 away and missed. The circle at (2.1, 1.1) reaches
    // both segments at the corner, about 0.14 away, and still gives one hit.
    for (const Case& c : {Case{{0, 0}, 0.5f, 0}, Case{{2.1f, 0}, 0.2f, 1}, Case{{2.3f, 0}, 0.2f, 0},
                          Case{{0, 1.1f}, 0.2f, 1}, Case{{2.1f, 1.1f}, 0.2f, 1}, Case{{3, 3}, 1.0f, 0}})
        EXPECT_EQ(hits_at(c.at, c.r), c.hits) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(world.overlap_box({0, 0}, {3.8f, 1.8f}, 0).size(), 0u);  // inside, clear of the lines
    EXPECT_EQ(world.overlap_box({0, 0}, {4.2f, 0.5f}, 0).size(), 1u);  // across both side walls
    // Half the box is 0.1 wide, so unturned it begins at 2.03 and misses the wall at 2. Turned by
    // 45 degrees its corner reaches 0.141, to about 1.989, and crosses it.
    EXPECT_EQ(world.overlap_box({2.13f, 0}, {0.2f, 0.2f}, 45).size(), 1u);
    EXPECT_EQ(world.overlap_box({2.13f, 0}, {0.2f, 0.2f}, 0).size(), 0u);

    // From inside, a ray meets the wall facing it; from outside, the near wall.
    RaycastHit2D hit = world.raycast({0, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-5f);
    // The normal faces back along the ray, here into the outline: a line has no fixed outer side.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    hit = world.raycast({0, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // The top is 4 away from y 5, so a ray of 3.9 ends at 1.1, just short of it.
    EXPECT_FALSE(world.raycast({0, 5}, {0, -1}, 3.9f));
    // This ray runs parallel to the right-hand wall, one unit outside it.
    EXPECT_FALSE(world.raycast({3, 0}, {0, 1}, 10));
}

TEST_F(EdgeTest, NewPointsScaleAndTheParentsMoveCarryTheLiveLine) {
    GameObject* cam = object("Camera", {0, 0}, std::nullopt);
    GameObject* edges = object("Edges", {0, 0}, std::nullopt, cam);
    EdgeCollider2D* e = outline(edges, true);
    step();
    EXPECT_EQ(hits_at({2, 0}, 0.1f), 1u);
    // The right-hand wall pulled in, as the safe area does.
    e->set_points({{-2, -1}, {-2, 1}, {1.5f, 1}, {1.5f, -1}, {-2, -1}});
    // Asked without a step in between: new points must show in queries at once, and the old wall
    // must be gone.
    EXPECT_EQ(hits_at({2, 0}, 0.1f), 0u);
    EXPECT_EQ(hits_at({1.5f, 0}, 0.1f), 1u);
    // Scaled twice as wide, then carried by the parent.
    edges->transform().set_local_scale({2, 1});
    step();
    // The scale applies to the points as last set: 1.5 x 2 puts the right-hand wall at 3.
    EXPECT_EQ(hits_at({3, 0}, 0.1f), 1u);
    cam->transform().set_position({10, 0});
    step();
    EXPECT_EQ(hits_at({3, 0}, 0.1f), 0u);
    // The parent's move is added after the child's scale: 10 + 1.5 x 2 = 13.
    EXPECT_EQ(hits_at({13, 0}, 0.1f), 1u);
    EXPECT_EQ(hits_at({6, 0}, 0.1f), 1u);  // the left wall, at 10 - 4
}

TEST_F(EdgeTest, ShortAndBrokenLinesAreHarmless) {
    GameObject* g = object("Line", {0, 0}, std::nullopt);
    auto* e = g->add_component<EdgeCollider2D>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Without the NaN point the two that remain coincide, leaving a line of no length at (1, 0)
    // that queries must still find.
    e->set_points({{1, 0}, {nan, 0}, {1, 0}});
    EXPECT_EQ(e->points().size(), 2u);  // the broken point is gone
    GameObject* ball = object("Ball", {1, 0.1f}, BodyType::Dynamic);
    circle(ball, 0.25f, false);
    step(5);
    EXPECT_EQ(hits_at({1, 0}, 0.05f), 2u);  // the point and the ball
    e->set_points({});
    step(5);
    // With no points left the edge collider matches nothing, and the one hit is the ball, still
    // near (1, 0).
    EXPECT_EQ(hits_at({1, 0}, 0.05f), 1u);
}

TEST_F(EdgeTest, EdgesComeFromObjectFiles) {
    nlohmann::json j = {{"name", "ScreenEdges"},
                        {"components",
                         {{{"type", "EdgeCollider2D"},
                           {"is_trigger", true},
                           {"offset", {0, 1}},
                           {"points", {{-1, 0}, {1, 0}, {1, 2}}}}}}};
    auto go = object_from_json(j, "edges.json");
    auto* e = go->get_component<EdgeCollider2D>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->is_trigger());
    EXPECT_EQ(e->points(), (std::vector<Vec2>{{-1, 0}, {1, 0}, {1, 2}}));
    // The scene takes the object over here, so what is read through go comes before this line.
    engine.scenes().active_scene().add_root(std::move(go));
    EXPECT_EQ(world.collider_count(), 1u);
    // Moved up by the offset: from (-1, 1) over (1, 1) to (1, 3).
    EXPECT_EQ(hits_at({1, 2}, 0.1f), 1u);
    // This miss is what proves the offset: without it the first segment would run through (0, 0),
    // while (1, 2) would be hit either way, as the end of the unmoved line.
    EXPECT_EQ(hits_at({0, 0}, 0.1f), 0u);
}

}  // namespace
