// The editor's part selectors and Help as a player reaches them: from the title to the
// forge, a design chosen in the list, Modify, then the form or growth selector, the
// picker and back to the editor; and the tutorial shared with the list.
#include <gtest/gtest.h>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "forge/ForgeEditorSelectors.h"
#include "forge/ForgeSceneFixture.h"
#include "forge/ForgeTutorial.h"
#include "forge/ForgeWeaponCustomization.h"
#include "forge/WeaponSlider.h"
#include "foundations/DataBase.h"
#include "interface/kit/GUIFocus.h"

namespace vexlo {
namespace {

using T = WeaponFeatureType;
using Mode = ForgeOptionMode;

class ForgeEditorPartsTest : public testing::ForgeSceneFixture {
protected:
    void TearDown() override {
        GameLogic::process.DebugMode = false;
        ForgeSceneFixture::TearDown();
    }
    // The forge, its base design chosen in the list, Modify.
    void open_editor(bool debug = false) {
        open_forge();
        GameLogic::process.DebugMode = debug;
        choose_and_modify();
    }
    void choose_and_modify() {
        ASSERT_FALSE(list->all_buttons().empty());
        list->all_buttons()[0].button->press();
        modify();
    }
    // What a selector's button shows.
    std::string shown(const char* name) const {
        return in_editor(name)->get_component_in_children<eng::ui::Text>(true)->text;
    }
    bool picker_open() const { return picker->game_object().active_self(); }
    IChallengeLockableElement* grid_element(int id) const {
        for (auto& e : picker->all_buttons())
            if (auto* el = e.element.get(); el && el->ElementID() == id) return el;
        return nullptr;
    }
};

TEST_F(ForgeEditorPartsTest, APickedFormComesBackToTheEditorWithItsDefaults) {
    open_editor();
    WeaponController* w = edited();
    ASSERT_EQ(w->forgebullet_id, 13);
    EXPECT_EQ(shown("xTypeOfBullet"), "Spark Dart");
    EXPECT_EQ(shown("xTypeOfLevelup"), "Steady");
    // Debug mode is off: no weapon override.
    EXPECT_FALSE(in_editor("xWeaponOverride")->active_self());
    slider(T::Damage)->slider()->set_value(9);
    slider(T::Penetration)->slider()->set_value(3);
    ASSERT_EQ(w->damage, 30);

    // The form selector asks first; cancelling keeps everything.
    press_in_editor("xTypeOfBullet");
    ASSERT_TRUE(editor->window_confirm_shown());
    EXPECT_EQ(in_editor("xPrompt")->get_component<eng::ui::Text>()->text,
              "When changing bullet, the settings of the current weapon will be lost, do you want to continue?");
    EXPECT_FALSE(picker_open());
    press_in_editor("xCancel");
    EXPECT_FALSE(editor->window_confirm_shown());
    EXPECT_FALSE(picker_open());
    EXPECT_EQ(w->damage, 30);

    // Continue opens the picker of forms; the editor waits hidden.
    press_in_editor("xTypeOfBullet");
    press_in_editor("xContinue");
    ASSERT_TRUE(picker_open());
    EXPECT_FALSE(editor->game_object().active_self());
    EXPECT_EQ(picker->mode, Mode::Bullet);
    EXPECT_EQ(picker->bullet_type, ForgeWeaponType::Projectile);
    EXPECT_EQ(grid_ids(), (std::vector<int>{13, 14, 15}));
    // The picker's back changes nothing and gives the selector its focus back.
    press_in_picker("Back Button");
    EXPECT_FALSE(picker_open());
    ASSERT_TRUE(editor->game_object().active_self());
    EXPECT_EQ(selected(), "xTypeOfBullet");
    EXPECT_EQ(w->forgebullet_id, 13);
    EXPECT_EQ(w->damage, 30);

    press_in_editor("xTypeOfBullet");
    press_in_editor("xContinue");
    ASSERT_TRUE(picker_open());
    // A dropped completion (nothing picked) is ignored.
    picker->CompletedCallback(nullptr);
    EXPECT_TRUE(picker_open());
    EXPECT_EQ(w->forgebullet_id, 13);
    press_grid(14);
    press_in_picker("Start Button");
    EXPECT_FALSE(picker_open());
    ASSERT_TRUE(editor->game_object().active_self());
    // The editor is back on the new form with its defaults and the selector focused.
    EXPECT_EQ(w->forgebullet_id, 14);
    EXPECT_EQ(shown("xTypeOfBullet"), "Twin Fang");
    EXPECT_EQ(selected(), "xTypeOfBullet");
    const auto form = ForgeBullet_Data::FindExact(14);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(w->damage, form->damage);
    EXPECT_EQ(w->penetration, form->penetration);
    EXPECT_EQ(slider(T::Penetration)->textbox()->text(), std::to_string(form->penetration));
    // The next frame's estimate is of the new form, and Save stores it.
    frames(1);
    EXPECT_TRUE(editor->RefreshDPSValid);
    press_in_editor("BackButton");
    ASSERT_TRUE(list->game_object().active_self());
    ASSERT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), 1u);
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].forgebullet_id, 14);
}

