// From the title into a level with nothing but a gamepad, through SDL's own input path:
// a virtual gamepad attached through SDL's joystick layer, polled by the window, turned
// into devices by SdlInput and into UI navigation by the title's event system.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/SdlVirtualInput.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "menus/TitleFixture.h"
#include "menus/SdlWindowFixture.h"

namespace vexlo {
namespace {

class TitleSdlInputTest : public testing::SdlWindowFixture<testing::TitleFixture> {
protected:
    void tap(eng::SdlVirtualGamepad::Button b) {
        pad->set_button(b, true);
        frames(2);
        pad->set_button(b, false);
        frames(2);
    }
    std::unique_ptr<eng::SdlVirtualGamepad> pad;
};

TEST_F(TitleSdlInputTest, AGamepadTakesThePlayerFromTheTitleIntoALevel) {
    try {
        pad = std::make_unique<eng::SdlVirtualGamepad>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    open_title();
    sdl->start_gamepads();  // as the game does once its first frame is shown
    frames(5);
    ASSERT_NE(input->find_device("Gamepad"), nullptr);
    ASSERT_EQ(selected(), "Play Button");
    using B = eng::SdlVirtualGamepad::Button;
    tap(B::South);
    ASSERT_TRUE(heroes->game_object().active_self());
    // The stored hero is focused on its grid button; right moves the focus along the grid.
    const std::string first = selected();
    EXPECT_EQ(first.rfind("xButton(", 0), 0u);
    tap(B::DpadRight);
    EXPECT_NE(selected(), first);
    EXPECT_EQ(selected().rfind("xButton(", 0), 0u);
    tap(B::DpadLeft);
    EXPECT_EQ(selected(), first);
    tap(B::South);  // the press moves on to continue
    EXPECT_EQ(selected(), "Start Button");
    tap(B::East);  // back: to the grid
    EXPECT_EQ(selected(), first);
    tap(B::South);
    tap(B::South);  // continue
    ASSERT_TRUE(levels->game_object().active_self());
    tap(B::South);  // the level: on to continue
    EXPECT_EQ(selected(), "Start Button");
    tap(B::South);
    frames(5);
    EXPECT_EQ(engine->scenes().active_scene().name(), "Level1");
}

// The hero chosen on the grid is the one that plays: the level places no hero of its own.
TEST_F(TitleSdlInputTest, TheHeroChosenOnTheGridIsTheOneThatPlays) {
    try {
        pad = std::make_unique<eng::SdlVirtualGamepad>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    open_title();
    sdl->start_gamepads();  // as the game does once its first frame is shown
    frames(5);
    using B = eng::SdlVirtualGamepad::Button;
    tap(B::South);
    ASSERT_TRUE(heroes->game_object().active_self());
    const int first = GameLogic::profile.selected_hero_id;
    tap(B::DpadRight);  // the next hero is free: focusing it chooses it
    const int chosen = GameLogic::profile.selected_hero_id;
    ASSERT_NE(chosen, first);
    tap(B::South);
    tap(B::South);  // continue
    ASSERT_TRUE(levels->game_object().active_self());
    tap(B::South);
    tap(B::South);
    frames(5);
    ASSERT_EQ(engine->scenes().active_scene().name(), "Level1");
    LevelSettings* level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    PlayerLogic* hero = level->hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->unique_id, chosen);
    EXPECT_EQ(GameLogic::run.Player.get(), &hero->game_object());
    int heroes_in_level = 0;
    for (PlayerLogic* p : engine->scenes().active_scene().find_objects_of_type<PlayerLogic>()) heroes_in_level += p ? 1 : 0;
    EXPECT_EQ(heroes_in_level, 1);
    const auto weapons = hero->all_weapons();
    ASSERT_EQ(weapons.size(), 1u) << "the chosen hero's own starting weapon";
}

}  // namespace
}  // namespace vexlo
