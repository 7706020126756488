// The forge's weapon list as a player reaches it: from the title's forge button once an
// archetype is unlocked, through the archetype dropdown, previews, duplicates, the
// active design, deleting behind the confirmation, and back to the title.
#include <gtest/gtest.h>

#include "actors/ForgeManager.h"
#include "actors/PlayerLogic.h"
#include "control/ChallengeManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "forge/ForgeWeaponSelection.h"
#include "menus/TitleFixture.h"

namespace vexlo {
namespace {

// Drives the forge through its buttons and reads results back from the list screen. The helpers
// all go through `list`, so it has to be set first, either by open_forge or by the test itself
// when designs must exist before the scene loads.
class ForgeListTest : public testing::TitleFixture {
protected:
    // The title, the projectile archetype unlocked, then the forge.
    void open_forge() {
        // The unlock has to come before the forge button is pressed; ForgeLevel reading 1 confirms
        // that it counted. The fatal assertions need a function returning void, which is why the
        // screen is handed over through `list`.
        open_title();
        auto* w = GameLogic::Instance->weaponObjects[14]->get_component<WeaponController>();
        ChallengeManager::DebugUnlock(&w->locking_challenge);
        ASSERT_EQ(GameLogic::Instance->ForgeLevel(), 1);
        title->OnForgePressed();
        ASSERT_TRUE(wait_for_scene("WeaponRoom_Scene"));
        frames(3);
        list = engine->scenes().active_scene().find_object_of_type<ForgeWeaponSelection>(true);
        ASSERT_NE(list, nullptr);
    }
    eng::GameObject* in_forge(const std::string& name) const {
        return ExtensionMethods::FindChildByNameRecursive(&list->game_object(), name);
    }
    void press_in_forge(const std::string& name) {
        eng::GameObject* g = in_forge(name);
        ASSERT_NE(g, nullptr) << name;
        g->get_component<eng::ui::Button>()->press();
    }
    // Gives the names of the button objects in list order, not their label texts. Entries without
    // a button are skipped, here and in marks(), so the two results line up index by index.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : list->all_buttons())
            if (e.button) out.push_back(e.button->game_object().name());
        return out;
    }
    // One flag per button: whether its "active" child is switched on. The child count is tested
    // first, so a button without children reads as unmarked and the child lookup is not
    // dereferenced.
    std::vector<bool> marks() const {
        std::vector<bool> out;
        for (auto& e : list->all_buttons())
            if (e.button) out.push_back(e.button->game_object().transform().child_count() > 0 &&
                                        ExtensionMethods::FindChildByNameRecursive(&e.button->game_object(), "active")
                                            ->active_self());
        return out;
    }
    WeaponController* preview() const { return ForgeWeaponSelection::current_weapon(); }

    ForgeWeaponSelection* list = nullptr;
};

// One continuous session in which each step builds on the last. After the two duplicates, index 0
// is the base design and 1 and 2 are the copies; once index 1 is deleted, "Projectile(2)" moves up
// into its place.
TEST_F(ForgeListTest, TheListPreviewsDuplicatesActivatesAndDeletes) {
    open_forge();
    auto* dd = in_forge("xForgeWeaponTypeDropdown")->get_component<eng::ui::Dropdown>();
    ASSERT_EQ(dd->options.size(), 3u);
    EXPECT_EQ(dd->options[0].text, "Projectile");
    EXPECT_EQ(dd->options[1].text, "--Locked--");
    EXPECT_EQ(dd->options[2].text, "--Locked--");
    // Only the base design, selected, marked active and carried by the test hero.
    EXPECT_EQ(names(), (std::vector<std::string>{"Projectile"}));
    EXPECT_EQ(marks(), (std::vector<bool>{true}));
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->forgebullet_id, 13);
    EXPECT_TRUE(GameLogic::run.Player->get_component<PlayerLogic>()->ForgeMode());
    // Looks the text up on each call, so the same lambda shows the change after activating and
    // after deleting.
    auto active_text = [&] { return in_forge("ProjectileWeapon")->get_component<eng::ui::Text>()->text; };
    EXPECT_EQ(active_text(), "Active Projectile:\n<color=#E0B037>Projectile</color>");
    EXPECT_EQ(in_forge("SupportWeapon")->get_component<eng::ui::Text>()->text, "Active Support:\nStill Locked");

    // A locked archetype bounces back.
    dd->set_value(1);
    EXPECT_EQ(dd->value(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Projectile"}));

    press_in_forge("xDuplicate");
    press_in_forge("xDuplicate");
    EXPECT_EQ(names(), (std::vector<std::string>{"Projectile", "Projectile(1)", "Projectile(2)"}));
    EXPECT_EQ(list->selected()->name, "Projectile(2)");
    // Three entries are listed but two are stored: the base design is not kept among the player's
    // designs.
    ASSERT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), 2u);
    EXPECT_NE(SaveSystem::GetString("armiForgia").find("Projectile(2)"), std::string::npos);

