// The forge's part picker in the forge scene: what each mode lists for each archetype
// and in which order, debug-only parts, the title by mode, the extra room below the
// grid, the preselection, and that nothing unbought is picked.
#include <gtest/gtest.h>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeLevelup_Data.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "forge/ForgeSceneFixture.h"
#include "foundations/DataBase.h"

namespace vexlo {
namespace {

using Mode = ForgeOptionMode;
using T = ForgeWeaponType;

class ForgePickerTest : public testing::ForgeSceneFixture {
protected:
    void TearDown() override {
        if (!saved_forms.empty()) DataBase::Instance().bullets = saved_forms;
        ForgeSceneFixture::TearDown();
    }
    // Two more projectile forms: one coming soon with the lowest priority, one debug-only.
    void add_forms() {
        saved_forms = DataBase::Instance().bullets;
        auto form = [](int id, const char* name, bool soon, bool debug) {
            auto f = std::make_shared<ForgeBullet_Data>();
            f->ID = id;
            f->name = name;
            f->type = T::Projectile;
            f->coming_soon = soon;
            f->debug_only = debug;
            return f;
        };
        DataBase::Instance().bullets.push_back(form(900, "Aardvark", true, false));
        DataBase::Instance().bullets.push_back(form(901, "Debug Dart", false, true));
    }
    std::vector<int> open(Mode mode, T type) {
        picker->mode = mode;
        picker->bullet_type = type;
        picker->ActivateFromOtherScreen("");
        return grid_ids();
    }
    std::vector<std::shared_ptr<ForgeBullet_Data>> saved_forms;
};

TEST_F(ForgePickerTest, EachModeListsThePartsOfTheArchetypeInOrder) {
    open_forge();
    add_forms();
    struct Case {
        Mode mode;
        T type;
        bool debug;
        std::vector<int> ids;
    } cases[] = {
        // A form needs every flag of the archetype (14 is Any, 105 support and orbiting);
        // coming soon goes last whatever its priority, then priority, then name.
        {Mode::Bullet, T::Projectile, false, {13, 14, 15, 900}},
        {Mode::Bullet, T::Support, false, {103, 104, 14, 105}},
        {Mode::Bullet, T::Orbiting, false, {211, 212, 14, 105, 213}},
        // A growth needs one flag (2 is projectile and support, 3 support and orbiting).
        {Mode::Levelup, T::Projectile, false, {1, 2, 4}},
        {Mode::Levelup, T::Support, false, {1, 2, 3}},
        {Mode::Levelup, T::Orbiting, false, {1, 3}},
        // Debug-only parts only in debug mode.
        {Mode::Bullet, T::Projectile, true, {901, 13, 14, 15, 900}},
    };
    for (const Case& c : cases) {
        GameLogic::process.DebugMode = c.debug;
        EXPECT_EQ(open(c.mode, c.type), c.ids) << static_cast<int>(c.mode) << " " << static_cast<int>(c.type);
    }
    GameLogic::process.DebugMode = false;
    // Weapons: the catalogue by unique id, whatever the archetype.
    const std::vector<int> weapons = open(Mode::Weapon, T::Orbiting);
    EXPECT_GE(weapons.size(), 17u);
    EXPECT_TRUE(std::is_sorted(weapons.begin(), weapons.end()));
}

TEST_F(ForgePickerTest, TheTitleFollowsTheModeAndTheGridHasRoomBelow) {
    open_forge();
    auto* title_text = ExtensionMethods::FindChildByNameRecursive(&picker->game_object(), "xScreenTitle")
                           ->get_component<eng::ui::Text>();
    auto* grid = ExtensionMethods::FindChildByNameRecursive(&picker->game_object(), "xButtonGrid")
                     ->get_component<eng::ui::GridLayoutGroup>();
    auto* content = ExtensionMethods::FindChildByNameRecursive(&picker->game_object(), "xContent")
                        ->get_component<eng::ui::RectTransform>();
    struct Case {
        Mode mode;
        const char* title;
    } cases[] = {{Mode::Bullet, "Choose the Form"}, {Mode::Levelup, "Choose the weapon class"}, {Mode::Weapon, "Choose the Weapon"}};
    for (const Case& c : cases) {
        const size_t n = open(c.mode, T::Projectile).size();
        EXPECT_EQ(title_text->text, c.title);
        const float base = SelectionScreen::ContentHeight(
            content->size().x, grid->cell_size.x, grid->cell_size.y, grid->spacing.x, grid->spacing.y,
            static_cast<int>(grid->padding[0]), static_cast<int>(grid->padding[1]), static_cast<int>(grid->padding[2]),
            static_cast<int>(grid->padding[3]), static_cast<int>(n));
        EXPECT_FLOAT_EQ(content->size().y, base + 20.0f) << c.title;
    }
}

TEST_F(ForgePickerTest, ThePreselectionHasTheFocusAndOnlyOwnedPartsArePicked) {
    open_forge();
    std::vector<int> picked;
    picker->CompletedCallback = [&](IChallengeLockableElement* e) { picked.push_back(e ? e->ElementID() : -1); };
    // Growth 1 is the scene's preselection: focused, shown, not picked.
    open(Mode::Levelup, T::Projectile);
    ASSERT_NE(picker->selected_element(), nullptr);
    EXPECT_EQ(picker->selected_element()->ElementID(), 1);
    EXPECT_EQ(selected(), picker->all_buttons()[0].button->game_object().name());
    EXPECT_TRUE(picked.empty());

    // No form has id 1: the first is selected, which moves on to continue.
    open(Mode::Bullet, T::Projectile);
    EXPECT_EQ(picker->selected_element()->ElementID(), 13);
    EXPECT_EQ(selected(), "Start Button");
    // The priced form is shown and buzzes (past the focus sound's window); continue does
    // not hand it over.
    frames(15);
    press_grid(15);
    EXPECT_EQ(picker->selected_element()->ElementID(), 15);
    EXPECT_EQ(playing("ui_buzzer"), 1);
    press_in_picker("Start Button");
    EXPECT_TRUE(picked.empty());
    EXPECT_TRUE(picker->game_object().active_self());
    press_grid(14);
    EXPECT_EQ(selected(), "Start Button");
    press_in_picker("Start Button");
    EXPECT_EQ(picked, std::vector<int>{14});
    EXPECT_FALSE(picker->game_object().active_self());
}

}  // namespace
}  // namespace vexlo