TEST_F(ForgeEditorPartsTest, APickedGrowthKeepsTheSlidersAndASecondCompletionIsIgnored) {
    open_editor();
    WeaponController* w = edited();
    slider(T::Damage)->slider()->set_value(4);
    ASSERT_EQ(w->damage, 12);
    // No confirmation for a growth: the picker opens on the preselected first growth.
    press_in_editor("xTypeOfLevelup");
    EXPECT_FALSE(editor->window_confirm_shown());
    ASSERT_TRUE(picker_open());
    EXPECT_EQ(picker->mode, Mode::Levelup);
    EXPECT_EQ(grid_ids(), (std::vector<int>{1, 2, 4}));
    ASSERT_NE(picker->selected_element(), nullptr);
    EXPECT_EQ(picker->selected_element()->ElementID(), 1);
    // Applying the growth recomputes the weapon; a completion arriving meanwhile (growth
    // 4) is ignored.
    IChallengeLockableElement* other = grid_element(4);
    ASSERT_NE(other, nullptr);
    auto refreshed = w->weapon_stats_refreshed;
    int completions = 0;
    w->weapon_stats_refreshed = [&, refreshed] {
        if (completions++ == 0 && picker->CompletedCallback) picker->CompletedCallback(other);
        if (refreshed) refreshed();
    };
    press_grid(2);
    press_in_picker("Start Button");
    EXPECT_GE(completions, 1);
    EXPECT_FALSE(picker_open());
    ASSERT_TRUE(editor->game_object().active_self());
    EXPECT_EQ(w->forge_levelup_configuration_id, 2);
    EXPECT_EQ(shown("xTypeOfLevelup"), "Glass Edge");
    EXPECT_EQ(selected(), "xTypeOfLevelup");
    EXPECT_EQ(w->damage, 12);
    EXPECT_EQ(slider(T::Damage)->textbox()->text(), "12");
    press_in_editor("BackButton");
    ASSERT_TRUE(list->game_object().active_self());
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].forge_levelup_configuration_id, 2);
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].damage, 12);
}

TEST_F(ForgeEditorPartsTest, InDebugModeAPickedWeaponReplacesTheEditedOne) {
    open_editor(true);
    ASSERT_TRUE(in_editor("xWeaponOverride")->active_self());
    WeaponController* first = edited();
    // It shows the catalogue's weapon of the edited one's unique id.
    const WeaponController* shown_first = nullptr;
    for (auto& o : GameLogic::Instance->weaponObjects)
        if (auto* c = o ? o->get_component<WeaponController>() : nullptr; c && c->unique_id == first->unique_id) shown_first = c;
    ASSERT_NE(shown_first, nullptr);
    EXPECT_EQ(shown("xWeaponOverride"), shown_first->ElementName());
    press_in_editor("xWeaponOverride");
    ASSERT_TRUE(picker_open());
    EXPECT_EQ(picker->mode, Mode::Weapon);
    // An owned weapon other than the one edited.
    int other = -1;
    for (int id : grid_ids())
        if (IChallengeLockableElement* el = grid_element(id);
            other == -1 && id != first->unique_id && Screen_ForgeOptionSelection::Pickable(*el))
            other = id;
    ASSERT_NE(other, -1);
    press_grid(other);
    press_in_picker("Start Button");
    EXPECT_FALSE(picker_open());
    ASSERT_TRUE(editor->game_object().active_self());
    ASSERT_NE(ForgeWeaponCustomization::current_weapon(), nullptr);
    EXPECT_EQ(ForgeWeaponCustomization::current_weapon()->unique_id, other);
    EXPECT_EQ(shown("xWeaponOverride"), ForgeWeaponCustomization::current_weapon()->ElementName());
    EXPECT_EQ(selected(), "xWeaponOverride");
}

TEST_F(ForgeEditorPartsTest, TheEditorsHelpOpensTheTutorialSharedWithTheList) {
    open_forge();
    auto* tutorial = engine->scenes().active_scene().find_object_of_type<ForgeTutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    // The list opens and closes it first.
    ExtensionMethods::FindChildByNameRecursive(&list->game_object(), "xHelp")->get_component<eng::ui::Button>()->press();
    ASSERT_TRUE(tutorial->game_object().active_self());
    tutorial->OnBackPressed();
    ASSERT_FALSE(tutorial->game_object().active_self());
    frames(1);
    choose_and_modify();

    // Then the editor: its controls wait behind the overlay.
    eng::ui::EventSystem::current()->set_selected(in_editor("xHelp"));
    press_in_editor("xHelp");
    ASSERT_TRUE(tutorial->game_object().active_self());
    EXPECT_EQ(tutorial->opener(), editor);
    EXPECT_FALSE(slider(T::Damage)->slider()->enabled());
    // Escape closes the overlay only: the editor gets its controls and its focus back,
    // not the hidden list.
    eng::InputDevice& kb = input->find_device("Keyboard") ? *input->find_device("Keyboard") : input->add_device("Keyboard");
    input->queue_button(kb, "escape", true);
    frames(1);
    EXPECT_FALSE(tutorial->game_object().active_self());
    input->queue_button(kb, "escape", false);
    frames(1);
    EXPECT_TRUE(editor->game_object().active_self());
    EXPECT_TRUE(slider(T::Damage)->slider()->enabled());
    EXPECT_TRUE(in_editor("BackButton")->get_component<eng::ui::Button>()->enabled());
    EXPECT_FALSE(GUIFocus::HasRecord());
    EXPECT_EQ(selected(), "xHelp");
    // Help cannot reopen it in the frame it closed.
    press_in_editor("xHelp");
    tutorial->OnClose();
    press_in_editor("xHelp");
    EXPECT_FALSE(tutorial->game_object().active_self());
    frames(1);
    press_in_editor("xHelp");
    EXPECT_TRUE(tutorial->game_object().active_self());
    tutorial->OnClose();
}

}  // namespace
}  // namespace vexlo
