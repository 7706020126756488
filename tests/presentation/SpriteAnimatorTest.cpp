/*
 * Plays clips in fixed steps of 0.02 s and reads back which sprite the renderer shows. Every test
 * sprite points at its own entry in frames_data, and shown() turns that pointer back into an
 * index, so a sequence of frames becomes a list of numbers. At 12 frames a second a frame lasts 5
 * steps, which is the unit the tests count in. The pause flag belongs to GameLogic's static state,
 * so that state is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Atlas.h"
#include "engine/render/Assets.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/SimpleAnimation.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {
namespace {

// Frames are told apart by the identity of their sprite data.
class SpriteAnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameLogic::ResetClassState();
        eng::EngineConfig c;
        c.headless = true;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        // Sized once, before any sprite takes an address. Growing it later could move the entries
        // and break every comparison in shown().
        frames_data.resize(12);
        for (size_t i = 0; i < frames_data.size(); ++i) frames_data[i].name = "test/f" + std::to_string(i);
        go = eng::GameObject::create("Actor");
        renderer = go->add_component<eng::SpriteRenderer>();
        animator = go->add_component<SpriteAnimator>();
        animator->Setup(renderer);
    }
    void TearDown() override {
        engine.reset();
        GameLogic::ResetClassState();
    }
    std::vector<eng::Sprite> sprites(std::initializer_list<int> idx) {
        std::vector<eng::Sprite> out;
        for (int i : idx) out.push_back(eng::Sprite(&frames_data[static_cast<size_t>(i)]));
        return out;
    }
    int shown() const {
        for (size_t i = 0; i < frames_data.size(); ++i)
            if (renderer->sprite.data() == &frames_data[i]) return static_cast<int>(i);
        // Returned when the renderer shows none of the test sprites.
        return -1;
    }
    void clip(const std::string& key, std::vector<eng::Sprite> s, AnimationType mode, int directions = 1) {
        // All clips run at 12 frames a second. With several directions the sprites are split into
        // equal blocks, one for each facing.
        AnimationData a(key, std::move(s), 12, mode, false);
        a.directions = directions;
        animator->animations.push_back(a);
    }
    // One fixed step and one frame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->step_frame(0.02f);
    }
    // The frame shown after each of the next n advances (5 steps each at 12 frames a second).
    std::vector<int> sequence(int n) {
        // The first entry is the frame shown already, so n entries take n - 1 advances.
        std::vector<int> out{shown()};
        for (int i = 1; i < n; ++i) {
            step(5);
            out.push_back(shown());
        }
        return out;
    }

    std::unique_ptr<eng::Engine> engine;
    std::vector<eng::SpriteData> frames_data;
    eng::GameObject* go = nullptr;
    eng::SpriteRenderer* renderer = nullptr;
    SpriteAnimator* animator = nullptr;
};

TEST_F(SpriteAnimatorTest, FrameIntervalsFollowSixtiethsOfASecond) {
    struct Case {
        int rate, frames;
    };
    // The results are whole counts and not always 60 / rate: 24 gives 2 and not 2.5, while 4 and 1
    // give 14 and 59.
    for (Case c : {Case{12, 5}, Case{10, 6}, Case{15, 4}, Case{20, 3}, Case{24, 2}, Case{30, 2}, Case{60, 1},
                   Case{4, 14}, Case{1, 59}})
        EXPECT_EQ(SimpleAnimationScript::frames_between(c.rate), c.frames) << c.rate;
}

TEST_F(SpriteAnimatorTest, PingPongLoopsAndAOneShotEndsWithItsCallback) {
    clip("Walk", sprites({0, 1, 2}), AnimationType::ABCBA_PingPong);
    animator->play("Walk", true, nullptr);
    EXPECT_EQ(sequence(8), (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1}));
    int ended = 0;
    // Playing the clip again starts from frame 0, although the loop had stopped on 1. The order is
    // 0, 1, 2, 1, and the end comes only when the last frame has had its own 5 steps, 20 in all.
    animator->play("Walk", false, [&] { ++ended; });
    EXPECT_EQ(sequence(4), (std::vector<int>{0, 1, 2, 1}));
    step(5);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shown(), 1);  // the last frame stays
    // Another 20 steps show that the callback runs once and is not repeated.
    step(20);
    EXPECT_EQ(ended, 1);
}

TEST_F(SpriteAnimatorTest, ForwardOneShotOfFourFramesEndsOnTheTwentiethStep) {
    clip("Burst", sprites({0, 1, 2, 3}), AnimationType::ABCABC);
    int ended = 0;
    animator->play("Burst", false, [&] { ++ended; });
    // Four frames of 5 steps make 20. After 19 the last frame is up but has one step left.
    step(19);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(shown(), 3);
    step(1);
    EXPECT_EQ(ended, 1);
}

// The animator has no per-frame hook: a turn made in a fixed step (the hero's, an
// enemy's steering) shows the new facing's frame at once, at the same place in its block.
TEST_F(SpriteAnimatorTest, ATurnShowsTheNewFacingAtOnce) {
    // Twelve sprites in four directions give blocks of three: down 0 to 2, left 3 to 5, right 6 to
    // 8, up 9 to 11.
    clip("Move4", sprites({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), AnimationType::ABCABC, 4);
    animator->play("Move4", true, nullptr);
    step(5);
    EXPECT_EQ(shown(), 1);
    animator->set_direction(8);
    // Position 1 in the block for up is 9 + 1 = 10. No step has run since the turn.
    EXPECT_EQ(shown(), 10);
    animator->set_direction(8);  // the same facing again: nothing moves
    EXPECT_EQ(shown(), 10);
    step(5);
    EXPECT_EQ(shown(), 11);
}

TEST_F(SpriteAnimatorTest, FacingPicksTheDirectionBlockAtTheNextFrame) {
    clip("Move4", sprites({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), AnimationType::ABCABC, 4);
    animator->set_direction(4);  // no effect: the selected clip ("Move" by default) has one direction
    EXPECT_EQ(animator->direction(), 2);
    animator->play("Move4", true, nullptr);
    EXPECT_EQ(shown(), 0);  // facing down
    animator->set_direction(4);
    animator->refresh();
    EXPECT_EQ(shown(), 3);
    step(5);
    EXPECT_EQ(shown(), 4);
    animator->set_direction(6);
    step(1);
    // Position 1 was reached facing left, so the right-facing block shows 6 + 1 = 7.
    EXPECT_EQ(shown(), 7);  // same position in the right-facing block
    animator->paused = true;
    animator->set_direction(8);
    // While paused a turn is refused outright and not stored for later.
    EXPECT_EQ(animator->direction(), 6);
    step(10);
    EXPECT_EQ(shown(), 7);  // paused: no stepping either
}

TEST_F(SpriteAnimatorTest, FailuresNameTheKeyAndTryPlayReportsThem) {
    EXPECT_FALSE(animator->try_play("Fly", true, nullptr));
    EXPECT_THROW(animator->play("Fly", true, nullptr), std::invalid_argument);
    // The clip exists by default but is empty, and it fails with the same exception type as an
    // unknown key.
    EXPECT_THROW(animator->play("Move", true, nullptr), std::invalid_argument);  // no sprites
    clip("Destroy2", sprites({0, 1, 2, 3, 4, 5, 6, 7}), AnimationType::ABCABC, 2);
    // Eight sprites over two directions leave four frames for each facing, and four frames at 12 a
    // second last a third of a second.
    EXPECT_NEAR(animator->animation_duration("Destroy2"), 4.0f / 12.0f, 1e-6f);
    auto* bare = eng::GameObject::create("Bare")->add_component<SpriteAnimator>();
    bare->animations = animator->animations;
    // This animator has the clips but was never given a renderer through Setup.
    EXPECT_THROW(bare->play("Destroy2", true, nullptr), std::logic_error);
    EXPECT_FALSE(bare->try_play("Destroy2", true, nullptr));
    EXPECT_THROW(bare->Setup(nullptr), std::invalid_argument);
}

TEST_F(SpriteAnimatorTest, StandAlonePingPongShowsTheLastFrameTwiceAndWaitsWhilePaused) {
    auto* other = eng::GameObject::create("Flag");
    auto* r = other->add_component<eng::SpriteRenderer>();
    auto* a = other->add_component<SimpleAnimation>();
    a->mode = AnimationType::ABCBA_PingPong;
    a->Setup(r, sprites({0, 1, 2}));
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        step(5);
        for (int k = 0; k < 12; ++k)
            if (r->sprite.data() == &frames_data[static_cast<size_t>(k)]) seen.push_back(k);
    }
    // Each reading follows an advance, so the opening frame 0 is missing. The cycle is 0, 1, 2, 2,
    // 1, five advances long, where SpriteAnimator's ping-pong takes four.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 2, 1, 0, 1, 2, 2, 1}));
    GameLogic::run.Paused = true;
    // Twenty steps are four advances, which would have moved the picture from 1 to 2 had the pause
    // not held.
    step(20);
    EXPECT_EQ(r->sprite.data(), &frames_data[1]);
}

}  // namespace
}  // namespace vexlo
