/*
 * Tests how the engine spends time: fixed steps per frame, the clock-driven run loop, routines,
 * delayed calls and event dispatch. Most tests build an engine, attach a Counter or a Probe,
 * advance frames by hand with a chosen frame time, and compare counts or call orders with
 * worked-out values. Counter supplies the hooks and routines being counted, while ErrorLog
 * captures what the engine logs when one of them throws. Frame times and time scales are picked so
 * that the expected step or frame can be computed by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "CoreProbe.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using eng::GameObject;

// Collects error messages while alive.
class ErrorLog {
public:
    // The sink captures this, so the object has to stay where it was built and unregister before
    // it dies; the destructor does that through id_.
    ErrorLog() {
        id_ = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l == eng::LogLevel::Error) messages.push_back(m);
        });
    }
    ~ErrorLog() { eng::remove_log_sink(id_); }
    std::vector<std::string> messages;

private:
    int id_;
};

// Counts its hook calls and offers three routines: one that never ends, one that waits in seconds
// and one that throws after its first wait.
class Counter : public eng::ComponentOf<Counter> {
public:
    static constexpr const char* TypeName = "CoreTestCounter";
    int fixed = 0, updates = 0;
    // Declared before resumes, which binds to the pointed-to int; members are initialised in
    // declaration order, so swapping the two would dereference an unset pointer.
    std::shared_ptr<int> resumes_ = std::make_shared<int>(0);
    int& resumes = *resumes_;
    bool throw_in_update = false;
    void fixed_update() override { ++fixed; }
    void update() override {
        // Counted before the throw, so a failing update still shows that it was called.
        ++updates;
        if (throw_in_update) throw std::runtime_error("boom");
    }
    eng::Routine every_frame() {
        std::shared_ptr<int> count = resumes_;  // outlives the component
        for (;;) {
            ++*count;
            co_await eng::NextFrame{};
        }
    }
    // The flag is written through a raw pointer after the wait, so it has to outlive the routine.
    eng::Routine after(float seconds, bool* flag) {
        co_await eng::WaitSeconds{seconds};
        *flag = true;
    }
    eng::Routine failing() {
        co_await eng::NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

TEST(FixedStep, StepsDueForFrameTimesAndTimeScales) {
    struct Case {
        float frame_dt, time_scale;
        int frames;
        uint64_t steps;
    };
    const Case cases[] = {
        {0.02f, 1.0f, 10, 10},   {0.016f, 1.0f, 100, 80}, {1.0f / 60, 1.0f, 60, 50}, {0.02f, 0.0f, 10, 0},
        {0.02f, 0.5f, 10, 5},    {0.04f, 1.0f, 5, 10},    {0.01f, 2.0f, 10, 10},     {0.005f, 1.0f, 3, 0},
        {1.0f, 1.0f, 1, 16},  // a long frame is cut to a third of a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame_dt << " s at scale " << c.time_scale);
        eng::Engine engine;
        Counter* counter = GameObject::create("C")->add_component<Counter>();
        engine.set_time_scale(c.time_scale);
        for (int i = 0; i < c.frames; ++i) engine.step_frame(c.frame_dt);
        EXPECT_EQ(engine.fixed_step_count(), c.steps);
        EXPECT_EQ(static_cast<uint64_t>(counter->fixed), c.steps);
        EXPECT_EQ(counter->updates, c.frames);
    }
}

// A hitch in fast motion runs at most 17 steps and drops the rest of the backlog.
TEST(FixedStep, OneFrameRunsAtMostSeventeenStepsAtAnyScale) {
    for (float scale : {1.0f, 4.0f, 20.0f}) {
        SCOPED_TRACE(scale);
        eng::Engine engine;
        engine.set_time_scale(scale);
        engine.step_frame(1.0f);
        const uint64_t cap = static_cast<uint64_t>(eng::Engine::kMaxFixedSteps);
        EXPECT_LE(engine.fixed_step_count(), cap);
        // At scale 1 the cut frame owes only 16 steps, below the cap. At scale 4 it owes 1.33 s,
        // or 66 steps, so the cap decides.
        if (scale > 1.0f) {
            EXPECT_EQ(engine.fixed_step_count(), cap);
        }
        const uint64_t after_hitch = engine.fixed_step_count();
        engine.step_frame(0.02f);
        // Shows the backlog is gone: at scale 4 the next frame owes 0.08 s and runs 4 steps, where
        // a kept backlog would fill all 17. At scale 20 it owes 20 steps and is capped again.
        EXPECT_EQ(engine.fixed_step_count() - after_hitch, static_cast<uint64_t>(std::min(scale, 17.0f)));
    }
}

TEST(FixedStep, RunIsDrivenByTheClockAtMostSixtyFramesASecond) {
    auto clock = std::make_shared<eng::ManualClock>();
    eng::EngineConfig config;
    config.clock = clock;
    eng::Engine engine(config);
    Counter* counter = GameObject::create("C")->add_component<Counter>();
    // Measured in unscaled time. After the first frame, 59 more reach 0.983 s and 60 reach 1.0 s,
    // so the call fires in frame 61; staying just under 1 s keeps rounding from adding a frame.
    engine.invoke_after(0.999f, [&] { engine.quit(); }, true);
    engine.run();
    EXPECT_EQ(engine.frame_count(), 61u);  // the first frame has no elapsed time
    EXPECT_NEAR(clock->now(), 61.0 / 60.0, 1e-9);
    // Sixty frames with elapsed time make 1 s, which is 50 steps of 0.02 s.
    EXPECT_EQ(counter->fixed, 50);
}

class LoopTest : public ::testing::Test {
protected:
    eng::Engine engine;
    // The default frame time equals one fixed step, so at scale 1 each such frame runs one step.
    void frame(float dt = 0.02f) { engine.step_frame(dt); }
};

TEST_F(LoopTest, RoutineResumesOncePerFrameAndStopsWithItsObject) {
    GameObject* go = GameObject::create("R");
    auto* c = go->add_component<Counter>();
    c->start_routine(c->every_frame());
    EXPECT_EQ(c->resumes, 1);  // runs at once up to its first wait
    frame();                   // started before this frame: counts as started in it
    EXPECT_EQ(c->resumes, 1);
    frame();
    frame();
    EXPECT_EQ(c->resumes, 3);

    go->set_active(false);  // deactivation stops it for good
    frame();
    go->set_active(true);
    frame();
    EXPECT_EQ(c->resumes, 3);
    EXPECT_EQ(engine.routine_count(), 0u);

    c->start_routine(c->every_frame());
    // The component is freed at the end of the coming frame, so the count is read through a shared
    // copy afterwards. Starting the routine again has already raised it from 3 to 4.
    std::shared_ptr<int> resumes = c->resumes_;
    eng::destroy(go);
    frame();  // the dying object's routine does not run in its last frame
    EXPECT_EQ(*resumes, 4);
    EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(LoopTest, RoutineStartedInUpdateFirstResumesNextFrame) {
    GameObject* go = GameObject::create("R");
    auto* c = go->add_component<Counter>();
    auto* p = go->add_component<coretest::Probe>();
    bool started = false;
    p->on_update = [c, &started](coretest::Probe&) {
        // The exchange lets only the first update start the routine. That start counts 1 at once,
        // and the same frame must not resume it again.
        if (!std::exchange(started, true)) c->start_routine(c->every_frame());
    };
    frame();
    EXPECT_EQ(c->resumes, 1);
    frame();
    EXPECT_EQ(c->resumes, 2);
}

TEST_F(LoopTest, RoutineWaitsInScaledTimeAndErrorsAreLogged) {
    ErrorLog log;
    auto* c = GameObject::create("R")->add_component<Counter>();
    bool done = false;
    c->start_routine(c->after(0.1f, &done));
    c->start_routine(c->failing());
    engine.set_time_scale(0.5f);
    // At half scale a frame adds 0.01 s, so nine give 0.09 s, short of the 0.1 s wait. The three
    // further frames leave slack for the starting frame and for rounding.
    for (int i = 0; i < 9; ++i) frame();
    EXPECT_FALSE(done);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(done);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("routine broke"), std::string::npos);
    EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(LoopTest, SceneUnloadStopsRoutinesOfItsObjects) {
    // Serves an empty scene from memory, so the load needs no data folder.
    engine.scenes().set_scene_source([](const std::string&, std::string& f) {
        f = "mem";
        return nlohmann::json::parse(R"({"objects": []})");
    });
    auto* c = GameObject::create("R")->add_component<Counter>();
    eng::Ref<Counter> ref(c);
    c->start_routine(c->every_frame());
    // The switch happens during the next frame, not in this call, and takes the old scene's
    // objects with it.
    engine.scenes().load_scene("Next");
    frame();
    EXPECT_TRUE(ref.destroyed());
    frame();
    EXPECT_EQ(engine.routine_count(), 0u);
}

TEST_F(LoopTest, ExceptionInHookIsLoggedAndTheLoopGoesOn) {
    ErrorLog log;
    auto* bad = GameObject::create("Bad")->add_component<Counter>();
    auto* good = GameObject::create("Good")->add_component<Counter>();
    bad->throw_in_update = true;
    frame();
    frame();
    EXPECT_EQ(bad->updates, 2);
    EXPECT_EQ(good->updates, 2);
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_NE(log.messages[0].find("CoreTestCounter.update"), std::string::npos) << log.messages[0];
    EXPECT_NE(log.messages[0].find("boom"), std::string::npos);

    // Delayed calls, event handlers and awake hooks too.
    engine.invoke_after(0.0f, [] { throw std::runtime_error("late"); });
    coretest::Probe* p = GameObject::create("P")->add_component<coretest::Probe>();
    p->on_update = [](coretest::Probe&) { throw std::logic_error("probe"); };
    frame();
    EXPECT_EQ(good->updates, 3);
    // The third frame adds three messages to the two before: Bad's update again, the delayed call
    // and the probe's update.
    EXPECT_EQ(log.messages.size(), 5u);
}

TEST_F(LoopTest, DelayedCallsOnScaledAndUnscaledTime) {
    std::vector<std::string> calls;
    GameObject* owner = GameObject::create("Owner");
    engine.invoke_after(0.05f, [&] { calls.push_back("scaled"); });
    engine.invoke_after(0.05f, [&] { calls.push_back("unscaled"); }, true);
    engine.invoke_after(0.01f, [&] { calls.push_back("owned"); }, false, owner->id());
    auto cancelled = engine.invoke_after(0.01f, [&] { calls.push_back("cancelled"); });
    engine.cancel_call(cancelled);
    eng::destroy(owner);
    engine.set_time_scale(0.0f);
    // Five frames make 0.1 s of unscaled time but no scaled time, so only the unscaled call comes
    // due. The scaled one waits until the scale is back at 1.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(calls, std::vector<std::string>{"unscaled"});
    engine.set_time_scale(1.0f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"unscaled", "scaled"}));
}

// Calls due in the same frame: one cancelled, or whose owner was destroyed, by an
// earlier call does not run.
TEST_F(LoopTest, DelayedCallSeesCancelAndOwnerDeathFromEarlierCalls) {
    std::vector<std::string> calls;
    GameObject* owner = GameObject::create("Owner");
    auto* comp = GameObject::create("Other")->add_component<coretest::Probe>();
    // Captured by reference because the first call is registered before this id exists; it is
    // filled in below, before any frame runs.
    eng::CallId second = 0;
    engine.invoke_after(0.01f, [&] {
        calls.push_back("first");
        engine.cancel_call(second);
        eng::destroy(owner);
        eng::destroy(comp);
    });
    second = engine.invoke_after(0.01f, [&] { calls.push_back("second"); });
    engine.invoke_after(0.01f, [&] { calls.push_back("owned"); }, false, owner->id());
    engine.invoke_after(0.01f, [&] { calls.push_back("component"); }, false, comp->id());
    engine.invoke_after(0.01f, [&] { calls.push_back("last"); });
    // All five calls are due in the first frame and run in the order they were registered. The
    // second frame shows that the skipped ones are dropped, not just postponed.
    frame();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
}

TEST(EventTest, HandlersChangedDuringDispatch) {
    eng::Event<int> ev;
    std::vector<std::string> calls;
    // Handlers capture these tokens by reference, as each is known only once subscribe has
    // returned.
    eng::Event<int>::Token b = 0, self = 0;
    ev.subscribe([&](int) {
        calls.push_back("a");
        ev.unsubscribe(b);                                          // removed: skipped at once
        ev.subscribe([&](int) { calls.push_back("late"); });        // added: next dispatch
    });
    b = ev.subscribe([&](int) { calls.push_back("b"); });
    self = ev.subscribe([&](int) {
        calls.push_back("self");
        ev.unsubscribe(self);
        throw std::runtime_error("handler failed");  // logged; the others still run
    });
    ev.subscribe([&](int v) { calls.push_back("d" + std::to_string(v)); });
    ev(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self", "d1"}));
    calls.clear();
    ev(2);
    // The first handler subscribes another late handler on every dispatch. Only the one added
    // during ev(1) runs here; the one added during ev(2) would wait for a third dispatch.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d2", "late"}));
    ev.clear();
    EXPECT_TRUE(ev.empty());
}

}  // namespace
