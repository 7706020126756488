/*
 * Checks the physics world by what a game can see of it: the reports an object's recorder logs,
 * positions and velocities after a step, and the answers of overlap and ray queries. A typical
 * test builds objects with the fixture, changes a transform, body, layer or collider, runs a step
 * and compares the log taken since the last one. Contact reports come out of a step, while queries
 * also answer before the first one. Removal has two stages, a destroy that marks and a later flush
 * or end of frame that frees, and several tests step between the two.
 */
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace eng;
using namespace physics_test;

// ---- Triggers ---------------------------------------------------------------------

struct TriggerCase {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    BodyType mover;
    std::optional<BodyType> other;  // none: a collider without a body
};

// Runs one path for each pair of body types; at least one side of each pair can move, since two
// static sides report nothing (see TwoStaticCollidersNeverReport).
class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairs, EnterStayEachStepExit) {
    const TriggerCase& tc = GetParam();
    GameObject* mover = object("Mover", {-3, 0}, tc.mover);
    circle(mover, 0.5f, true);
    GameObject* other = object("Other", {0, 0}, tc.other);
    // The other side is solid: one trigger in a pair is enough to make both sides get trigger
    // reports instead of solid contacts.
    box(other, {1, 1}, false);

    // Each entry is a place for the mover and the report due in the step after it, null for none.
    // The box spans x -0.5 to 0.5 and the mover's radius is 0.5, so at -0.8 it reaches -0.3 and
    // overlaps, while at -3 it ends at -2.5. The last entry repeats -3 to show that an exit is
    // reported once.
    const std::vector<std::pair<float, const char*>> path = {
        {-3.0f, nullptr}, {-0.8f, "enter"}, {-0.5f, "stay"}, {-0.2f, "stay"}, {-3.0f, "exit"}, {-3.0f, nullptr}};
    for (auto [x, what] : path) {
        mover->transform().set_position({x, 0});
        step();
        Log expect_mover, expect_other;
        if (what) {
            expect_mover = {std::string(what) + " Other"};
            expect_other = {std::string(what) + " Mover"};
        }
        // take() empties the log, so each step is compared by itself and a report too many or a
        // step too late fails here.
        EXPECT_EQ(rec(mover).take(), expect_mover) << "at x " << x;
        EXPECT_EQ(rec(other).take(), expect_other) << "at x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(BodyTypes, TriggerPairs,
                         ::testing::Values(TriggerCase{"KinematicKinematic", BodyType::Kinematic, BodyType::Kinematic},
                                           TriggerCase{"KinematicStatic", BodyType::Kinematic, std::nullopt},
                                           TriggerCase{"DynamicStatic", BodyType::Dynamic, std::nullopt},
                                           TriggerCase{"KinematicStaticBody", BodyType::Kinematic, BodyType::Static}),
                         [](const auto& info) { return std::string(info.param.name); });

// One circle has no body and the other a static one. Both are triggers of radius 1 with centres
// 0.5 apart, so they overlap deeply, and the silence comes from neither being able to move.
TEST_F(PhysicsTest, TwoStaticCollidersNeverReport) {
    GameObject* a = object("A", {0, 0}, std::nullopt);
    circle(a, 1, true);
    GameObject* b = object("B", {0.5f, 0}, BodyType::Static);
    circle(b, 1, true);
    step(2);
    EXPECT_TRUE(rec(a).log.empty());
    EXPECT_TRUE(rec(b).log.empty());
}

// The hand has no body of its own, so its collider belongs to the hero's. At local (1, 0) under a
// hero at (-5, 0) it lies at (-4, 0), right on the coin.
TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    GameObject* hero = object("Hero", {-5, 0}, BodyType::Kinematic);
    GameObject* hand = object("Hand", {1, 0}, std::nullopt, hero);
    CircleCollider2D* c = circle(hand, 0.25f, true);
    GameObject* coin = object("Coin", {-4, 0}, std::nullopt);
    circle(coin, 0.25f, true);

    step();
    EXPECT_EQ(c->attached_rigidbody(), hero->get_component<Rigidbody2D>());
    EXPECT_EQ(rec(hero).take(), (Log{"enter Coin"}));
    EXPECT_EQ(rec(hand).take(), (Log{"enter Coin"}));
    // The coin is told of the collider's object, not of the object that holds the body, though
    // both of those get the report.
    EXPECT_EQ(rec(coin).take(), (Log{"enter Hand"}));

    // The child's collider moves with its body.
    hero->get_component<Rigidbody2D>()->move_position({0, 0});
    step();
    // The hero is now at the origin and the hand at (1, 0), 5 units from the coin.
    EXPECT_EQ(rec(hero).take(), (Log{"exit Coin"}));
    EXPECT_EQ(rec(coin).take(), (Log{"exit Hand"}));
}

