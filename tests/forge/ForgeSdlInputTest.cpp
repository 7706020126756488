// The forge with nothing but a gamepad, through SDL's own input path: a virtual gamepad
// attached through SDL's joystick layer, polled by the window, turned into devices by
// SdlInput and into UI navigation by the event system. From the title into the forge,
// a design duplicated, edited, saved and activated, and a run that offers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "actors/ForgeManager.h"
#include "actors/PlayerLogic.h"
#include "control/LevelSettings.h"
#include "engine/input/SdlVirtualInput.h"
#include "forge/ForgeSceneFixture.h"
#include "forge/ForgeWeaponCustomization.h"
#include "menus/SdlWindowFixture.h"

namespace vexlo {
namespace {

using B = eng::SdlVirtualGamepad::Button;

class ForgeSdlInputTest : public testing::SdlWindowFixture<testing::ForgeSceneFixture> {
protected:
    void tap(B b) {
        pad->set_button(b, true);
        frames(2);
        pad->set_button(b, false);
        frames(2);
    }
    // Taps `b` until `name` has the focus, at most `max` times.
    bool tap_to(B b, const std::string& name, int max = 12) {
        for (int i = 0; i < max && selected() != name; ++i) tap(b);
        return selected() == name;
    }
    ForgeWeaponCustomization* open_editor() const {
        for (auto* e : engine->scenes().active_scene().find_objects_of_type<ForgeWeaponCustomization>(true))
            if (e->game_object().active_in_hierarchy()) return e;
        return nullptr;
    }
    std::unique_ptr<eng::SdlVirtualGamepad> pad;
};

TEST_F(ForgeSdlInputTest, AGamepadDuplicatesEditsSavesAndActivatesADesignThatARunThenOffers) {
    try {
        pad = std::make_unique<eng::SdlVirtualGamepad>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    open_title();
    sdl->start_gamepads();  // as the game does once its first frame is shown
    auto* forge_weapon = GameLogic::Instance->weaponObjects[14]->get_component<WeaponController>();
    ChallengeManager::DebugUnlock(&forge_weapon->locking_challenge);
    // The title's menu is rebuilt with the forge unlocked.
    engine->scenes().load_scene_now("TitleScreen");
    frames(230);
    title = engine->scenes().active_scene().find_object_of_type<TitleScreenLogic>(true);
    ASSERT_NE(title, nullptr);
    frames(5);
    ASSERT_NE(input->find_device("Gamepad"), nullptr);
    ASSERT_EQ(selected(), "Play Button");
    ASSERT_TRUE(tap_to(B::DpadDown, "xForge"));
    tap(B::South);
    ASSERT_TRUE(wait_for_scene("WeaponRoom_Scene"));
    frames(5);
    list = engine->scenes().active_scene().find_object_of_type<ForgeWeaponSelection>(true);
    ASSERT_NE(list, nullptr);
    picker = WeaponBulletSelector::FindPicker();
    ASSERT_NE(picker, nullptr);

    // Duplicate the base design: the copy is chosen.
    EXPECT_EQ(selected(), "Projectile");
    tap(B::DpadDown);
    ASSERT_EQ(selected(), "xActivate");
    tap(B::DpadRight);
    ASSERT_EQ(selected(), "xDuplicate");
    tap(B::South);
    ASSERT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), 1u);
    ASSERT_NE(list->selected(), nullptr);
    EXPECT_EQ(list->selected()->name, "Projectile(1)");

