// The touch stick: knob placement and value per mode, release, and the value
// reaching the hero's Movement action through the on-screen gamepad.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/InputAction.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenControl.h"
#include "engine/ui/UiFixture.h"
#include "foundations/GameOptions.h"
#include "input/MyOnScreenStick.h"
#include "input/PlayerActions.h"

namespace vexlo {
namespace {

using eng::Vec2;
using Mode = MyOnScreenStick::Behaviour;

// Objects built by stick() live on the fixture's engine, while GameOptions is global state and is
// reset both before and after each test so that a changed radius cannot leak into the next one.
class MyOnScreenStickTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The input system is built from the engine pointer, so the base SetUp has to run first.
        input = std::make_unique<eng::InputSystem>(engine.get());
        GameOptions::Reset();
        GameOptions::Init();
    }
    // Destroyed objects are flushed while the options and the input system still exist. The input
    // system goes last, so it is still there while the base class tears down.
    void TearDown() override {
        engine->flush_destroyed();
        GameOptions::Reset();
        UiFixture::TearDown();
        input.reset();
    }
    // A base of 200x200 centred at (300, 300) with the knob at its centre.
    MyOnScreenStick* stick(Mode mode) {
        auto* base = rect("xAnalogBase", nullptr, {0, 0}, {0, 0}, {200, 200}, {300, 300});
        // Both anchors sit at the middle of the base, so an anchored position of (0, 0) means the
        // knob is at rest.
        auto* knob = rect("xAnalogKnob", &base->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60});
        knob->game_object().add_component<eng::ui::Image>();
        auto* s = knob->game_object().add_component<MyOnScreenStick>();
        s->m_Behaviour = mode;
        s->control_path = "<Gamepad>/leftStick";
        s->awake();  // the settings above were made after it came alive
        frame();
        return s;
    }
    // The result is an offset in pixels from the centre of the base, not a screen position: a knob
    // drawn at (330, 300) reads (30, 0).
    static Vec2 knob_at(MyOnScreenStick* s) {
        return s->game_object().get_component<eng::ui::RectTransform>()->anchored_position();
    }
    std::unique_ptr<eng::InputSystem> input;
};

