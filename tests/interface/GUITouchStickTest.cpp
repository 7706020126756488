// The HUD's floating stick with the mouse as the finger: made at home, moved to a
// press outside the pause button, removed on release and made again at home after
// its countdown, never while paused.
#include <gtest/gtest.h>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenControl.h"
#include "foundations/GameOptions.h"
#include "input/MyOnScreenStick.h"
#include "interface/GUILogic.h"
#include "interface/HudFixture.h"
#include "interface/GUITouchStick.h"

namespace vexlo {
namespace {

using eng::Vec2;

class GUITouchStickTest : public vexlo_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        mouse = &input->add_device("Mouse");
        canvas_object->set_active(false);
        // Home at (150, 150); the pause button in the top-right corner.
        auto* base = rect("xAnalogBase", nullptr, {0, 0}, {0, 0}, {200, 200}, {150, 150});
        auto* knob = rect("xAnalogKnob", &base->game_object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
        knob->game_object().add_component<eng::ui::Image>();
        auto* s = knob->game_object().add_component<MyOnScreenStick>();
        s->m_UseIsolatedInputActions = true;
        s->control_path = "<Gamepad>/leftStick";
        base->game_object().set_active(false);
        rect("xPause", nullptr, {1, 1}, {1, 1}, {100, 100}, {-50, -50})->game_object().add_component<eng::ui::Image>();
        host = canvas_object->add_component<GUITouchStick>();
        canvas_object->set_active(true);
        frame();
    }
    // The mouse at a UI world point (y up); the device takes window pixels (y down).
    void press(Vec2 world, bool down) {
        input->queue_value(*mouse, "position", Vec2{world.x, 720 - world.y});
        input->queue_button(*mouse, "leftButton", down);
        frame();
    }
    Vec2 stick_position() const { return host->analog->transform().position(); }
    Vec2 stick_value() {
        eng::InputDevice* pad = eng::ui::OnScreenControl::on_screen_device("Gamepad");
        return pad->read_vec2(pad->find_control("leftStick"));
    }
    // Frames until the stick is back; -1 when it is not back within `limit`.
    int frames_until_stick(int limit) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (host->analog) return n;
        }
        return -1;
    }
    eng::InputDevice* mouse = nullptr;
    GUITouchStick* host = nullptr;
};

TEST_F(GUITouchStickTest, FollowsTheFingerAndComesBackHomeAfterItsCountdown) {
    ASSERT_TRUE(host->analog);
    EXPECT_EQ(stick_position(), (Vec2{150, 150}));
    EXPECT_TRUE(host->analog->active_self());

    press({600, 400}, true);
    ASSERT_TRUE(host->analog);
    EXPECT_EQ(stick_position(), (Vec2{600, 400}));
    input->queue_value(*mouse, "position", Vec2{625, 720 - 400});
    frame();
    frame();  // the stick's value reaches its device on the next input update
    EXPECT_NEAR(stick_value().x, 0.5f, 1e-3f);

    press({625, 400}, false);
    EXPECT_FALSE(host->analog);
    EXPECT_FLOAT_EQ(host->timerRecreateAnalog, 1.0f);
    frame();
    EXPECT_NEAR(stick_value().x, 0.0f, 1e-6f);
    // One fixed step length a rendered frame: about fifty frames.
    const int n = frames_until_stick(80);
    EXPECT_GE(n, 49);
    EXPECT_LE(n, 52);
    EXPECT_EQ(stick_position(), (Vec2{150, 150}));
    EXPECT_EQ(host->timerRecreateAnalog, -1.0f);
}

TEST_F(GUITouchStickTest, APressOnThePauseButtonMakesNoStick) {
    eng::GameObject* home = host->analog.get();
    press({1230, 670}, true);
    EXPECT_EQ(host->analog.get(), home);
    EXPECT_EQ(stick_position(), (Vec2{150, 150}));
    // Lifting the finger still sends the stick home through the countdown.
    press({1230, 670}, false);
    EXPECT_FALSE(host->analog);
    EXPECT_GT(frames_until_stick(80), 0);
}

TEST_F(GUITouchStickTest, PausingHidesItAndStopsTheCountdown) {
    GameLogic::Pause();
    ASSERT_TRUE(host->analog);
    EXPECT_FALSE(host->analog->active_self());
    EXPECT_FALSE(host->virtualInputEnable);
    eng::GameObject* home = host->analog.get();
    press({600, 400}, true);
    EXPECT_EQ(host->analog.get(), home) << "no stick while paused";
    press({600, 400}, false);
    EXPECT_FALSE(host->analog);
    EXPECT_EQ(frames_until_stick(120), -1) << "the countdown waits while paused";

    GameLogic::UnPause();
    EXPECT_TRUE(host->virtualInputEnable);
    const int n = frames_until_stick(80);
    EXPECT_GE(n, 49);
    EXPECT_LE(n, 52);
    EXPECT_TRUE(host->analog->active_self());

    // A pause cancels a running countdown; showing again once the level is over does nothing.
    press({600, 400}, true);
    press({600, 400}, false);
    GameLogic::Pause();
    EXPECT_EQ(host->timerRecreateAnalog, -1.0f);
    GameLogic::UnPause();
    EXPECT_EQ(frames_until_stick(120), -1);
    host->create_analog(host->analog_start_position);
    auto* level = eng::GameObject::create("Level")->add_component<LevelSettings>();
    level->gameover = true;
    host->changeVirtualInput(false);
    host->changeVirtualInput(true);
    EXPECT_FALSE(host->analog->active_self());
    eng::destroy(&level->game_object());
}

TEST_F(GUITouchStickTest, TheVictoryHidesTheLiveStickForGood) {
    press({600, 400}, true);
    eng::GameObject* live = host->analog.get();
    ASSERT_NE(live, nullptr);
    GUILogic::HideVirtualInput();
    EXPECT_FALSE(live->active_self());
    press({600, 400}, false);
    press({300, 300}, true);
    EXPECT_FALSE(host->analog) << "no new stick under a finger";
    EXPECT_EQ(frames_until_stick(120), -1);
}

}  // namespace
}  // namespace vexlo
