/*
 * Drives PlayerMovement and the bot follower through a headless engine in fixed steps of 0.02
 * seconds. The fixture builds heroes and bots in the active scene. Each scene test then queues
 * input or writes a direction by hand, steps the engine and reads back position, facing,
 * prediction or hit points. Two table tests call static direction functions directly and need no
 * engine. Static GameLogic state is shared by all of these tests, so the fixture resets it on both
 * sides of each test that uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "actors/FollowObjectComponent.h"
#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {
namespace {

using eng::Vec2;

class PlayerMovementTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLogic::ResetClassState();
        eng::EngineConfig c;
        c.headless = true;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        input = std::make_unique<eng::InputSystem>(engine.get());
        kb = &input->add_device("Keyboard");
        pad = &input->add_device("Gamepad");
        // These come after ResetClassState so that the reset cannot overwrite them.
        GameLogic::process.ChangingScene = false;
        GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
    }
    void TearDown() override {
        // kb and pad are plain pointers obtained from input, so they must not be used once it is
        // reset here.
        engine.reset();
        input.reset();
        GameLogic::ResetClassState();
    }
    // PlayerLogic and its speed are in place before the object enters the scene. Moving root hands
    // over ownership but leaves the object at its address, so the returned reference stays valid
    // until the object is destroyed.
    PlayerMovement& hero(Vec2 at = {}, float speed = 10.0f, bool bot = false) {
        auto root = std::make_unique<eng::GameObject>(bot ? "Bot" : "Hero");
        root->transform().set_position(at);
        root->add_component<eng::SpriteRenderer>();
        auto* p = root->add_component<PlayerLogic>();
        p->movement_speed = speed;
        auto* m = root->add_component<PlayerMovement>();
        if (bot) root->add_component<FollowObjectComponent>();
        engine->scenes().active_scene().add_root(std::move(root));
        return *m;
    }
    PlayerLogic& logic(PlayerMovement& m) { return *m.game_object().get_component<PlayerLogic>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->step_frame(0.02f);
    }
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::InputSystem> input;
    eng::InputDevice* kb = nullptr;
    eng::InputDevice* pad = nullptr;
};

TEST_F(PlayerMovementTest, FacingCodesWithHysteresisNearDiagonals) {
    struct Case {
        Vec2 d;
        int current, want;
    };
    // Codes are 8 up, 2 down, 4 left and 6 right. A clear lead of one axis decides, as (0.6, 0.8)
    // turns 6 into 8. Near a diagonal the current facing stays if it agrees: (0.71, 0.70) keeps 6,
    // but from 2, which fits neither axis, the vertical 8 is chosen. A zero vector keeps the
    // current code.
    const Case cases[] = {
        {{0.3f, 0.4f}, 2, 8},    {{0.6f, 0.8f}, 6, 8},     {{1, 0}, 2, 6},        {{-1, 0.2f}, 8, 4},
        {{0, -1}, 6, 2},         {{0.71f, 0.70f}, 6, 6},   {{0.71f, 0.70f}, 2, 8}, {{-0.7f, -0.71f}, 4, 4},
        {{-0.7f, -0.71f}, 8, 2}, {{0.7f, -0.7f}, 4, 2},    {{0, 0}, 4, 4},         {{0, 0}, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.d.x << "," << c.d.y << " from " << c.current);
        EXPECT_EQ(PlayerMovement::Direction2468(c.d, c.current), c.want);
    }
}

TEST(PlayerMovementInput, ReadingsAreCutToLengthOne) {
    struct Case {
        Vec2 in, want;
    };
    // Only readings longer than 1 are scaled: (3, 4) has length 5 and becomes (0.6, 0.8), while
    // (0.3, 0.4) passes unchanged. A tiny reading of 0.000005 becomes exactly zero, which the 1e-6
    // tolerance can tell apart.
    const Case cases[] = {{{0.3f, 0.4f}, {0.3f, 0.4f}}, {{3, 4}, {0.6f, 0.8f}}, {{0, -2}, {0, -1}},
                          {{0.000005f, 0}, {0, 0}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y);
        const Vec2 d = PlayerMovement::ControlDirection(c.in);
        EXPECT_NEAR(d.x, c.want.x, 1e-6f);
        EXPECT_NEAR(d.y, c.want.y, 1e-6f);
    }
}

TEST_F(PlayerMovementTest, MovementActionDrivesDirectionFacingAndPosition) {
    PlayerMovement& m = hero();
    steps(1);
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<const char*> keys;
        Vec2 stick;
        Vec2 dir;
        int facing;
    };
    // The order of the rows matters, because each expected facing may depend on the one left by
    // the row before.
    const Case cases[] = {
        {{"w"}, {}, {0, 1}, 8},
        {{"a"}, {}, {-1, 0}, 4},
        {{"d"}, {}, {1, 0}, 6},
        {{"s", "d"}, {}, {d, -d}, 6},  // the diagonal keeps the facing it agrees with
        {{}, {0, -1}, {0, -1}, 2},
        {{}, {}, {0, 0}, 2},           // standing keeps the facing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.empty() ? "stick" : c.keys[0]);
        for (const char* k : c.keys) input->queue_button(*kb, k, true);
        // The stick is queued even when centred; otherwise the push of the previous row would
        // still count in the last one.
        input->queue_value(*pad, "leftStick", c.stick);
        const Vec2 before = m.transform().position();
        steps(1);
        EXPECT_NEAR(m.control_direction.x, c.dir.x, 1e-4f);
        EXPECT_NEAR(m.control_direction.y, c.dir.y, 1e-4f);
        EXPECT_EQ(m.last_dir2468, c.facing);
        const Vec2 moved = m.transform().position() - before;
        // One step covers speed 10 times 0.02 seconds, which is 0.2 along the direction.
        EXPECT_NEAR(moved.x, c.dir.x * 0.2f, 1e-4f);
        EXPECT_NEAR(moved.y, c.dir.y * 0.2f, 1e-4f);
        for (const char* k : c.keys) input->queue_button(*kb, k, false);
    }
    // Standing keeps the last walked direction for the weapons.
    EXPECT_NEAR(m.control_direction_non_empty.y, -1.0f, 1e-4f);
    EXPECT_NEAR(m.dir_vector().y, -1.0f, 1e-4f);
}

TEST_F(PlayerMovementTest, ScriptedDirectionPredictsAheadAndStandingPredictsNothing) {
    PlayerMovement& m = hero();
    // With this flag set, the direction written by hand drives the hero; no input is queued here.
    m.movement_controlled_by_animation = true;
    m.control_direction = {1, 0};
    steps(3);
    PlayerLogic& p = logic(m);
    // A full step of 0.2 at 10 units per second is more than a sixtieth: multiplier 1.
    EXPECT_FLOAT_EQ(m.prediction_multiplier, 1.0f);
    EXPECT_NEAR(p.prediction_effect.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.target_position.x, 0.4f, 1e-4f);
    m.control_direction = {};
    steps(1);
    EXPECT_EQ(p.prediction_effect, (Vec2{0, 0}));
}

TEST_F(PlayerMovementTest, NoSpeedMeansNoMovementAndNoPrediction) {
    // NaN compares false with every number, so a guard written as speed <= 0 would let it through.
    // The exact comparisons with zero below would also fail on NaN.
    for (float speed : {0.0f, -3.0f, NAN}) {
        SCOPED_TRACE(speed);
        PlayerMovement& m = hero({}, speed);
        m.movement_controlled_by_animation = true;
        m.control_direction = {0, 1};
        steps(3);
        EXPECT_EQ(m.prediction_multiplier, 0.0f);
        EXPECT_EQ(logic(m).prediction_effect, (Vec2{0, 0}));
        EXPECT_EQ(m.transform().position(), (Vec2{0, 0}));
        eng::destroy(&m.game_object());
        // This step lets the destruction take effect before the next speed gets its own hero.
        steps(1);
    }
}

TEST_F(PlayerMovementTest, StopGameoverFacesDownStandsAndStops) {
    PlayerMovement& m = hero();
    m.movement_controlled_by_animation = true;
    m.control_direction = {1, 0};
    steps(2);
    // Facing right is confirmed first, so that the 2 expected below can only come from
    // StopGameover.
    ASSERT_EQ(m.last_dir2468, 6);
    m.StopGameover();
    EXPECT_EQ(m.last_dir2468, 2);
    EXPECT_FALSE(m.moving());
    EXPECT_FALSE(m.enabled());
}

TEST_F(PlayerMovementTest, FollowerWaitsItsDelayThenWalksToTheTargetAndStops) {
    PlayerMovement& lead = hero({0, 0});
    PlayerMovement& bot = hero({-6, 0}, 10.0f, true);
    steps(1);
    auto* follow = bot.game_object().get_component<FollowObjectComponent>();
    ASSERT_TRUE(logic(bot).isBot);
    EXPECT_EQ(follow->targetPlayer.get(), &logic(lead));
    EXPECT_GE(follow->DELAY_FRAMES, 30);
    EXPECT_LE(follow->DELAY_FRAMES, 59);
    // The lead walks right; the bot starts only once the delay is filled.
    lead.movement_controlled_by_animation = true;
    lead.control_direction = {1, 0};
    // The delay is read from the component because anything from 30 to 59 steps is accepted.
    const int delay = follow->DELAY_FRAMES;
    steps(delay - 1);
    // Exact equality: the bot may not have moved at all while the delay is still filling.
    EXPECT_EQ(bot.transform().position(), (Vec2{-6, 0}));
    steps(40);
    EXPECT_GT(bot.transform().position().x, -6.0f);
    lead.control_direction = {};
    steps(300);
    // Within half the tolerance of the point it keeps to: the lead's place plus the offset.
    const Vec2 point = lead.transform().position() + follow->target_offset;
    EXPECT_LE(Vec2::distance(bot.transform().position(), point), 1.25f + 1e-3f);
    EXPECT_FALSE(bot.moving());
}

TEST_F(PlayerMovementTest, FollowerKeepsItsHitPointsBetweenTwoShares) {
    hero({0, 0});
    PlayerMovement& bot = hero({-2, 0}, 10.0f, true);
    steps(1);
    PlayerLogic& p = logic(bot);
    // Setting the value does not limit it; the next step does, pulling 900 down to 750 and 100 up
    // to 150.
    p.set_hp(900);
    steps(1);
    EXPECT_FLOAT_EQ(p.hp(), 750);
    p.set_hp(100);
    steps(1);
    EXPECT_FLOAT_EQ(p.hp(), 150);
}

TEST(FollowDirection, BandsByDistanceOverTolerance) {
    struct Case {
        float distance, scale;
    };
    // With tolerance 2.5 the ratio picks the speed: above 2 full, above 1 0.7, above 0.5 0.3,
    // otherwise none. The edges belong to the slower band, so 5 gives 0.7, 2.5 gives 0.3 and 1.25
    // gives 0. Distance 0 must yield a plain zero, not NaN.
    const Case cases[] = {{6, 1}, {5, 0.7f}, {3, 0.7f}, {2.5f, 0.3f}, {1.3f, 0.3f}, {1.25f, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Vec2 d = FollowObjectComponent::DirectionTowards({0, c.distance}, 2.5f);
        EXPECT_NEAR(d.x, 0.0f, 1e-6f);
        EXPECT_NEAR(d.y, c.scale, 1e-6f);
    }
}

}  // namespace
}  // namespace vexlo