    // Pick the first copy and make it the active weapon.
    list->all_buttons()[1].button->press();
    EXPECT_EQ(list->selected()->name, "Projectile(1)");
    EXPECT_EQ(preview()->name, "Projectile(1)");
    press_in_forge("xActivate");
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(active_text(), "Active Projectile:\n<color=#E0B037>Projectile(1)</color>");
    // The choice is saved as the design's unique id, not its name or position. Activating also
    // changes weapon object 14 itself, which now carries the design's name.
    EXPECT_EQ(SaveSystem::GetString("ForgeProj"), std::to_string(list->selected()->forge_unique_id));
    EXPECT_EQ(GameLogic::Instance->weaponObjects[14]->get_component<WeaponController>()->name, "Projectile(1)");

    // The base design cannot be deleted; the active copy can, behind the window.
    list->all_buttons()[0].button->press();
    press_in_forge("xDelete");
    EXPECT_FALSE(in_forge("WindowConfirm")->active_self());
    list->all_buttons()[1].button->press();
    press_in_forge("xDelete");
    ASSERT_TRUE(in_forge("WindowConfirm")->active_self());
    EXPECT_EQ(selected(), "xCancel");
    press_in_forge("xCancel");
    EXPECT_FALSE(in_forge("WindowConfirm")->active_self());
    EXPECT_EQ(names().size(), 3u);
    // Picks the copy again, so the second delete does not depend on what cancelling leaves
    // selected.
    list->all_buttons()[1].button->press();
    press_in_forge("xDelete");
    press_in_forge("xConfirm");
    // The remaining copy keeps its number, and with the active design gone the mark falls back to
    // the base design.
    EXPECT_EQ(names(), (std::vector<std::string>{"Projectile", "Projectile(2)"}));
    EXPECT_EQ(marks(), (std::vector<bool>{true, false}));
    EXPECT_EQ(active_text(), "Active Projectile:\n<color=#E0B037>Projectile</color>");

    // Cancel with the dropdown open only closes it; Back goes to the title.
    dd->show();
    ASSERT_TRUE(dd->expanded());
    list->onBack();
    EXPECT_FALSE(dd->expanded());
    // With the dropdown closed, cancel only moves the focus to the Back button; leaving takes the
    // press that follows.
    list->onBack();
    EXPECT_EQ(selected(), "Back");
    press_in_forge("Back");
    EXPECT_TRUE(wait_for_scene("TitleScreen"));
}

TEST_F(ForgeListTest, DesignNamesAreShownAsPlainTextAndNeverTakeTheScreensButtons) {
    open_title();
    // The designs are added between the title and the forge, so they are there when the list is
    // built. open_forge runs both steps in one go and leaves no room for this.
    for (const char* n : {"Back", "<b>Bold</b>"}) {
        WeaponData d;
        d.forgeweapon_type = 0;
        d.forgebullet_id = 13;
        d.name = n;
        ForgeManager::forgeWeaponProjectilesObjects.push_back(d);
    }
    auto* w = GameLogic::Instance->weaponObjects[14]->get_component<WeaponController>();
    ChallengeManager::DebugUnlock(&w->locking_challenge);
    title->OnForgePressed();
    ASSERT_TRUE(wait_for_scene("WeaponRoom_Scene"));
    frames(3);
    list = engine->scenes().active_scene().find_object_of_type<ForgeWeaponSelection>(true);
    ASSERT_NE(list, nullptr);
    // The angle brackets are dropped and the rest stays, so "<b>Bold</b>" becomes "bBold/b" and no
    // longer forms a tag.
    EXPECT_EQ(names(), (std::vector<std::string>{"Projectile", "Back", "bBold/b"}));
    // The screen's own back button, not the design of that name.
    eng::GameObject* frame = in_forge("Frame");
    eng::GameObject* back = nullptr;
    // Only the frame's direct children are checked, because a recursive search by name could stop
    // at the design's button, which is also called "Back".
    for (size_t i = 0; i < frame->transform().child_count(); ++i)
        if (frame->transform().child_object(i).name() == "Back") back = &frame->transform().child_object(i);
    ASSERT_NE(back, nullptr);
    list->onBack();
    // Compares the objects themselves, since the name "Back" would fit both buttons.
    EXPECT_EQ(eng::ui::EventSystem::current()->current_selected(), back);
    back->get_component<eng::ui::Button>()->press();
    EXPECT_TRUE(wait_for_scene("TitleScreen"));
}

}  // namespace
}  // namespace vexlo
