/*
 * Pins the number sequence of the seeded generator, the draw count of the range helpers built on
 * it, and the deferred removal of objects and components. Equal seeds and equal draw counts give
 * equal values, so the tests check how far a helper moves a stream as well as what it returns.
 * Removal takes effect in step_frame, which the destroy test calls between its requests and its
 * checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"

using namespace vexlo;

TEST(Random, SeedZeroGivesTheKnownSequence) {
    Random r(0);
    // Three views of the same draws: the first fraction, 0.6012..., gives 60 of 100 and 1291202458
    // of 2147483647; the second, 0.7477..., gives 74 and 1605832635.
    const int expected[] = {60, 74, 10, 41, 73, 99, 42, 53};
    for (int e : expected) EXPECT_EQ(r.Next(100), e);
    EXPECT_EQ(r.draws(), 8u);

    Random d(0);
    EXPECT_DOUBLE_EQ(d.NextDouble(), 0.6012629994179048);
    EXPECT_DOUBLE_EQ(d.NextDouble(), 0.7477740925472398);
    Random n(0);
    EXPECT_EQ(n.Next(), 1291202458);
    EXPECT_EQ(n.Next(), 1605832635);
}

TEST(Random, BoundsAndArgumentErrors) {
    Random r(0);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.draws(), 1u);  // n = 0 still draws
    EXPECT_THROW(r.Next(-1), std::invalid_argument);
    EXPECT_THROW(r.Next(3, 2), std::invalid_argument);
    EXPECT_THROW(Extensions::Range(r, 3, 2), std::invalid_argument);
    Random big(7);
    for (int i = 0; i < 2000; ++i) {
        // The span of 2^32 - 1 does not fit in an int32_t, so this covers the case where max - min
        // cannot be computed in 32 bits. The upper bound is excluded.
        const int32_t v = big.Next(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
        const int32_t w = big.Next();
        EXPECT_GE(w, 0);
        EXPECT_LT(w, 2147483647);
    }
}

TEST(NetworkLogic, NamedStreamsReplayTheSameSequence) {
    Random& a = NetworkLogic::server_random;
    Random& b = NetworkLogic::weapons_random;
    // Other tests may have drawn from the streams: bring both to the same count.
    a.NextDouble();
    while (b.draws() < a.draws()) b.NextDouble();
    while (a.draws() < b.draws()) a.NextDouble();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Extensions::Range(a, 0, 1000), Extensions::Range(b, 0, 1000));

    // Drawing from one stream never advances another.
    const uint64_t drops = NetworkLogic::drops_random.draws();
    NetworkLogic::triage_random.NextDouble();
    EXPECT_EQ(NetworkLogic::drops_random.draws(), drops);
}

TEST(Extensions, StreamDrawsAndRanges) {
    Random r(0);
    // An empty range still takes a draw, so the stream's position does not depend on the bounds.
    EXPECT_EQ(Extensions::Range(r, 5, 5), 5);
    EXPECT_EQ(r.draws(), 1u);
    const float pi = 3.14159265f;
    for (int i = 0; i < 5000; ++i) {
        const int v = Extensions::Range(r, 0, 100);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 100);
        const float f = Extensions::Range(r, -pi, pi);
        EXPECT_GE(f, -pi);
        // The upper end is allowed here, unlike for integers: a double fraction just below 1 can
        // round to 1.0f when narrowed.
        EXPECT_LE(f, pi);
        const float u = Extensions::Value(r);
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
    EXPECT_EQ(r.draws(), 1u + 3u * 5000u);

    // The float range is (max - min) * u + min with u the narrowed fraction.
    Random p(0), q(0);
    const float u = static_cast<float>(p.NextDouble());
    // Compared exactly, so the order of the arithmetic counts: u is about 0.601263, and 4 * u + 2
    // is about 4.40505.
    EXPECT_EQ(Extensions::Range(q, 2.0f, 6.0f), (6.0f - 2.0f) * u + 2.0f);
}

TEST(Extensions, InsideUnitCircleIsAUnitVectorOfTwoDraws) {
    Random r(3);
    for (int i = 0; i < 200; ++i) {
        const uint64_t before = r.draws();
        const eng::Vec2 v = Extensions::insideUnitCircle(r);
        // A fixed two draws, with no retries, keeps the stream's position predictable. The result
        // has length 1 and lies in the quadrant where x and y are not negative.
        EXPECT_EQ(r.draws(), before + 2);
        EXPECT_GE(v.x, 0.0f);
        EXPECT_GE(v.y, 0.0f);
        EXPECT_NEAR(v.magnitude(), 1.0f, 1e-5f);
    }
}

namespace {

struct DestroyCounter : eng::ComponentOf<DestroyCounter> {
    static constexpr const char* TypeName = "DestroyCounter";
    int* destroyed = nullptr;
    void on_destroy() override {
        if (destroyed) ++*destroyed;
    }
};
struct Marker : eng::ComponentOf<Marker> {
    static constexpr const char* TypeName = "Marker";
};

}  // namespace

TEST(NetworkLogic, SafeDestroy) {
    eng::Engine engine;
    eng::Scene& scene = engine.scenes().active_scene();

    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>());  // empty: nothing happens
    NetworkLogic::MyDestroy(eng::Ref<eng::Component>());

    int destroyed = 0;
    eng::GameObject* go = scene.create("Target");
    go->add_component<DestroyCounter>()->destroyed = &destroyed;
    eng::GameObject* child = eng::GameObject::create("Child", go);
    eng::Ref<eng::GameObject> ref(go), child_ref(child);

    // The object stays alive until step_frame, so the second request meets one that is already due
    // for removal; on_destroy must still run once. The child goes with its parent.
    NetworkLogic::MyDestroy(ref);
    NetworkLogic::MyDestroySafe(ref);  // still pending in this frame: one removal
    engine.step_frame(0.02f);
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(child_ref.alive());
    EXPECT_EQ(destroyed, 1);
    NetworkLogic::MyDestroy(ref);  // removed in an earlier frame: nothing
    engine.step_frame(0.02f);
    EXPECT_EQ(destroyed, 1);

    // The component form removes only that component.
    eng::GameObject* holder = scene.create("Holder");
    eng::Ref<eng::GameObject> holder_ref(holder);
    auto* counter = holder->add_component<DestroyCounter>();
    holder->add_component<Marker>();
    int removed = 0;
    counter->destroyed = &removed;
    NetworkLogic::MyDestroy(eng::Ref<eng::Component>(counter));
    engine.step_frame(0.02f);
    ASSERT_TRUE(holder_ref.alive());
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(holder->get_component<DestroyCounter>(), nullptr);
    EXPECT_NE(holder->get_component<Marker>(), nullptr);

    // The delayed form waits.
    NetworkLogic::MyDestroy(holder_ref, 0.1f);
    // 0.05 s is short of the 0.1 s delay; the five further steps bring the time to 0.3 s, well
    // past it.
    engine.step_frame(0.05f);
    EXPECT_TRUE(holder_ref.alive());
    for (int i = 0; i < 5; ++i) engine.step_frame(0.05f);
    EXPECT_FALSE(holder_ref.alive());
}
