// The debug screens reached as a tester reaches them: the game started on its title,
// the debug mode on, the first level started from the menus; then F2, F3, the pause
// menu's hidden spot, F7 and the gamepad's LT with RT.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Dropdown.h"
#include "interface/CheatScreen.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/PauseScreen.h"
#include "interface/PerformanceScreen.h"
#include "interface/kit/ScreenStack.h"
#include "menus/TitleFixture.h"

namespace vexlo {
namespace {

class DebugScreensPlayerTest : public testing::TitleFixture {
protected:
    void TearDown() override {
        engine->scenes().shutdown();
        physics.reset();
        TitleFixture::TearDown();
    }
    void key(const char* name) {
        input->queue_button(*kb, name, true);
        frames(1);
        input->queue_button(*kb, name, false);
        frames(40);
    }
    std::unique_ptr<eng::PhysicsWorld> physics = std::make_unique<eng::PhysicsWorld>();
    eng::InputDevice* kb = nullptr;
};

TEST_F(DebugScreensPlayerTest, EachScreenOpensFromTheRunningLevelAsATesterOpensIt) {
    kb = &input->add_device("Keyboard");
    eng::InputDevice& pad = input->add_device("Gamepad");
    open_title();
    GameLogic::process.DebugMode = true;
    press("Play Button");
    press("Start Button");
    levels->continue_button()->get_component<eng::ui::Button>()->press();
    ASSERT_TRUE(wait_for_scene("Level1"));
    frames(60);
    ASSERT_NE(GUILogic::Instance.get(), nullptr);
    eng::GameObject& hud = GUILogic::Instance->game_object();
    auto* cheats = hud.find("xCheatsScreen")->get_component<CheatScreen>();
    auto* quality = hud.find("xPerformancesScreen")->get_component<PerformanceScreen>();
    eng::GameObject* overlay = hud.find("xIngameUI")->find("Benchmark");
    ASSERT_TRUE(cheats && quality && overlay);
    ASSERT_FALSE(GameLogic::run.Paused);

    key("f2");
    EXPECT_EQ(ScreenStack::get().top(), cheats);
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_FALSE(cheats->WaveSelectDrop->options.empty()) << "filled from the level";
    key("escape");
    EXPECT_FALSE(cheats->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);

    key("f3");
    EXPECT_EQ(ScreenStack::get().top(), quality);
    EXPECT_TRUE(GameLogic::run.Paused);
    key("f3");
    EXPECT_FALSE(quality->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);

    // Five clicks on the pause menu's hidden spot.
    key("escape");
    ASSERT_TRUE(GUIPauseControl::InPauseMenu());
    auto* spot = hud.find("xPauseScreen")->find("xBenchmarkSpot")->get_component<eng::ui::Button>();
    ASSERT_NE(spot, nullptr);
    for (int i = 0; i < 5; ++i) {
        spot->press();
        frames(2);
    }
    EXPECT_TRUE(overlay->active_self());
    key("escape");
    ASSERT_FALSE(GameLogic::run.Paused);
    key("f7");
    EXPECT_FALSE(overlay->active_self());
    // LT held while RT is let go.
    input->queue_button(pad, "leftTrigger", true);
    input->queue_button(pad, "rightTrigger", true);
    frames(2);
    input->queue_button(pad, "rightTrigger", false);
    frames(2);
    input->queue_button(pad, "leftTrigger", false);
    frames(2);
    EXPECT_TRUE(overlay->active_self());

    // Without the debug mode none of them opens.
    GameLogic::process.DebugMode = false;
    key("f2");
    key("f3");
    key("f7");
    EXPECT_EQ(ScreenStack::get().top(), nullptr);
    EXPECT_TRUE(overlay->active_self());
}

}  // namespace
}  // namespace vexlo
