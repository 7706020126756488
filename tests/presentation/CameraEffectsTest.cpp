/*
 * Steps a small engine by hand to check the camera's shake, flash and pickup effects over time.
 * Camera_Effects writes the shake value into the cameraFollow beside it, fades a child sprite for
 * the flash and moves its list of pickup effects along with the camera. Time comes only from the
 * frames a test asks for, so each expected value follows from the number of frames times their
 * length. Clean-up tends to show one frame after the time is up, which is why several checks step
 * once more.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "foundations/Effect.h"
#include "presentation/Camera_Effects.h"
#include "presentation/cameraFollow.h"

namespace vexlo {
namespace {

class CameraEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        auto* hero = eng::GameObject::create("Hero");
        auto* cam = eng::GameObject::create("Main Camera");
        // Kept inactive while it is put together, so that the components start with the children
        // and the follow target already in place. The flash test relies on this: flash_sprite is
        // set without the fixture assigning it.
        cam->set_active(false);
        cam->add_component<eng::Camera>();
        eng::GameObject::create("CameraBounds")->transform().set_parent(&cam->transform());
        auto* flash = eng::GameObject::create("xFlash");
        flash->transform().set_parent(&cam->transform());
        flash->add_component<eng::SpriteRenderer>();
        follow = cam->add_component<cameraFollow>();
        follow->target = hero;
        fx = cam->add_component<Camera_Effects>();
        cam->set_active(true);
        // Runs a first frame without any time passing, so the tests start at zero.
        frame(0.0f);
    }
    void TearDown() override { engine.reset(); }
    void frame(float dt) { engine->step_frame(dt); }
    std::unique_ptr<eng::Engine> engine;
    cameraFollow* follow = nullptr;
    Camera_Effects* fx = nullptr;
};

TEST_F(CameraEffectsTest, ShakeFollowsATriangleWaveAndEndsAtZero) {
    // In frames of 0.05 s the wave climbs to 0.125 at 0.25 s and 0.25 at 0.5 s, then falls through
    // 0.125 to 0 at 1 s. It changes by 0.025 a frame, so the tolerance of 0.02 is less than one
    // frame's error.
    fx->start_shake(4.0f, 1.0f, 1.0f);  // half-period 1, amplitude 0.25
    struct Step {
        int frames;
        float shake;
    } steps[] = {{5, 0.125f}, {5, 0.25f}, {5, 0.125f}, {5, 0.0f}, {2, 0.0f}};
    for (auto& s : steps) {
        for (int i = 0; i < s.frames; ++i) frame(0.05f);
        EXPECT_NEAR(follow->shake, s.shake, 0.02f);
    }
}

TEST_F(CameraEffectsTest, ShakesWithNoPeriodOrNoTimeAreOverAtOnce) {
    struct Case {
        float power, speed, duration;
    } cases[] = {{0, 5, 1}, {5, 0, 1}, {5, 5, 0}, {-1, 5, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.power * 100 + c.speed * 10 + c.duration);
        // A value left from before, so the zero right after the call proves that start_shake()
        // cleared it without waiting for a frame.
        follow->shake = 3.0f;
        fx->start_shake(c.power, c.speed, c.duration);
        EXPECT_EQ(follow->shake, 0.0f);
        for (int i = 0; i < 5; ++i) frame(0.05f);
        EXPECT_EQ(follow->shake, 0.0f);
    }
}

TEST_F(CameraEffectsTest, FlashFadesToClearAndItsObjectFollowsTheAlpha) {
    eng::SpriteRenderer* sr = fx->flash_sprite.get();
    ASSERT_NE(sr, nullptr);
    EXPECT_FALSE(sr->game_object().active_self());
    fx->start_flash({1, 0, 0, 1}, 0.5f);
    for (int i = 0; i < 5; ++i) frame(0.05f);
    EXPECT_TRUE(sr->game_object().active_self());
    EXPECT_NEAR(sr->color.a, 0.5f, 0.05f);
    // Now 0.55 s in, past the 0.5 s fade. The alpha is 0 with the red kept, and the object is
    // switched off one frame later.
    for (int i = 0; i < 6; ++i) frame(0.05f);
    EXPECT_EQ(sr->color, (eng::Color{1, 0, 0, 0}));
    frame(0.05f);
    EXPECT_FALSE(sr->game_object().active_self());
    fx->start_flash({1, 1, 1, 1}, 0.0f);  // no time: no flash
    EXPECT_EQ(sr->color.a, 0.0f);
}

// A pickup's screen effect rides with the camera at depth 0 until its time is up:
// the template's own on-screen time when it has an Effect, else the time given.
TEST_F(CameraEffectsTest, CollectEffectsFollowTheCameraAndGoAfterTheirTime) {
    auto plain = std::make_unique<eng::GameObject>("Plain");
    eng::GameObject& plain_t = engine->templates().add("Plain", std::move(plain));
    auto timed = std::make_unique<eng::GameObject>("Timed");
    timed->add_component<Effect>()->timeOnScreen = 0.3f;
    eng::GameObject& timed_t = engine->templates().add("Timed", std::move(timed));
    auto* parent = eng::GameObject::create("Rig");
    // With the camera under a rig, the effect must become its sibling under the same parent, not
    // its child. It therefore has to be moved along every frame.
    fx->transform().set_parent(&parent->transform());
    fx->transform().set_position({4, 2});

    // Both are given 1 s, but the Timed template carries its own 0.3 s. A Ref turns false once its
    // object is destroyed, which is how the end is seen.
    eng::Ref<eng::GameObject> a(fx->effectCollectable(plain_t, 1.0f));
    eng::Ref<eng::GameObject> b(fx->effectCollectable(timed_t, 1.0f));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(fx->effects_collectable.size(), 2u);
    // Without this, cameraFollow would pull the camera back towards the hero and spoil the
    // positions below.
    follow->target = nullptr;  // the camera stays where it is put
    fx->transform().set_position({6, -1});
    frame(0.1f);
    EXPECT_FLOAT_EQ(a->transform().position().x, 6.0f);
    EXPECT_FLOAT_EQ(a->transform().position().y, -1.0f);
    EXPECT_FLOAT_EQ(a->transform().local_z(), 0.0f);
    for (int i = 0; i < 3; ++i) frame(0.1f);  // 0.4 s
    EXPECT_FALSE(b) << "the Effect's own time wins over the one given";
    EXPECT_TRUE(a);
    // The list drops a destroyed effect on the frame after it has gone, so the count is read one
    // step later.
    frame(0.1f);
    EXPECT_EQ(fx->effects_collectable.size(), 1u);
    for (int i = 0; i < 6; ++i) frame(0.1f);  // 1.1 s
    EXPECT_FALSE(a);
    frame(0.1f);
    EXPECT_TRUE(fx->effects_collectable.empty());
}

}  // namespace
}  // namespace vexlo