// Solver pushes on a child's collider must move the parent's body. The turret at (0, 1) with
// radius 0.5 reaches up to y 1.5, while the wall's lower face is at 1.6 - 0.25 = 1.35, so the tank
// has to sink by about 0.15.
TEST_F(PhysicsTest, ChildSolidColliderIsPartOfItsParentsBody) {
    GameObject* tank = object("Tank", {0, 0}, BodyType::Dynamic);
    tank->transform().set_rotation(90);
    // With the rotation frozen at 90 degrees the turret stays straight above the tank, which lets
    // the checks below expect a plain offset of 1 in y.
    tank->get_component<Rigidbody2D>()->set_freeze_rotation(true);
    GameObject* turret = object("Turret", {1, 0}, std::nullopt, tank);  // world (0, 1)
    circle(turret, 0.5f, false);
    GameObject* wall = object("Wall", {0, 1.6f}, std::nullopt);
    box(wall, {4, 0.5f}, false);
    step(30);
    const Vec2 p = tank->transform().position();
    EXPECT_LT(p.y, -0.1f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(turret->transform().position().y, p.y + 1.0f, 1e-4f);
    // Only the first line is compared, since contact may end and begin again while the solver
    // pushes the two apart.
    EXPECT_EQ(rec(tank).log.front(), "hit Wall");
    EXPECT_EQ(rec(turret).log.front(), "hit Wall");
    EXPECT_EQ(rec(wall).log.front(), "hit Turret");
}

// A collider that registered without a body must be handed over when a body appears on its object.
// Switching the object off and on registers both again and must end in the same pairing, and a
// disabled body must let go of the collider. All of this holds without a step.
TEST_F(PhysicsTest, BodyEnabledAfterItsCollidersTakesThemOver) {
    GameObject* g = object("Crate", {0, 0}, std::nullopt);
    CircleCollider2D* c = circle(g, 0.5f, false);
    auto* rb = g->add_component<Rigidbody2D>();
    rb->set_body_type(BodyType::Kinematic);
    EXPECT_EQ(c->attached_rigidbody(), rb);
    g->set_active(false);
    g->set_active(true);
    EXPECT_EQ(c->attached_rigidbody(), rb);
    rb->set_enabled(false);
    EXPECT_EQ(c->attached_rigidbody(), nullptr);
}

// ---- Layers ---------------------------------------------------------------------------

TEST_F(PhysicsTest, LayerMatrixFiltersTriggersAndSolidContacts) {
    const int player = layer_from_name("Player");
    const int enemy = layer_from_name("Enemy");
    // Set before the objects exist, so no contact can begin before the filter applies.
    world.set_layers_collide(player, enemy, false);
    // Asked in the opposite order to the setting: a pair of layers has one answer whichever comes
    // first.
    EXPECT_FALSE(world.layers_collide(enemy, player));

    GameObject* hero = object("Hero", {0, 0}, BodyType::Kinematic);
    hero->set_layer(player);
    circle(hero, 0.5f, true);
    GameObject* bat = object("Bat", {0.5f, 0}, BodyType::Kinematic);
    bat->set_layer(enemy);
    circle(bat, 0.5f, false);
    step(2);
    EXPECT_TRUE(rec(hero).log.empty());
    // is_touching must agree with the reports: circles that overlap but are filtered out do not
    // touch.
    EXPECT_FALSE(hero->get_component<Collider2D>()->is_touching(*bat->get_component<Collider2D>()));

    // The circles already overlap and nobody moves, so the enter can only come from the changed
    // matrix. The world has to look at resting pairs again after such a change.
    world.set_layers_collide(player, enemy, true);
    step();
    EXPECT_EQ(rec(hero).take(), (Log{"enter Bat"}));

    // Moving an object to a layer that does not touch ends the contact.
    const int ghost = layer_from_name("Projectile");
    // Switched off before the bat changes layer, so that its new layer does not touch the hero's
    // when the step runs.
    world.set_layers_collide(player, ghost, false);
    bat->set_layer(ghost);
    step();
    EXPECT_EQ(rec(hero).take(), (Log{"exit Bat"}));
}

// Two overlapping solid circles, X at the origin on layer a and Y beside it on layer b.
struct OverlappingSolids {
    GameObject* x;
    GameObject* y;
};

// Adds the overlapping pair used by the tests of solid contacts and layers.
class PhysicsLayerTest : public PhysicsTest {
protected:
    // The layers are set before the circles are added, so each collider starts out on its own
    // layer. The centres are 0.2 apart where the radii add up to 1, an overlap of 0.8, so a
    // contact that is let through shows at once as movement.
    OverlappingSolids overlapping_solids(int a, int b) {
        GameObject* x = object("X", {0, 0}, BodyType::Dynamic);
        x->set_layer(a);
        circle(x, 0.5f, false);
        GameObject* y = object("Y", {0.2f, 0}, BodyType::Dynamic);
        y->set_layer(b);
        circle(y, 0.5f, false);
        return {x, y};
    }
};

TEST_F(PhysicsLayerTest, DynamicBodiesOnLayersThatDoNotTouchPassThrough) {
    const int a = layer_from_name("Player");
    const int b = layer_from_name("Enemy");
    world.set_layers_collide(a, b, false);
    auto [x, y] = overlapping_solids(a, b);
    step(20);
    // Compared exactly: over 20 steps neither a push nor gravity may move the bodies at all.
    EXPECT_EQ(x->transform().position(), (Vec2{0, 0}));
    EXPECT_EQ(y->transform().position(), (Vec2{0.2f, 0}));
    EXPECT_TRUE(rec(x).log.empty());
}

// Changing a layer must reach colliders that already exist, in both directions: a pair that passed
// through each other begins to collide, and a colliding pair lets go again.
TEST_F(PhysicsLayerTest, ASolidMovedToALayerThatTouchesCollidesFromTheNextStep) {
    const int a = layer_from_name("Player");
    const int b = layer_from_name("Enemy");
    const int c = layer_from_name("Projectile");
    world.set_layers_collide(a, b, false);
    // The rest of the test means nothing unless these two layers touch by default, so it stops
    // here if they do not.
    ASSERT_TRUE(world.layers_collide(a, c));
    auto [x, y] = overlapping_solids(a, b);
    step(2);
    EXPECT_TRUE(rec(x).log.empty());
    y->set_layer(c);
    step(2);
    // One line for two steps: a solid contact is logged when it begins and not again while it
    // lasts.
    EXPECT_EQ(rec(x).take(), (Log{"hit Y"}));
    EXPECT_LT(x->transform().position().x, 0.0f);
    EXPECT_GT(y->transform().position().x, 0.2f);
    // And back: they pass through each other again, the contact ended.
    y->set_layer(b);
    step(2);
    EXPECT_EQ(rec(x).take(), (Log{"unhit Y"}));
}

// ---- Bodies ---------------------------------------------------------------------------

TEST_F(PhysicsTest, KinematicMoveArrivesExactlyAtItsTargetAfterTheNextStep) {
    GameObject* g = object("Blade", {0.1f, 0.2f}, BodyType::Kinematic);
    circle(g, 0.3f, true);
    auto* rb = g->get_component<Rigidbody2D>();
    // A move of about 3.7 units, one of 0.0001 and one of more than 1200, all to be made in a
    // single step. A kinematic move may therefore neither be cut short by a speed limit nor be
    // dropped as too small.
    const Vec2 targets[] = {{3.3f, -1.7f}, {3.3001f, -1.7f}, {-1234.567f, 0.003f}};
    for (Vec2 t : targets) {
        rb->move_position(t);
        step();
        // Compared exactly on purpose: a velocity multiplied by the step could miss the target by
        // a rounding error.
        EXPECT_EQ(g->transform().position(), t);
        EXPECT_EQ(rb->position(), t);
        // The move is used up on arrival; a velocity left over would carry the body past its
        // target in the next step.
        EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
    }
    // And it stays there.
    step(3);
    EXPECT_EQ(g->transform().position(), targets[2]);
}

// A mover asks for its next place before the object is put somewhere else (a scripted
// teleport, a restored run): the placement holds, and the move keeps its step from there.
TEST_F(PhysicsTest, APlacementAfterAKinematicMoveWasAskedForHolds) {
    GameObject* g = object("Hero", {0, 0}, BodyType::Kinematic);
    circle(g, 0.3f, false);
    auto* rb = g->get_component<Rigidbody2D>();
    // Settles the body at the origin, the place from which the move below is measured.
    step();
    rb->move_position({0.1f, 0.0f});
    // The pending move was 0.1 to the right of the origin. After this placement it must lead to 5
    // + 0.1 = 5.1, neither back to 0.1 nor left out.
    g->transform().set_position({5.0f, 2.0f});
    step();
    EXPECT_NEAR(g->transform().position().x, 5.1f, 1e-5f);
    EXPECT_NEAR(g->transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(rb->position().x, 5.1f, 1e-5f);
    step(2);
    EXPECT_NEAR(g->transform().position().x, 5.1f, 1e-5f) << "and it stays there";
}

// The wall's right face starts at -1.5 and the ball's left edge at -0.5, a gap of 1. At 0.06 a
// step they meet in the 17th step, and after 25 steps the face is at 0, which would put a touching
// ball's centre at 0.5. The check for 0.3 leaves room for the solver's softness.
TEST_F(PhysicsTest, KinematicMovePushesDynamicBodies) {
    GameObject* wall = object("Wall", {-2, 0}, BodyType::Kinematic);
    box(wall, {1, 1}, false);
    GameObject* ball = object("Ball", {0, 0}, BodyType::Dynamic);
    circle(ball, 0.5f, false);
    for (int i = 1; i <= 25; ++i) {
        // Each target is absolute and counted from the start, so the wall keeps an even speed of 3
        // units a second and rounding errors do not add up.
        wall->get_component<Rigidbody2D>()->move_position({-2.0f + 0.06f * i, 0});
        step();
    }
    EXPECT_GT(ball->transform().position().x, 0.3f);
    EXPECT_EQ(rec(ball).log.front(), "hit Wall");
}

TEST_F(PhysicsTest, DynamicBodiesPushEachOtherApart) {
    GameObject* a = object("A", {0, 0}, BodyType::Dynamic);
    circle(a, 0.5f, false);
    GameObject* b = object("B", {0.3f, 0}, BodyType::Dynamic);
    // Heavier than a, so the solver should give b the smaller share of the separation.
    b->get_component<Rigidbody2D>()->set_mass(3);
    circle(b, 0.5f, false);
    step(60);
    const Vec2 pa = a->transform().position(), pb = b->transform().position();
    // Fully apart would be 1, the sum of the radii. The solver may leave a small overlap, hence
    // 0.98.
    EXPECT_GT(Vec2::distance(pa, pb), 0.98f);
    EXPECT_LT(pa.x, 0.0f);
    EXPECT_GT(pb.x, 0.3f);
    // The heavier body moved less.
    EXPECT_LT(pb.x - 0.3f, -pa.x);
    EXPECT_EQ(rec(a).take().front(), "hit B");
    EXPECT_EQ(rec(b).take().front(), "hit A");
    // Moved away by code: the contact ends.
    b->transform().set_position({10, 0});
    step();
    EXPECT_EQ(rec(a).take(), (Log{"unhit B"}));
    // Exact: the placement holds, and no speed left from the separation carries the body on.
    EXPECT_EQ(b->transform().position(), (Vec2{10, 0}));
}

// The world keeps the touching solid contacts as Box2D begins and ends them: a
// fixture rebuilt while touching, a body switched off and a collider destroyed must
// all leave it right (ASan sees a dangling contact).
TEST_F(PhysicsTest, SolidContactSurvivesRebuildsAndEndsWithItsBody) {
    // The radii add up to 1 and the centres are 0.9 apart, so the circles touch in the first step.
    GameObject* a = object("A", {0, 0}, BodyType::Dynamic);
    CircleCollider2D* ac = circle(a, 0.5f, false);
    GameObject* b = object("B", {0.9f, 0}, BodyType::Kinematic);
    circle(b, 0.5f, false);
    step();
    EXPECT_EQ(rec(a).take(), (Log{"hit B"}));
    ac->set_radius(0.6f);  // a new fixture: still the same contact
    step(2);
    // Rebuilding the shape ends one contact inside the solver and begins another. Neither may
    // reach the components as an unhit and a hit.
    EXPECT_EQ(rec(a).take(), Log{});
    b->get_component<Rigidbody2D>()->set_simulated(false);
    step();
    // Switching the simulation off does report the end of the contact, unlike disabling a collider
    // (see DisableMidContact).
    EXPECT_EQ(rec(a).take(), (Log{"unhit B"}));
    b->get_component<Rigidbody2D>()->set_simulated(true);
    // Placed relative to a, which the solver has moved by now. At a distance of 1 the radii of 0.6
    // and 0.5 overlap by 0.1.
    b->transform().set_position(a->transform().position() + Vec2{1.0f, 0});
    step();
    EXPECT_EQ(rec(a).take(), (Log{"hit B"}));
    b->transform().set_position({20, 0});
    step();
    EXPECT_EQ(rec(a).take(), (Log{"unhit B"}));
    b->transform().set_position(a->transform().position() + Vec2{1.0f, 0});
    step();
    EXPECT_EQ(rec(a).take(), (Log{"hit B"}));
    destroy(b);
    // Ends the frame, which frees b; it must not be used from here on. The steps after it would
    // stumble over a contact that still pointed to its collider.
    engine.step_frame(0.0f);
    step(2);
    // No unhit either: a destroyed object just stops reporting.
    EXPECT_TRUE(rec(a).take().empty());
}

// Continuous collision stops a fast body at a thin wall; without it the body may pass.
TEST_F(PhysicsTest, ContinuousCollisionIsAWorldSettingOffByDefault) {
    EXPECT_FALSE(world.continuous());
    // The two rounds lie 10 units apart in y, because the wall and shot of the first are still in
    // the world during the second.
    for (bool on : {false, true}) {
        world.set_continuous(on);
        GameObject* wall = object(on ? "WallOn" : "WallOff", {0, on ? 10.0f : 0.0f}, std::nullopt);
        box(wall, {0.1f, 2.0f}, false);
        GameObject* shot = object("Shot", {-1, on ? 10.0f : 0.0f}, BodyType::Dynamic);
        circle(shot, 0.1f, false);
        shot->get_component<Rigidbody2D>()->set_velocity({90, 0});  // 1.8 a step
        // In one step the shot goes from -1 to 0.8 if nothing stops it. The wall fills only -0.05
        // to 0.05, so the shot, with a radius of 0.1, overlaps it at neither end and only a sweep
        // along the path can find the hit.
        step();
        const float x = shot->transform().position().x;
        if (on) { EXPECT_LT(x, 0.0f); }
        else EXPECT_GT(x, 0.5f);
        EXPECT_EQ(world.continuous(), on);
    }
}

TEST_F(PhysicsTest, VelocityImpulseAndDrag) {
    GameObject* g = object("Shot", {0, 0}, BodyType::Dynamic);
    circle(g, 0.1f, false);
    auto* rb = g->get_component<Rigidbody2D>();
    rb->set_mass(2);
    rb->add_impulse({4, 0});
    // An impulse acts at once, without a step: 4 / 2 = 2.
    EXPECT_FLOAT_EQ(rb->velocity().x, 2.0f);
    step(50);
    // 50 steps are one second at speed 2, with nothing slowing the body.
    EXPECT_NEAR(g->transform().position().x, 2.0f, 1e-3f);
    rb->set_linear_drag(10);
    step(50);
    // Only the decay is checked, not its exact curve: after one second at drag 10, less than 0.01
    // of the speed of 2 may be left.
    EXPECT_LT(rb->velocity().x, 0.01f);
    // A force acts for one step: dv = F / m * dt.
    rb->set_linear_drag(0);
    // Drag and speed are cleared first, so that the velocity measured next comes from the force
    // alone.
    rb->set_velocity({0, 0});
    rb->add_force({0, 100});
    step();
    // 100 / 2 * 0.02 = 1.
    EXPECT_NEAR(rb->velocity().y, 100.0f / 2.0f * kStep, 1e-4f);
    step();
    // Still 1 after a second step: the speed stays, but the force is not applied again.
    EXPECT_NEAR(rb->velocity().y, 100.0f / 2.0f * kStep, 1e-4f);
    // A body that is not simulated stays put.
    rb->set_velocity({1, 0});
    // At speed 1, five steps would otherwise carry the body 0.1 to the right.
    rb->set_simulated(false);
    const Vec2 p = g->transform().position();
    step(5);
    EXPECT_EQ(g->transform().position(), p);
}

// A force acts in the step after it is given and in no later one, however often it was
// given, and whatever became of a body given one before that step.
TEST_F(PhysicsTest, AForceActsInTheNextStepAlone) {
    // The third case has one body leave with a force still pending, just before a new body
    // arrives. The new one must not inherit the force, and the first must still get its own.
    struct Case {
        const char* name;
        // Forces given before the same step add up, so one push gives a speed of 1 and three give
        // 3.
        int pushes;
        bool other_replaced;  // another body given a force leaves, a new one comes
    };
    for (const Case& c : {Case{"once", 1, false}, Case{"three times", 3, false}, Case{"beside a body replaced", 1, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* g = object("Pushed", {0, 0}, BodyType::Dynamic);
        circle(g, 0.1f, false);
        auto* rb = g->get_component<Rigidbody2D>();
        rb->set_mass(2);
        GameObject* other = object("Other", {5, 0}, BodyType::Dynamic);
        circle(other, 0.1f, false);
        // Makes the bodies known to the world before any force is given.
        step();
        for (int i = 0; i < c.pushes; ++i) {
            rb->add_force({0, 100});
            other->get_component<Rigidbody2D>()->add_force({100, 0});
        }
        GameObject* next = nullptr;
        if (c.other_replaced) {
            // Leaves after its force was given and before the step that would have applied it.
            other->set_active(false);
            next = object("Next", {-5, 0}, BodyType::Dynamic);
            circle(next, 0.1f, false);
        }
        const float dv = static_cast<float>(c.pushes) * 100.0f / 2.0f * kStep;
        step();
        EXPECT_NEAR(rb->velocity().y, dv, 1e-4f);
        step(3);
        // Three further steps change nothing, so the pending force was cleared by the step that
        // used it.
        EXPECT_NEAR(rb->velocity().y, dv, 1e-4f);
        if (next) {
            EXPECT_EQ(next->get_component<Rigidbody2D>()->velocity(), Vec2{});
        }
        // Takes this round's objects out of the world, because the next round builds its own at
        // the same places. next is null unless a body was replaced.
        for (GameObject* o : {g, other, next})
            if (o) o->set_active(false);
    }
}

// NaN or infinity that got into the solver would spread to whatever the body touches, so each way
// in is tried: transform, velocity, impulse, offset, move target and queries.
TEST_F(PhysicsTest, BrokenValuesAreRefusedWithoutHarm) {
    GameObject* g = object("Bat", {1, 2}, BodyType::Kinematic);
    CircleCollider2D* c = circle(g, 0.5f, true);
    auto* rb = g->get_component<Rigidbody2D>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Gives the body a good position first, the one it must keep and the transform must return to.
    step();
    g->transform().set_position({nan, 0});
    rb->set_velocity({inf, 0});
    rb->add_impulse({nan, nan});
    c->set_offset({nan, 1});
    step();
    EXPECT_EQ(rb->position(), (Vec2{1, 2}));
    EXPECT_EQ(g->transform().position(), (Vec2{1, 2}));  // put back where the body is
    // Tried apart from the others, as a move is only carried out by the step.
    rb->move_position({inf, 0});
    step();
    EXPECT_EQ(rb->position(), (Vec2{1, 2}));
    // A query with NaN answers that it found nothing.
    EXPECT_TRUE(world.overlap_circle({nan, 0}, 1).empty());
    EXPECT_FALSE(world.raycast({0, 0}, {nan, 1}));
    c->set_offset({0, 0});
    // After a good offset the collider is found again where the body is, so the bad one did it no
    // lasting harm.
    EXPECT_EQ(world.overlap_circle({1, 2}, 0.1f).size(), 1u);

    // A negative drag from a file is read as none.
    nlohmann::json j = {{"name", "Odd"}, {"components", {{{"type", "Rigidbody2D"}, {"linear_drag", -3}}}}};
    GameObject* odd = engine.scenes().active_scene().add_root(object_from_json(j, "odd.json"));
    odd->get_component<Rigidbody2D>()->set_velocity({1, 0});
    step(10);
    EXPECT_NEAR(odd->get_component<Rigidbody2D>()->velocity().x, 1.0f, 1e-6f);
}

// ---- Reports and lifetimes ----------------------------------------------------------------

enum class Action { DestroyOther, DeactivateOther, DestroySelf, RemoveOtherCollider, FreeOtherNow };

// Lets a handler remove things while the world is still handing out the reports of that step.
class HandlerActions : public PhysicsTest, public ::testing::WithParamInterface<Action> {};

// The bat has two colliders and the rat one, all over the hero from the first step, so several
// reports are due together. What the first handler removes may be the subject of one still
// waiting.
TEST_P(HandlerActions, ReportHandlerMayRemoveObjectsMidReport) {
    const Action action = GetParam();
    GameObject* hero = object("Hero", {0, 0}, BodyType::Kinematic);
    circle(hero, 0.5f, true);
    GameObject* bat = object("Bat", {0.4f, 0}, BodyType::Kinematic);
    circle(bat, 0.5f, false);
    box(bat, {0.5f, 0.5f}, true);
    GameObject* rat = object("Rat", {-0.4f, 0}, BodyType::Dynamic);
    circle(rat, 0.5f, true);

    rec(hero).on_enter = [&](Collider2D& other) {
        GameObject* o = other.owner();
        switch (action) {
        case Action::DestroyOther: destroy(o); break;
        case Action::DeactivateOther: o->set_active(false); break;
        case Action::DestroySelf: destroy(hero); break;
        case Action::RemoveOtherCollider: destroy(&other); break;
        case Action::FreeOtherNow:
            // destroy only marks the object. The flush frees it right here, in the middle of the
            // report, so the world may not use the collider again after the handler returns.
            destroy(o);
            engine.flush_destroyed();
            break;
        }
    };
    // Becomes empty when the hero is freed, which happens in the case where it destroys itself.
    Ref<GameObject> hero_ref(hero);
    step();
    step();
    // Copied before the frame ends, because a hero that destroyed itself takes its recorder with
    // it there. If it survives, the longer log read later replaces this one.
    Log seen = rec(hero).log;
    engine.step_frame(0.0f);  // end of frame: destroys
    step(2);
    if (GameObject* h = hero_ref.get()) seen = rec(h).log;
    // The hero got its first enter; whatever it removed reported nothing after that.
    ASSERT_FALSE(seen.empty());
    // rfind with position 0 only tests the start of the line, so 0 means it begins with the text
    // and npos that it does not.
    EXPECT_EQ(seen.front().rfind("enter ", 0), 0u);
    for (const std::string& line : seen) EXPECT_EQ(line.rfind("exit", 0), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Actions, HandlerActions,
                         ::testing::Values(Action::DestroyOther, Action::DeactivateOther, Action::DestroySelf,
                                           Action::RemoveOtherCollider, Action::FreeOtherNow));

// A component that removes the other side ends the report there: the components after
// it on the same object, and on the body's object, get none of it, on this step or later.
class RemovingHandlers : public HandlerActions {};

// The feet have no body, so a report goes to both of their recorders and on to the hero's. The
// first recorder removes one side, and the report must stop there.
TEST_P(RemovingHandlers, LaterComponentsGetNoReportOfWhatAHandlerRemoved) {
    const Action action = GetParam();
    GameObject* hero = object("Hero", {0, 0}, BodyType::Kinematic);
    GameObject* feet = object("Feet", {0, 0}, std::nullopt, hero);  // the body's object hears its reports too
    circle(feet, 0.5f, true);
    // Added after the recorder that object() made, so it is due the report second. It belongs to
    // the feet, which are freed at the end of the frame when they destroy themselves, so it is
    // read before that.
    Recorder& second = *feet->add_component<Recorder>();
    GameObject* gem = object("Gem", {0.4f, 0}, std::nullopt);
    circle(gem, 0.5f, true);
    Ref<GameObject> hero_ref(hero);
    rec(feet).on_enter = [&](Collider2D& other) {
        switch (action) {
        case Action::DestroyOther: destroy(other.owner()); break;
        // Destroys the feet, not the hero: the object holding the body lives on and still must not
        // hear of the contact.
        case Action::DestroySelf: destroy(feet); break;
        case Action::RemoveOtherCollider: destroy(&other); break;
        case Action::FreeOtherNow:
            destroy(other.owner());
            engine.flush_destroyed();
            break;
        default: break;
        }
    };
    step();
    EXPECT_EQ(rec(feet).take(), (Log{"enter Gem"}));
    EXPECT_TRUE(second.take().empty());
    if (GameObject* h = hero_ref.get()) { EXPECT_TRUE(rec(h).take().empty()); }
    // Frees what was only marked; the step after it must not make up for the report that was cut
    // off.
    engine.step_frame(0.0f);
    step();
    if (GameObject* h = hero_ref.get()) { EXPECT_TRUE(rec(h).take().empty()); }
}

// DeactivateOther is not among the cases here, which is why the switch above has an empty default.
INSTANTIATE_TEST_SUITE_P(Actions, RemovingHandlers,
                         ::testing::Values(Action::DestroyOther, Action::DestroySelf, Action::RemoveOtherCollider,
                                           Action::FreeOtherNow));

TEST_F(PhysicsTest, DestroyedObjectStopsReportingAtOnce) {
    GameObject* hero = object("Hero", {0, 0}, BodyType::Kinematic);
    circle(hero, 0.5f, true);
    GameObject* gem = object("Gem", {0.4f, 0}, std::nullopt);
    circle(gem, 0.5f, true);
    step();
    EXPECT_EQ(rec(hero).take(), (Log{"enter Gem"}));
    destroy(gem);  // freed at the end of the frame; the step before that sees nothing
    step();
    // Neither a stay nor an exit, although the gem still exists in memory during this step.
    EXPECT_TRUE(rec(hero).take().empty());
}

enum class Disable { Component, Object };

// Switches the zone off in two ways, by its collider alone or by its whole object, and both must
// behave the same.
class DisableMidContact : public PhysicsTest, public ::testing::WithParamInterface<Disable> {};

// Disabling ends a contact silently, where a layer change or a distance that grew too large
// reports an exit. Code that counts enters against exits has to allow for this.
TEST_P(DisableMidContact, StopsReportingWithoutExitAndReentersWhenEnabled) {
    GameObject* hero = object("Hero", {0, 0}, BodyType::Kinematic);
    circle(hero, 0.5f, true);
    GameObject* zone = object("Zone", {0.5f, 0}, std::nullopt);
    BoxCollider2D* zc = box(zone, {1, 1}, true);
    auto set = [&](bool on) {
        if (GetParam() == Disable::Component) zc->set_enabled(on);
        else zone->set_active(on);
    };
    // Two steps give one enter and one stay, so the contact is well under way when it is cut off.
    step(2);
    EXPECT_EQ(rec(hero).take(), (Log{"enter Zone", "stay Zone"}));
    set(false);
    step(2);
    EXPECT_TRUE(rec(hero).take().empty());
    EXPECT_TRUE(rec(zone).take().size() == 2);  // its enter and stay from before
    set(true);
    step();
    EXPECT_EQ(rec(hero).take(), (Log{"enter Zone"}));
    // Off and on again between two steps: a fresh contact.
    set(false);
    set(true);
    step();
    // Had the old contact been kept, this would be a stay.
    EXPECT_EQ(rec(hero).take(), (Log{"enter Zone"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, DisableMidContact, ::testing::Values(Disable::Component, Disable::Object));

// ---- Queries --------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapAndRaycastQueries) {
    const int enemy = layer_from_name("Enemy");
    const uint32_t enemies = PhysicsWorld::layer_mask({"Enemy"});
    // A mask has one bit for each layer, at the position of the layer's number.
    EXPECT_EQ(enemies, 1u << enemy);
    GameObject* a = object("A", {2, 0}, BodyType::Dynamic);
    a->set_layer(enemy);
    circle(a, 0.5f, false);
    GameObject* b = object("B", {5, 0}, std::nullopt);
    b->set_layer(enemy);
    box(b, {1, 2}, true);
    GameObject* c = object("C", {3.5f, 0}, std::nullopt);  // Default layer
    circle(c, 0.25f, false);

    // Sorted by name, since this test asks only which colliders are found; their order is checked
    // in the next one.
    auto names = [](const std::vector<Collider2D*>& v) {
        std::vector<std::string> out;
        for (auto* k : v) out.push_back(k->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The circle covers x 1.5 to 5.5, and A, C and B lie along it at 2, 3.5 and 5. No step has run
    // yet, so queries must see new colliders at once.
    EXPECT_EQ(names(world.overlap_circle({3.5f, 0}, 2.0f)), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(names(world.overlap_circle({3.5f, 0}, 2.0f, enemies)), (std::vector<std::string>{"A", "B"}));
    // Turned 45 degrees, the square reaches 0.354 down from y 1.2 to about 0.85, below B's top at
    // 1.
    EXPECT_EQ(names(world.overlap_box({5, 1.2f}, {0.5f, 0.5f}, 45.0f)), (std::vector<std::string>{"B"}));
    // The circle's lowest point is at 2.3 - 0.2 = 2.1, well above B's top.
    EXPECT_TRUE(world.overlap_circle({5, 2.3f}, 0.2f).empty());

    RaycastHit2D hit = world.raycast({0, 0}, {1, 0}, 10, enemies);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "A");
    // A's near edge is at 2 - 0.5 = 1.5, and the normal points back towards the start of the ray.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
    // Starts beyond A and C and meets B's near face at 5 - 0.5 = 4.5. B is a trigger, so rays hit
    // triggers too.
    hit = world.raycast({4.2f, 0}, {1, 0}, 10, enemies);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "B");
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-5f);
    // A's edge is at 1.5, just out of reach for a ray of 1.4.
    EXPECT_FALSE(world.raycast({0, 0}, {1, 0}, 1.4f, enemies));
    EXPECT_FALSE(world.raycast({0, 0}, {0, 1}, 10));
    hit = world.raycast({5, 0}, {0, 1}, 10);  // starts inside B
    ASSERT_TRUE(hit);
    // A ray that starts inside a collider reports it at once, not the face where it would leave.
    EXPECT_EQ(hit.distance, 0.0f);
}

// An overlap query answers in the order the world took the colliders in, whatever their
// layers and kinds and however the trees were shaped by their making and moving (an
// explosion hits what it covers in that order).
TEST_F(PhysicsTest, OverlapQueriesAnswerInTheOrderTheCollidersCameIn) {
    // Layers, triggers and bodies are dealt out by i % 3, i % 2 and i % 4, so neighbours in the
    // expected order differ in kind, and an answer grouped by any of these would fail.
    const int layers[] = {layer_from_name("Enemy"), layer_from_name("Default"), layer_from_name("Player")};
    std::vector<GameObject*> all;
    for (int i = 0; i < 30; ++i) {
        // Spreads the circles round the origin. Radii run from 0.2 to 0.8 and distances from 1.2
        // to 4.8, so the farthest edge is at 5.6, inside the query's radius of 8.
        const float a = 2.39996f * static_cast<float>(i), r = 0.2f + 0.1f * static_cast<float>(i % 7);
        const std::optional<BodyType> body = i % 4 == 0 ? std::nullopt : std::optional(BodyType::Kinematic);
        GameObject* g = object("M" + std::to_string(i), {r * 6.0f * std::cos(a), r * 6.0f * std::sin(a)}, body);
        g->set_layer(layers[i % 3]);
        circle(g, r, i % 2 == 0);
        all.push_back(g);
    }
    // A failed ASSERT leaves only this lambda; the test is marked as failed but goes on with the
    // next round.
    auto ascending = [&](const char* when) {
        const std::vector<Collider2D*> hits = world.overlap_circle({0, 0}, 8.0f);
        ASSERT_EQ(hits.size(), all.size()) << when;
        for (size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(&hits[i]->game_object(), all[i]) << when << ", hit " << i;
    };
    step();
    ascending("as made");
    // Far off and back, in an order of their own: the trees are made again otherwise.
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < all.size(); ++k) {
            // 7 shares no factor with 30, so each object is taken exactly once: 0, 7, 14, 21, 28,
            // 5 and so on, shifted by the round.
            GameObject* g = all[(k * 7 + static_cast<size_t>(round)) % all.size()];
            g->transform().set_position(g->transform().position() + Vec2{40.0f, -30.0f});
            // A step after each single move makes the trees change one object at a time, while the
            // way back below is made in one go.
            step();
        }
        // Counts down to 0 without wrapping: the test comes before the decrement, and the body
        // sees 29 down to 0. 11 shares no factor with 30 either, so each object returns once.
        for (size_t k = all.size(); k-- > 0;) {
            GameObject* g = all[(k * 11 + static_cast<size_t>(round)) % all.size()];
            g->transform().set_position(g->transform().position() - Vec2{40.0f, -30.0f});
        }
        step();
        ascending("moved and back");
    }
}

TEST_F(PhysicsTest, ShapeTestsAgainstARotatedBox) {
    GameObject* g = object("Crate", {3, -1}, std::nullopt);
    g->transform().set_rotation(30);
    box(g, {2, 1}, false);
    // Turns a point in the crate's frame by its 30 degrees and moves it to the crate's centre, so
    // the cases can be written as if the box were upright.
    auto world_point = [&](Vec2 local) { return Vec2{3, -1} + local.rotated(30); };
    struct Case {
        Vec2 local;  // in the box's frame
        float radius;
        bool hit;
    };
    // The box reaches 1 in x and 0.5 in y. A circle at 1.1 with radius 0.05 ends at 1.05 and
    // misses; at 1.04 it reaches 0.99 and hits. Near the corner (1, 0.5) the distance counts: from
    // (1.05, 0.55) it is 0.071, too far for 0.05, and from (1.03, 0.53) it is 0.042, a hit.
    const Case circles[] = {{{0.9f, 0}, 0.05f, true},   {{1.1f, 0}, 0.05f, false},  {{1.04f, 0}, 0.05f, true},
                            {{0, 0.45f}, 0.1f, true},   {{0, 0.62f}, 0.1f, false},  {{1.05f, 0.55f}, 0.05f, false},
                            {{1.03f, 0.53f}, 0.05f, true}, {{0, 0}, 0.01f, true}};
    for (const Case& c : circles)
        EXPECT_EQ(world.overlap_circle(world_point(c.local), c.radius).size(), c.hit ? 1u : 0u)
            << "circle at " << c.local.x << ", " << c.local.y;
    struct BoxCase {
        Vec2 local;
        float angle;  // relative to the crate
        bool hit;
    };
    // Turned 45 degrees the query reaches 0.141 instead of 0.1.
    const BoxCase boxes[] = {{{1.05f, 0}, 0, true}, {{1.12f, 0}, 0, false}, {{1.12f, 0}, 45, true},
                             {{1.16f, 0}, 45, false}, {{0, 0.62f}, 45, true}, {{0, 0.66f}, 45, false}};
    // The query's angle is a world angle, hence the crate's 30 is added. At 1.12 an upright query
    // reaches 1.02 and misses, a turned one reaches 0.979 and hits; at 1.16 the turned one ends at
    // 1.019 and misses as well.
    for (const BoxCase& b : boxes)
        EXPECT_EQ(world.overlap_box(world_point(b.local), {0.2f, 0.2f}, 30 + b.angle).size(), b.hit ? 1u : 0u)
            << "box at " << b.local.x << ", " << b.local.y << " turned " << b.angle;
    // A ray along the box's long axis enters at its end.
    const Vec2 along = Vec2(1, 0).rotated(30);
    RaycastHit2D hit = world.raycast(world_point({-3, 0}), along, 10);
    ASSERT_TRUE(hit);
    // From -3 to the box's end at -1 along its own axis makes 2.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -along.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -along.y, 1e-4f);
}

// ---- Data ------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesAndCollidersComeFromObjectFiles) {
    // Lists one body and two kinds of collider on the same object, with values chosen for the
    // checks below. Keys left out, such as the box's is_trigger, rely on defaults.
    nlohmann::json j = {{"name", "Bat"},
                        {"components",
                         {{{"type", "Rigidbody2D"}, {"body_type", "Kinematic"}, {"mass", 2.5}, {"freeze_rotation", true}},
                          {{"type", "CircleCollider2D"}, {"radius", 0.25}, {"is_trigger", true}, {"offset", {0, 1}}},
                          {{"type", "BoxCollider2D"}, {"size", {2, 0.5}}}}}};
    auto go = object_from_json(j, "bat.json");
    auto* rb = go->get_component<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->body_type(), BodyType::Kinematic);
    EXPECT_FLOAT_EQ(rb->mass(), 2.5f);
    EXPECT_TRUE(rb->freeze_rotation());
    auto* cc = go->get_component<CircleCollider2D>();
    EXPECT_FLOAT_EQ(cc->radius(), 0.25f);
    EXPECT_TRUE(cc->is_trigger());
    EXPECT_EQ(cc->offset(), (Vec2{0, 1}));
    EXPECT_EQ(go->get_component<BoxCollider2D>()->size(), (Vec2{2, 0.5f}));

    // Two live copies: each registers on its own.
    Scene& s = engine.scenes().active_scene();
    // The scene takes over the object, so go is empty from here on and live is the pointer to use.
    GameObject* live = s.add_root(std::move(go));
    s.add_root(clone_tree(*live));
    EXPECT_EQ(world.body_count(), 2u);
    // Two colliders on each of the two objects; a clone that shared or skipped a registration
    // would give fewer.
    EXPECT_EQ(world.collider_count(), 4u);

    j["components"][0]["body_type"] = "Floating";
    // An unknown body type is an error for the whole object, where a negative drag is read as none
    // (see BrokenValuesAreRefusedWithoutHarm).
    EXPECT_THROW(object_from_json(j, "bat.json"), DataError);
}

}  // namespace
