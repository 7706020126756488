// The corner sticks: touches go to the gesture they continue or to their quadrant's
// stick, a released dynamic stick's base reappears after its time, masks and a missing
// base leave every stick alone, and pointer devices drive the sticks in isolated mode.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiFixture.h"
#include "foundations/GameOptions.h"
#include "input/MyOnScreenStickMP.h"

namespace vexlo {
namespace {

using eng::Vec2;
using Mode = MyOnScreenStickMP::Behaviour;

// Compares both coordinates within 0.001, since the stick values come from divisions and square
// roots.
void expect_near(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

class MyOnScreenStickMPTest : public vexlo_test::UiFixture {
protected:
    // Puts the static game state, options and stick values back to a known start, because they
    // outlive a single test. Messages logged as errors are gathered in errors, so a test can
    // demand none or an exact text.
    void SetUp() override {
        UiFixture::SetUp();
        input = std::make_unique<eng::InputSystem>(engine.get());
        GameOptions::Reset();
        GameOptions::Init();
        GameLogic::ResetClassState();
        GameLogic::process.ChangingScene = false;
        // At 0.02 a step, one second is 50 steps; the frame counts in the timer tests are chosen
        // around that number.
        GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
        MyOnScreenStickMP::controllers = {};
        sink = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l == eng::LogLevel::Error) errors.push_back(m);
        });
    }
    // The sink goes first because it captures this fixture. Objects a test has marked for
    // destruction are flushed before the static values are cleared.
    void TearDown() override {
        eng::remove_log_sink(sink);
        engine->flush_destroyed();
        MyOnScreenStickMP::controllers = {};
        GameLogic::ResetClassState();
        GameOptions::Reset();
        UiFixture::TearDown();
        input.reset();
    }
    // A screen-sized area (its centre is the origin of the sticks' points) holding the
    // sticks, with `bases` bases near the corners, each with its knob.
    MyOnScreenStickMP* sticks(Mode mode, int bases = 4, bool isolated = false) {
        auto* area = rect("Area", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {1280, 720});
        auto* holder = rect("Sticks", &area->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1280, 720});
        for (int i = 0; i < bases; ++i) {
            auto* base = rect("Base" + std::to_string(i), &holder->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f},
                              {200, 200}, kBaseAt[i]);
            // The knob is a child of its base, so its anchored position is the offset from the
            // base's centre.
            rect("Knob", &base->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60});
        }
        // The bases and knobs are in place before the component is added, and its mode is set
        // before the first frame runs.
        auto* s = holder->game_object().add_component<MyOnScreenStickMP>();
        s->m_Behaviour = mode;
        s->m_UseIsolatedInputActions = isolated;
        frame();
        return s;
    }
    // Turns a point measured from the screen centre into one measured from the lower-left corner:
    // (-470, -230) becomes (170, 130).
    static Vec2 world(Vec2 local) { return {640 + local.x, 360 + local.y}; }
    static Vec2 anchored(const eng::Ref<eng::GameObject>& g) {
        return g->get_component<eng::ui::RectTransform>()->anchored_position();
    }
    // Every stick's value, knob and base as they are now.
    struct Snapshot {
        // The index is the stick number, the same as in Sticks, StickBases and controllers.
        std::array<Vec2, 4> value, knob, base;
        std::array<bool, 4> shown;
    };
    static Snapshot snapshot(MyOnScreenStickMP* s) {
        Snapshot out{};
        for (size_t i = 0; i < 4; ++i) {
            out.value[i] = MyOnScreenStickMP::controllers[i];
            out.knob[i] = anchored(s->Sticks[i]);
            out.base[i] = anchored(s->StickBases[i]);
            out.shown[i] = s->StickBases[i]->active_self();
        }
        return out;
    }
    // Names the quantity and the stick in each failure, so a stick that moved when it should not
    // have can be told from the message.
    static void expect_same(const Snapshot& a, const Snapshot& b, const char* what) {
        for (size_t i = 0; i < 4; ++i) {
            expect_near(a.value[i], b.value[i], std::string(what) + ": value " + std::to_string(i));
            expect_near(a.knob[i], b.knob[i], std::string(what) + ": knob " + std::to_string(i));
            expect_near(a.base[i], b.base[i], std::string(what) + ": base " + std::to_string(i));
            EXPECT_EQ(a.shown[i], b.shown[i]) << what << ": base " << i << " shown";
        }
    }
    // The order fixes which stick serves which quadrant: 0 lower left, 1 lower right, 2 upper
    // left, 3 upper right.
    static constexpr Vec2 kBaseAt[4] = {{-500, -250}, {500, -250}, {-500, 250}, {500, 250}};
    std::unique_ptr<eng::InputSystem> input;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(MyOnScreenStickMPTest, FingersDriveTheirQuadrantsSticksAndAGestureKeepsItsStick) {
    MyOnScreenStickMP* s = sticks(Mode::PositionWithStaticOrigin);
    EXPECT_EQ(s->Press(world({-470, -230})), 0);
    // The finger is at (-470, -230) and the base at (-500, -250), so the knob moves by (30, 20).
    // Divided by the radius of 50 that gives the value (0.6, 0.4).
    expect_near(anchored(s->Sticks[0]), {30, 20}, "static: the knob jumps to the finger");
    expect_near(MyOnScreenStickMP::controllers[0], {0.6f, 0.4f}, "static: valued at once");
    EXPECT_EQ(s->Press(world({520, 260})), 3);
    expect_near(MyOnScreenStickMP::controllers[3], {0.4f, 0.2f}, "second finger");
    // The first finger drags on in steps under 64 units, across into the lower-right
    // quadrant: it stays with stick 0, whose knob is held at the radius.
    for (float x = -420; x <= 20; x += 40) EXPECT_EQ(s->Move(world({x, -230})), 0) << x;
    // The drag ends at (20, -230), which is 520 right of and 20 above base 0. That is far beyond
    // the radius, so only the direction survives, scaled to length 50 for the knob and 1 for the
    // value.
    const float len = std::sqrt(520.0f * 520.0f + 20.0f * 20.0f);
    expect_near(anchored(s->Sticks[0]), {520 / len * 50, 20 / len * 50}, "clamped to the radius");
    expect_near(MyOnScreenStickMP::controllers[0], {520 / len, 20 / len}, "clamped value");
    expect_near(MyOnScreenStickMP::controllers[1], {0, 0}, "the lower-right stick is untouched");
    // A press near two stored gestures at once goes by quadrant.
    s->gesturePositions[0] = {-20, 10};
    s->gesturePositions[3] = {20, 10};
    // The point is 25 units from both stored positions, so neither gesture can claim it. Its
    // quadrant decides, and x = 0 counts as the right half.
    EXPECT_EQ(s->Press(world({0, -5})), 1);
    // Release: the knob comes home, the value is zero and the gesture is forgotten.
    EXPECT_EQ(s->Release(world({520, 260})), 3);
    expect_near(anchored(s->Sticks[3]), {0, 0}, "released knob");
    expect_near(MyOnScreenStickMP::controllers[3], {0, 0}, "released value");
    // Infinity marks a stick without a gesture, as no finite touch can be near it.
    EXPECT_TRUE(std::isinf(s->gesturePositions[3].x));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MyOnScreenStickMPTest, ADynamicStickStartsUnderTheFingerAndReappearsAfterASecondOfSteps) {
    MyOnScreenStickMP* s = sticks(Mode::PositionWithDynamicOrigin);
    eng::GameObject& base = *s->StickBases[0];
    EXPECT_EQ(s->Press(world({-400, -200})), 0);
    // The base itself moves to the finger, which leaves the knob with no offset and the value at
    // zero.
    expect_near(anchored(s->StickBases[0]), {-400, -200}, "base under the finger");
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0}, "zero until the finger moves");
    s->Move(world({-370, -200}));
    // The finger moved 30 units from where it was pressed, and 30 / 50 = 0.6.
    expect_near(MyOnScreenStickMP::controllers[0], {0.6f, 0}, "from the press point");
    s->Release(world({-370, -200}));
    EXPECT_FALSE(base.active_self());
    expect_near(anchored(s->StickBases[0]), kBaseAt[0], "base home");
    for (int i = 0; i < 45; ++i) frame();
    EXPECT_FALSE(base.active_self()) << "45 of 50 steps";
    // Six more frames make 51, one past the 50 steps of the wait.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_TRUE(base.active_self());
    // A negative timer is a stopped one.
    EXPECT_EQ(s->timerRecreateAnalog[0], -1.0f);
    // Pressed again before the time is up: the timer stops and the base shows where pressed.
    s->Release(world({-450, -200}));
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(s->Press(world({-300, -100})), 0);
    EXPECT_TRUE(base.active_self());
    EXPECT_EQ(s->timerRecreateAnalog[0], -1.0f);
    // Longer than a whole wait, so a timer still running after the press would have fired by now.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_TRUE(base.active_self());
    // During a scene change the timer waits.
    s->Release(world({-300, -100}));
    GameLogic::process.ChangingScene = true;
    // Well past the 50 steps that would normally bring the base back.
    for (int i = 0; i < 80; ++i) frame();
    EXPECT_FALSE(base.active_self());
}

