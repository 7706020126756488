// The first level's HUD input side as the scene builds it: the stick at its home,
// the pause button, the screen edges and the UI event system on the game's actions.
#include <gtest/gtest.h>

#include "control/LevelFixture.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "input/MyOnScreenStick.h"
#include "interface/GUIPauseControl.h"
#include "interface/GUITouchStick.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIScreen.h"
#include "input/UIInputModule.h"

namespace vexlo {
namespace {

// Adds nothing to the level fixture. The physics world and input system are locals of the test
// instead, created before the scene loads.
class Level1HudInputTest : public testing::LevelFixture {};

TEST_F(Level1HudInputTest, TheSceneHasEverythingTheInputSideLooksUp) {
    eng::PhysicsWorld physics;
    eng::InputSystem input(engine.get());
    engine->scenes().load_scene_now("Level1");
    frames(2);
    GUITouchStick* stick = GUITouchStick::Instance.get();
    ASSERT_NE(stick, nullptr);
    ASSERT_TRUE(stick->analog);
    EXPECT_TRUE(stick->analog->active_in_hierarchy());
    // Exact equality is fair here: nothing has touched the stick in the two frames since the load,
    // so it must still be at its recorded home.
    EXPECT_EQ(stick->analog->transform().position(), stick->analog_start_position);
    auto* knob = stick->analog->get_component_in_children<MyOnScreenStick>();
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->m_UseIsolatedInputActions);
    ASSERT_NE(knob->device(), nullptr);
    EXPECT_EQ(knob->device()->layout(), "Gamepad");
    ASSERT_TRUE(stick->pause);
    EXPECT_TRUE(stick->pause->active_self());
    ASSERT_TRUE(stick->OnScreenButtonsDebug);
    // Compared with the flag rather than a fixed value, so the check holds with debug mode on or
    // off.
    EXPECT_EQ(stick->OnScreenButtonsDebug->active_self(), GameLogic::process.DebugMode);

    ASSERT_NE(GUIPauseControl::Instance.get(), nullptr);
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    ASSERT_NE(es, nullptr);
    EXPECT_NE(es->game_object().get_component<UIInputModule>(), nullptr);
    ASSERT_NE(es->actions(), nullptr);
    EXPECT_TRUE(es->actions()->enabled());
    EXPECT_NE(es->actions()->find_action(es->submit_action), nullptr);
    EXPECT_TRUE(es->actions()->asset()->binding_mask().has_value());

    eng::Camera* cam = eng::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* edge = cam->game_object().get_component_in_children<eng::EdgeCollider2D>(true);
    ASSERT_NE(edge, nullptr);
    bool left = false, right = false;
    // A point with x below 0 sets left; one at 0 or above sets right. Points at -5 and 5 set both,
    // while 0 and 5 leave left false and fail the check.
    for (eng::Vec2 p : edge->points()) (p.x < 0 ? left : right) = true;
    EXPECT_TRUE(left && right) << "the points straddle x = 0";
    for (const auto& w : warnings) EXPECT_EQ(w.find("GUI"), std::string::npos) << w;

    // Back opens the level's pause menu, which hides the stick, and closes it again.
    GUIPauseControl::GenericBack();
    // Read with no frame in between: the pause, the stack entry and the hidden stick must all
    // follow from the Back call itself.
    EXPECT_TRUE(GameLogic::run.Paused);
    ASSERT_NE(ScreenStack::get().top(), nullptr);
    EXPECT_EQ(ScreenStack::get().top()->game_object().name(), "xPauseScreen");
    EXPECT_TRUE(GUIPauseControl::InPauseMenu());
    EXPECT_FALSE(stick->analog->active_self());
    // Gives the menu 40 frames before the second Back. The closed state is likewise read only
    // after another 40, unlike the opening, which is checked at once.
    frames(40);
    GUIPauseControl::GenericBack();
    frames(40);
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_EQ(ScreenStack::get().top(), nullptr);
    EXPECT_TRUE(stick->analog->active_self());
}

}  // namespace
}  // namespace vexlo
