/*
 * Runs tweens through whole engine frames and checks what their callbacks wrote. Each test gets a
 * fresh engine from the fixture and starts tweens on that engine's manager; time then moves only
 * with step_frame, so a linear value can be worked out by hand as the time passed, less the delay,
 * over the duration. The tests also end tweens early, change the set of tweens from inside a
 * callback, and destroy an owner in mid-flight. The ease curves are checked directly, with no
 * frames.
 */
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Ease.h"

namespace {

using eng::Ease;
using eng::Engine;
using eng::TweenManager;

class TweenTest : public ::testing::Test {
protected:
    // The steps below are as long as 0.5 s; a lower cap on the frame time would cut them short and
    // the expected values would not be reached.
    TweenTest() { engine.set_maximum_delta_time(10.0f); }
    Engine engine;
    // Bound after engine, as members are initialised in the order declared: get() must find the
    // manager this engine holds.
    TweenManager& tweens = TweenManager::get();
};

TEST_F(TweenTest, ManagerIsOneEngineSystem) {
    EXPECT_EQ(&TweenManager::get(), &tweens);
    EXPECT_EQ(engine.find_system<TweenManager>(), &tweens);
}

TEST_F(TweenTest, ValueRunsAfterDelayAndCompletesOnce) {
    float v = -1;
    int done = 0;
    auto t = tweens.value(0, 10, 1.0f, [&](float x) { v = x; }).set_delay(0.5f).on_complete([&] { ++done; });
    engine.step_frame(0.25f);
    EXPECT_EQ(v, -1);  // still waiting
    engine.step_frame(0.5f);
    // 0.75 s have passed, 0.5 of them in the delay, so a quarter of the way: 10 * 0.25 = 2.5.
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_TRUE(t.active());
    engine.step_frame(0.4f);
    engine.step_frame(0.4f);
    // 1.05 s of running time, past the 1 s duration: the value stops at exactly 10, not 10.5.
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.active());
    engine.step_frame(0.3f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, ScaledAndUnscaledTime) {
    float scaled = 0, unscaled = 0;
    tweens.value(0, 1, 1.0f, [&](float x) { scaled = x; });
    tweens.value(0, 1, 1.0f, [&](float x) { unscaled = x; }).set_unscaled();
    engine.set_time_scale(0.0f);
    engine.step_frame(0.25f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
}

TEST_F(TweenTest, CompleteNowKillAndKillAll) {
    float a = 0, b = 0, c = 0;
    int done_a = 0, done_b = 0;
    auto ta = tweens.value(0, 4, 2.0f, [&](float x) { a = x; }).on_complete([&] { ++done_a; });
    auto tb = tweens.value(0, 4, 2.0f, [&](float x) { b = x; }).on_complete([&] { ++done_b; });
    tweens.color(eng::Color::black(), eng::Color::white(), 1.0f, [&](eng::Color col) { c = col.r; });
    engine.step_frame(0.5f);

    ta.complete();
    EXPECT_EQ(a, 4.0f);
    EXPECT_EQ(done_a, 1);
    ta.complete();  // a finished tween's handle does nothing
    EXPECT_EQ(done_a, 1);

    tb.kill();
    // Killed at 0.5 s of 2, so b stays at 4 * 0.25 = 1, and on_complete does not run.
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(done_b, 0);

    tweens.kill_all();
    engine.step_frame(0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    std::vector<int> order;
    eng::Tween second;
    tweens.delayed_call(0.1f, [&] {
        order.push_back(1);
        second = tweens.delayed_call(0.1f, [&] { order.push_back(2); });
        tweens.kill_all();  // kills what runs now, keeps nothing started before
    });
    engine.step_frame(0.1f);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_FALSE(second.active());

    auto third = tweens.delayed_call(0.1f, [&] { order.push_back(3); });
    tweens.delayed_call(0.1f, [&] { third.kill(); order.push_back(4); });
    // Logs 3 at once, ahead of 4. The later kill in the other callback then meets a finished tween
    // and does nothing.
    third.kill(true);  // completes now
    engine.step_frame(0.2f);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
}

TEST_F(TweenTest, DestroyedOwnerStopsTweenWithoutTouchingIt) {
    eng::GameObject* go = eng::GameObject::create("Hero");
    go->transform().set_position({1, 1});
    int touched = 0;
    auto move = tweens.move(go->transform(), {5, 1}, 1.0f);
    tweens.value(0, 1, 1.0f, [&](float) { ++touched; }).set_owner(go->id()).on_complete([&] { ++touched; });
    engine.step_frame(0.5f);
    EXPECT_FLOAT_EQ(go->transform().position().x, 3.0f);
    const int before = touched;

    eng::destroy(go);
    move.complete();  // owner being destroyed: nothing is touched
    engine.step_frame(0.5f);
    engine.step_frame(0.5f);
    EXPECT_EQ(touched, before);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, EasingsEndpointsAndShape) {
    for (Ease e : {Ease::Linear, Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, Ease::OutBounce, Ease::InCirc,
                   Ease::OutCirc, Ease::InOutCirc}) {
        EXPECT_NEAR(eng::ease(e, 0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(eng::ease(e, 1.0f), 1.0f, 1e-6f);
    }
    EXPECT_LT(eng::ease(Ease::InExpo, 0.5f), 0.05f);
    EXPECT_GT(eng::ease(Ease::OutExpo, 0.5f), 0.95f);
    EXPECT_NEAR(eng::ease(Ease::InOutExpo, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(eng::ease(Ease::InOutCirc, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(eng::ease(Ease::OutBounce, 1.0f / 2.75f), 1.0f, 1e-5f);  // first bounce touches the end
    EXPECT_LT(eng::ease(Ease::OutBounce, 0.5f), 0.8f);
    EXPECT_NEAR(eng::ease(Ease::OutCirc, 0.5f), std::sqrt(0.75f), 1e-6f);
}

}  // namespace