    // Modify opens the editor on the damage row; right raises it one step.
    EXPECT_EQ(selected(), "Projectile(1)");
    tap(B::DpadDown);
    tap(B::DpadDown);
    ASSERT_EQ(selected(), "xModify");
    tap(B::South);
    ForgeWeaponCustomization* editor = open_editor();
    ASSERT_NE(editor, nullptr);
    frames(2);
    WeaponController* w = edited();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->damage, 10);
    tap(B::DpadRight);
    EXPECT_EQ(w->damage, 12);
    // Down past the rows to the form selector, right to the growth's; its picker opens
    // on the first growth, right moves to the next, south twice takes it.
    ASSERT_TRUE(tap_to(B::DpadDown, "xTypeOfBullet", 10)) << selected();
    tap(B::DpadRight);
    ASSERT_EQ(selected(), "xTypeOfLevelup");
    tap(B::South);
    ASSERT_TRUE(picker->game_object().active_self());
    EXPECT_FALSE(editor->game_object().active_self());
    // The picker's back returns to the growth's selector, not to the editor's Save.
    tap(B::East);
    EXPECT_FALSE(picker->game_object().active_self());
    ASSERT_TRUE(editor->game_object().active_self());
    EXPECT_EQ(selected(), "xTypeOfLevelup");
    tap(B::South);
    ASSERT_TRUE(picker->game_object().active_self());
    ASSERT_NE(picker->selected_element(), nullptr);
    EXPECT_EQ(picker->selected_element()->ElementID(), 1);
    tap(B::DpadRight);
    ASSERT_NE(picker->selected_element(), nullptr);
    EXPECT_EQ(picker->selected_element()->ElementID(), 2);
    tap(B::South);
    ASSERT_EQ(selected(), "Start Button");
    tap(B::South);
    EXPECT_FALSE(picker->game_object().active_self());
    ASSERT_TRUE(editor->game_object().active_self());
    EXPECT_EQ(selected(), "xTypeOfLevelup");
    EXPECT_EQ(w->forge_levelup_configuration_id, 2);
    EXPECT_EQ(w->damage, 12);
    // Cancel moves the focus to Save; pressing it saves the copy.
    tap(B::East);
    ASSERT_EQ(selected(), "BackButton");
    EXPECT_TRUE(editor->game_object().active_self());
    tap(B::South);
    ASSERT_TRUE(list->game_object().active_self());
    EXPECT_FALSE(editor->game_object().active_self());
    ASSERT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), 1u);
    const WeaponData saved = ForgeManager::forgeWeaponProjectilesObjects[0];
    EXPECT_EQ(saved.name, "Projectile(1)");
    EXPECT_EQ(saved.damage, 12);
    EXPECT_EQ(saved.forge_levelup_configuration_id, 2);

    // Activate it.
    EXPECT_EQ(selected(), "Projectile(1)");
    // Down lands on the nearest button below, Activate or its neighbour Duplicate.
    tap(B::DpadDown);
    if (selected() == "xDuplicate") tap(B::DpadLeft);
    ASSERT_EQ(selected(), "xActivate");
    tap(B::South);
    EXPECT_EQ(SaveSystem::GetString("ForgeProj"), std::to_string(saved.forge_unique_id));

    // Cancel moves the focus to Back, which leads to the title; then into a run.
    tap(B::East);
    ASSERT_EQ(selected(), "Back");
    tap(B::South);
    ASSERT_TRUE(wait_for_scene("TitleScreen"));
    frames(10);
    title = engine->scenes().active_scene().find_object_of_type<TitleScreenLogic>(true);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(tap_to(B::DpadUp, "Play Button"));
    tap(B::South);
    tap(B::South);
    tap(B::South);  // the hero, on to continue, continue
    tap(B::South);
    tap(B::South);  // the level, continue
    ASSERT_TRUE(wait_for_scene("Level1"));
    frames(5);
    LevelSettings* level = LevelSettings::Instance.get();
    ASSERT_NE(level, nullptr);
    PlayerLogic* hero = level->hero();
    ASSERT_NE(hero, nullptr);
    // The run's projectile archetype is the activated design, and it is on offer.
    hero->refresh_equipment_availability_and_levelups();
    WeaponController* offered = nullptr;
    for (auto& r : hero->armi_non_possedute)
        if (auto* c = r ? r->get_component<WeaponController>() : nullptr; c && c->unique_id == forge_weapon->unique_id)
            offered = c;
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(offered->name, "Projectile(1)");
    EXPECT_EQ(offered->damage, 12);
    EXPECT_EQ(offered->forge_levelup_configuration_id, 2);
}

}  // namespace
}  // namespace vexlo