TEST_F(MyOnScreenStickMPTest, OnlyTheLocalPlayersTimersRunAndNeverMoreThanFour) {
    struct Case {
        int players;
        std::array<bool, 4> shown_again;
    };
    // The player count says how many sticks, from index 0 up, have their timers run. Nine is more
    // than the four sticks there are and must act like four, without running past the arrays.
    const Case cases[] = {{2, {true, true, false, false}}, {0, {false, false, false, false}}, {9, {true, true, true, true}}};
    for (const Case& c : cases) {
        MyOnScreenStickMP* s = sticks(Mode::PositionWithDynamicOrigin);
        s->numberOfLocalPlayers = c.players;
        for (size_t i = 0; i < 4; ++i) {
            const Vec2 at = world(kBaseAt[i]);
            EXPECT_EQ(s->Press(at), static_cast<int>(i));
            // Pressing and releasing hides each base and starts its wait, so a base shown again
            // later owes that to its timer.
            s->Release(at);
        }
        for (int i = 0; i < 60; ++i) frame();
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(s->StickBases[i]->active_self(), c.shown_again[i]) << c.players << " players, stick " << i;
        // The parent is the area that holds everything built by sticks(). Flushing at once keeps
        // this case's sticks out of the next case's frames.
        eng::destroy(s->game_object().parent());
        engine->flush_destroyed();
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MyOnScreenStickMPTest, MasksTwoBasesAndNoCanvasLeaveEverythingAlone) {
    MyOnScreenStickMP* s = sticks(Mode::PositionWithStaticOrigin);
    // Gives stick 3 a live value of (0, 0.6) first, so the comparison below also shows that a
    // masked press does not disturb a stick in use.
    s->Press(world({500, 280}));
    // The mask spans x from -600 to -400 and y from -350 to -150. The press at (-480, -240) falls
    // inside it, and the one at (-380, -240) is 20 units beyond its right edge.
    auto* mask = rect("Mask", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {-500, -250});
    s->ObjectsToMask.emplace_back(&mask->game_object());
    const Snapshot before = snapshot(s);
    // A result of -1 means that no stick took the touch.
    EXPECT_EQ(s->Press(world({-480, -240})), -1);
    expect_same(before, snapshot(s), "masked press");
    EXPECT_TRUE(std::isinf(s->gesturePositions[0].x));
    // Outside the mask the same stick starts.
    EXPECT_EQ(s->Press(world({-380, -240})), 0);
    eng::destroy(s->game_object().parent());
    engine->flush_destroyed();
    // The values are static and outlive the destroyed sticks; stick 0 was just pressed and would
    // spoil the zero check below.
    MyOnScreenStickMP::controllers = {};

    MyOnScreenStickMP* two = sticks(Mode::PositionWithDynamicOrigin, 2);
    EXPECT_EQ(two->Press(world({-480, -240})), -1);
    EXPECT_EQ(two->Move(world({-400, -240})), -1);
    EXPECT_EQ(two->Release(world({-400, -240})), -1);
    // Three calls and several frames all meet the missing bases, yet the error may be logged just
    // once.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(errors.size(), 1u) << "logged once";
    EXPECT_NE(errors[0].find("four stick bases"), std::string::npos) << errors[0];
    EXPECT_TRUE(two->StickBases[0]->active_self());
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0}, "two bases");

    // Sticks whose holder has no rectangle above it: the canvas error, nothing moves.
    errors.clear();
    auto* lone = eng::GameObject::create("LoneSticks");
    // All four bases and knobs are present, so the complaint about the number of bases cannot be
    // the one that is logged.
    for (int i = 0; i < 4; ++i) {
        auto* base = eng::GameObject::create("Base", lone);
        base->add_component<eng::ui::RectTransform>();
        eng::GameObject::create("Knob", base)->add_component<eng::ui::RectTransform>();
    }
    auto* bare = lone->add_component<MyOnScreenStickMP>();
    frame();
    EXPECT_EQ(bare->Press({100, 100}), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "MyOnScreenStick needs to be attached as a child to a UI Canvas to function properly.");
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0}, "no canvas");
}

