// Pause and back input against the screen stack: the pause menu, a debug screen,
// a level-up screen that holds the pause, the victory, and the external pauses.
#include <gtest/gtest.h>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/input/InputSystem.h"
#include "interface/GUIPauseControl.h"
#include "interface/HudFixture.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {
namespace {

// A pause-type screen that resumes the game once it has closed, as the pause menu does.
class PauseTypeScreen : public eng::ComponentOf<PauseTypeScreen, UIScreen> {
public:
    static constexpr const char* TypeName = "TestPauseTypeScreen";
    static void describe(eng::Fields<PauseTypeScreen>&) {}
    bool resumes_on_close = true;
    bool isPauseScreen() const override { return true; }
    void OnCompletelyClosed() override {
        UIScreen::OnCompletelyClosed();
        // The resume comes at the end of the closing slide, so tests must settle before they
        // expect a running game.
        if (resumes_on_close) GameLogic::UnPause();
    }
};

// Builds three closed screens and the pause control on one canvas, with a gamepad to disconnect
// and a level whose flags can forbid pausing. The screen stack and need_pause are static, so they
// are cleared around each test.
class GUIPauseControlTest : public vexlo_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        pad = &input->add_device("Gamepad");
        ScreenStack::get().clear();
        hero = eng::GameObject::create("Hero");
        // Set after the base SetUp, which resets the game controller's class-level state.
        GameLogic::run.Player = hero;
        level = eng::GameObject::create("Level")->add_component<LevelSettings>();
        // The canvas stays inactive while it is filled, so the pause control starts with all its
        // screens in place.
        canvas_object->set_active(false);
        pause = screen<PauseTypeScreen>("xPauseScreen");
        cheats = screen<PauseTypeScreen>("xCheatsScreen");
        cheats->resumes_on_close = false;  // the toggle resumes the game itself
        // A plain UIScreen: unlike the other two, it does not override isPauseScreen and does not
        // resume the game when it closes.
        levelup = screen<UIScreen>("xLevelupScreen");
        canvas_object->add_component<GUIPauseControl>();
        canvas_object->set_active(true);
        frame();
    }
    void TearDown() override {
        // The stack holds pointers to the screens, so it is emptied before the base class tears
        // the scene down.
        ScreenStack::get().clear();
        // A request left standing would pause the next test.
        GUIPauseControl::need_pause = false;
        HudFixture::TearDown();
    }
    // Makes a closed screen: the object is left inactive, and showing it is up to the code under
    // test.
    template <class S>
    S* screen(const char* name) {
        auto* rt = rect(name, nullptr);
        rt->game_object().add_component<UIAnimator>();
        auto* s = rt->game_object().add_component<S>();
        rt->game_object().set_active(false);
        return s;
    }
    void settle() {
        for (int i = 0; i < 45; ++i) frame();  // past every slide
    }
    UIScreen* top() { return ScreenStack::get().top(); }

    eng::InputDevice* pad = nullptr;
    eng::GameObject* hero = nullptr;
    LevelSettings* level = nullptr;
    PauseTypeScreen* pause = nullptr;
    PauseTypeScreen* cheats = nullptr;
    UIScreen* levelup = nullptr;
};

TEST_F(GUIPauseControlTest, BackOpensAndClosesThePauseMenu) {
    GUIPauseControl::GenericBack();
    // The pause takes hold within the call, before any frame has run.
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_EQ(top(), pause);
    EXPECT_TRUE(GUIPauseControl::InPauseMenu());
    // While it slides in, the toggle waits.
    GUIPauseControl::GenericBack();
    EXPECT_EQ(top(), pause);
    settle();
    GUIPauseControl::GenericBack();
    // The screen leaves the stack at once, but the game runs again only after the slide, hence the
    // settle before the next check.
    EXPECT_EQ(top(), nullptr);
    settle();
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_FALSE(pause->game_object().active_self());
}