void expect_near(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST_F(MyOnScreenStickTest, KnobAndValueFollowThePointerByMode) {
    struct Case {
        const char* what;
        Mode mode;
        Vec2 press, drag;
        Vec2 knob_after_press, value_after_press, knob, value;
    };
    // The default radius of 50 split evenly over both axes: 50 * 0.7071 = 35.3553.
    const float d = 35.3553f;
    // The value is the offset divided by the radius of 50, so 30 right gives 0.6. The diagonal
    // drag is 141 long and is clamped to 50. In the dynamic case the press lies (50, 20) from the
    // centre, 53.9 away, and the knob still goes there unclamped; the value counts from the press,
    // so 10 further right gives 10 / 50 = 0.2.
    const Case cases[] = {
        {"relative: 30 right", Mode::RelativePositionWithStaticOrigin, {300, 300}, {330, 300}, {0, 0}, {0, 0}, {30, 0}, {0.6f, 0}},
        {"relative: clamped diagonal", Mode::RelativePositionWithStaticOrigin, {300, 300}, {400, 400}, {0, 0}, {0, 0}, {d, d}, {0.7071f, 0.7071f}},
        {"relative: from an off-centre press", Mode::RelativePositionWithStaticOrigin, {320, 310}, {320, 290}, {0, 0}, {0, 0}, {0, -20}, {0, -0.4f}},
        {"exact static: jumps at the press", Mode::ExactPositionWithStaticOrigin, {280, 300}, {280, 300}, {-20, 0}, {-0.4f, 0}, {-20, 0}, {-0.4f, 0}},
        {"exact dynamic: under the finger, zero until it moves", Mode::ExactPositionWithDynamicOrigin, {350, 320}, {360, 320}, {50, 20}, {0, 0}, {60, 20}, {0.2f, 0}},
    };
    for (const Case& c : cases) {
        MyOnScreenStick* s = stick(c.mode);
        s->BeginInteraction(c.press);
        expect_near(knob_at(s), c.knob_after_press, c.what);
        expect_near(s->value(), c.value_after_press, c.what);
        s->MoveStick(c.drag);
        expect_near(knob_at(s), c.knob, c.what);
        expect_near(s->value(), c.value, c.what);
        s->EndInteraction();
        // The knob returns to the centre of the base in the dynamic mode too, not to the place of
        // the press.
        expect_near(knob_at(s), {0, 0}, c.what);
        expect_near(s->value(), {0, 0}, c.what);
        // Destroying the base takes the knob with it, and the flush makes that happen now, so the
        // next case starts with a single stick.
        eng::destroy(s->game_object().parent());
        engine->flush_destroyed();
    }
}

TEST_F(MyOnScreenStickTest, TheRadiusIsThePlayersOptionReadOnEveryMove) {
    MyOnScreenStick* s = stick(Mode::RelativePositionWithStaticOrigin);
    s->BeginInteraction({300, 300});
    // Changed after the press on purpose: a radius cached in BeginInteraction would still give 30
    // / 50 = 0.6 instead of 30 / 100 = 0.3.
    GameOptions::Instance()->movementRange = 100;
    s->MoveStick({330, 300});
    expect_near(s->value(), {0.3f, 0}, "radius 100");
    MyOnScreenStick::set_movementRange(25);
    s->MoveStick({330, 300});
    // The drag of 30 now exceeds the radius, so the knob stops at 25 and the value at 1.
    expect_near(knob_at(s), {25, 0}, "radius 25");
    expect_near(s->value(), {1, 0}, "radius 25");
}

TEST_F(MyOnScreenStickTest, ItsValueDrivesMovementAndGoesToRestWhenDisabled) {
    PlayerActions hero;
    // The hero's actions are enabled before the stick exists, so Movement has to pick up a gamepad
    // that arrives later.
    hero.Enable();
    eng::InputAction* movement = hero.asset().find_action_map("Gameplay")->find_action("Movement");
    MyOnScreenStick* s = stick(Mode::RelativePositionWithStaticOrigin);
    s->BeginInteraction({300, 300});
    s->MoveStick({350, 300});  // full deflection
    frame();
    ASSERT_NE(s->device(), nullptr);
    EXPECT_EQ(s->device()->layout(), "Gamepad");
    EXPECT_NEAR(movement->read_value<Vec2>().x, 1.0f, 1e-3f);
    // An offset of 5 gives 5 / 50 = 0.1.
    s->MoveStick({305, 300});  // a tenth: under the stick's dead zone
    frame();
    EXPECT_NEAR(movement->read_value<Vec2>().x, 0.0f, 1e-6f);
    // The offset (-10, -40) is 41 long, inside the radius, so the stick sends (-0.2, -0.8) before
    // the dead zone is applied.
    s->MoveStick({290, 260});
    frame();
    EXPECT_LT(movement->read_value<Vec2>().y, -0.5f);
    // Hidden (pause): back to rest; the device stays, so nothing reports a disconnect.
    int removed = 0;
    input->device_changed.subscribe([&](const eng::InputDevice&, eng::InputDeviceChange c) {
        if (c == eng::InputDeviceChange::Removed) ++removed;
    });
    // The base is switched off rather than the knob, and without EndInteraction, so the reset has
    // to come from the stick being disabled while still deflected.
    s->game_object().parent()->set_active(false);
    frame();
    expect_near(movement->read_value<Vec2>(), {0, 0}, "disabled");
    EXPECT_EQ(removed, 0);
}

TEST_F(MyOnScreenStickTest, AKnobOutsideACanvasLogsAndSendsNothing) {
    // No parent is given, so there is no canvas above the knob.
    auto* lone = eng::GameObject::create("Knob");
    auto* s = lone->add_component<MyOnScreenStick>();
    std::vector<std::string> errors;
    auto sink = eng::add_log_sink([&](eng::LogLevel l, const std::string& m) {
        if (l == eng::LogLevel::Error) errors.push_back(m);
    });
    s->BeginInteraction({1, 1});
    s->MoveStick({2, 2});
    // The sink refers to a local vector, and a failing ASSERT leaves the test at once, so it is
    // removed before the checks.
    eng::remove_log_sink(sink);
    // One error from the press and one from the move.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "MyOnScreenStick needs to be attached as a child to a UI Canvas to function properly.");
    expect_near(s->value(), {0, 0}, "nothing sent");
}

}  // namespace
}  // namespace vexlo