TEST_F(MyOnScreenStickMPTest, IsolatedModeFollowsEachPointerWhileItIsDown) {
    MyOnScreenStickMP* s = sticks(Mode::PositionWithStaticOrigin, 4, true);
    eng::InputDevice& mouse = input->add_device("Mouse");
    eng::InputDevice& touch = input->add_device("Touchscreen");
    // Moves a pointer and runs one frame. With down at 1 the button is pressed and at 0 released;
    // -1 queues no button event, so the earlier state holds.
    auto at = [&](eng::InputDevice& d, Vec2 local, const char* press, int down) {
        const Vec2 w = world(local);
        // Device positions count y from the top of the 720-high screen, so the height is flipped:
        // local (-470, -250) is queued as (170, 610).
        input->queue_value(d, "position", Vec2{w.x, 720 - w.y});
        if (down >= 0) input->queue_button(d, press, down == 1);
        frame();
    };
    // Hovering with nothing pressed moves no stick.
    at(mouse, {-470, -250}, "leftButton", -1);
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0}, "hover");
    at(mouse, {-470, -250}, "leftButton", 1);
    // The pointer is 30 units right of base 0, and 30 / 50 = 0.6.
    expect_near(MyOnScreenStickMP::controllers[0], {0.6f, 0}, "mouse press");
    at(touch, {480, 270}, "press", 1);
    // The offset from base 3 is (-20, 20), which gives (-0.4, 0.4) while the mouse still holds
    // stick 0.
    expect_near(MyOnScreenStickMP::controllers[3], {-0.4f, 0.4f}, "touch press");
    at(mouse, {-500, -230}, "leftButton", -1);
    // Now 20 units straight above the base; the value is measured from the base, not from the
    // previous position.
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0.4f}, "mouse drag");
    expect_near(MyOnScreenStickMP::controllers[3], {-0.4f, 0.4f}, "the touch's stick stays");
    at(mouse, {-500, -230}, "leftButton", 0);
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0}, "mouse lifted");
    at(mouse, {-450, -230}, "leftButton", -1);
    // The pointer is still in stick 0's quadrant, so it is the released button that keeps the
    // value at zero.
    expect_near(MyOnScreenStickMP::controllers[0], {0, 0}, "a lifted mouse drives nothing");
    at(touch, {500, 230}, "press", -1);
    expect_near(MyOnScreenStickMP::controllers[3], {0, -0.4f}, "touch still drags");
    // The sticks go while the touch is still down. The lift queued afterwards finds none of them
    // and must not log an error.
    eng::destroy(s->game_object().parent());
    engine->flush_destroyed();
    at(touch, {520, 230}, "press", 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vexlo