TEST_F(GUIPauseControlTest, AScreenThatHoldsThePauseKeepsIt) {
    // Paused directly and not through the menu, so a wrong resume by one of the calls below would
    // show.
    GameLogic::Pause();
    levelup->Show(0);
    settle();
    GUIPauseControl::GenericBack();  // alone on the stack: nothing
    GUIPauseControl::TogglePauseMenu();
    GUIPauseControl::ToggleCheatsMenu();
    EXPECT_EQ(top(), levelup);
    // Neither toggle has put a second screen on the stack.
    EXPECT_EQ(ScreenStack::get().size(), 1u);
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_FALSE(pause->game_object().active_self());
}

TEST_F(GUIPauseControlTest, ADebugToggleUnderThePauseMenuLeavesTheGamePaused) {
    GUIPauseControl::TogglePauseMenu();
    settle();
    // With the pause menu on top, this toggle neither opens the debug screen nor resumes the game.
    GUIPauseControl::ToggleCheatsMenu();
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_EQ(top(), pause);
    EXPECT_FALSE(cheats->game_object().active_self());

    GUIPauseControl::TogglePauseMenu();
    settle();
    ASSERT_FALSE(GameLogic::run.Paused);
    GUIPauseControl::ToggleCheatsMenu();
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_EQ(top(), cheats);
    settle();
    // Back closes the debug screen on top, and the game runs again.
    GUIPauseControl::GenericBack();
    // Checked without settling: this screen has resumes_on_close off, so the resume must come from
    // the back action itself and not from the end of the slide.
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_EQ(top(), nullptr);
}

TEST_F(GUIPauseControlTest, NoPauseAfterTheVictoryHasBegunOrWhenTheGameMayNot) {
    GameLogic::run.victory_begun = true;
    GUIPauseControl::GenericBack();
    EXPECT_FALSE(GameLogic::run.Paused);
    // Each condition is undone before the next one is set, so every refusal has a single cause.
    GameLogic::run.victory_begun = false;
    level->IsForge = true;
    GUIPauseControl::TogglePauseMenu();
    EXPECT_FALSE(GameLogic::run.Paused);
    level->IsForge = false;
    GameLogic::Slowmo(2);
    GUIPauseControl::TogglePauseMenu();
    EXPECT_FALSE(GameLogic::run.Paused);
    GameLogic::Slowmo(1);
    // One check for all three cases, since any menu opened on the way would still be on the stack.
    EXPECT_EQ(top(), nullptr);
}

TEST_F(GUIPauseControlTest, ADisconnectedDeviceAndARequestPause) {
    input->remove_device(pad->id());
    // The disconnect is answered inside remove_device, with no frame in between.
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_EQ(top(), pause);
    settle();
    // Already paused: a second disconnect changes nothing.
    input->remove_device(input->add_device("Gamepad").id());
    // A disconnect that toggled the menu, rather than only opening it, would have closed it here.
    EXPECT_EQ(top(), pause);
    GUIPauseControl::GenericBack();
    settle();
    ASSERT_FALSE(GameLogic::run.Paused);

    // A request waits for the next fixed step outside a scene change.
    GameLogic::process.ChangingScene = true;
    GUIPauseControl::need_pause = true;
    // Two frames, since a single rendered frame need not contain a fixed step.
    frame();
    frame();
    EXPECT_FALSE(GameLogic::run.Paused);
    GameLogic::process.ChangingScene = false;
    frame();
    frame();
    EXPECT_TRUE(GameLogic::run.Paused);
    // The request is used up by the pause; otherwise it would pause the game again after the
    // player resumes.
    EXPECT_FALSE(GUIPauseControl::need_pause);
    EXPECT_EQ(top(), pause);
}

TEST_F(GUIPauseControlTest, WithoutAPauseScreenNothingPauses) {
    eng::destroy(&pause->game_object());
    // Carries out the destruction now, so the screen is really gone when back is pressed.
    engine->flush_destroyed();
    GUIPauseControl::GenericBack();
    // A pause here would stop the game with no menu on screen to resume it from.
    EXPECT_FALSE(GameLogic::run.Paused);
}

}  // namespace
}  // namespace vexlo
