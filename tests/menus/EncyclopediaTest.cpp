// The encyclopedia opened from the title: weapons and classes with the locked ones
// first, debug-only entries, the forge archetypes shown by their base designs, the
// debug override's unlock, clicks and the way back.
#include <algorithm>

#include <gtest/gtest.h>

#include "actors/WeaponController.h"
#include "control/ChallengeManager.h"
#include "control/Game_Equip.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/NumberFormat.h"
#include "interface/DescriptionPanel.h"
#include "interface/kit/Fillbar.h"
#include "interface/kit/ButtonBehaviour.h"
#include "menus/Screen_Vexlopedia.h"
#include "menus/TitleFixture.h"

namespace vexlo {
namespace {

class EncyclopediaTest : public testing::TitleFixture {
protected:
    void open_encyclopedia() {
        press("Vexlopedia");
        book = title->game_object().get_component_in_children<Screen_Vexlopedia>(true);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(book->game_object().active_self());
    }
    WeaponController* weapon(size_t i) const { return GameLogic::Instance->weaponObjects[i]->get_component<WeaponController>(); }
    static std::vector<IChallengeLockableElement*> entries(const std::vector<Screen_Vexlopedia::Entry>& list) {
        std::vector<IChallengeLockableElement*> out;
        for (const auto& e : list) out.push_back(e.entry.get());
        return out;
    }
    static std::string icon_of(const Screen_Vexlopedia::Entry& e) {
        return ExtensionMethods::FindChildByNameRecursive(&e.button->game_object(), "xIcon")
            ->get_component<eng::ui::Image>()
            ->sprite.name();
    }
    Screen_Vexlopedia* book = nullptr;
};

TEST_F(EncyclopediaTest, LockedEntriesFirstInTemplateOrderAndDebugOnlyLeftOut) {
    open_title();
    // A new player's catalogue: the first six weapons open, the later eight and the
    // three forge archetypes behind their challenges. Weapons 2 and 4 locked too, 3
    // debug-only.
    ASSERT_EQ(GameLogic::Instance->weaponObjects.size(), 17u);
    for (size_t i : {2u, 4u}) {
        weapon(i)->locking_challenge.type = ChallengeData::Type::DefeatXEnemies;
        weapon(i)->locking_challenge.X = 1 << 30;
    }
    weapon(3)->debug_only = true;
    open_encyclopedia();
    std::vector<IChallengeLockableElement*> expected{weapon(2), weapon(4)};
    for (size_t i = 6; i < 17; ++i) expected.push_back(weapon(i));
    for (size_t i : {0u, 1u, 5u}) expected.push_back(weapon(i));
    EXPECT_EQ(entries(book->weapons()), expected);
    EXPECT_EQ(icon_of(book->weapons()[0]), "icons/lock");
    EXPECT_EQ(icon_of(book->weapons()[13]), weapon(0)->ElementIcon().name());
    // The first weapon shows in the panel; nothing is for sale.
    auto* panel = ExtensionMethods::FindChildByNameRecursive(&book->game_object(), "Description Panel")
                      ->get_component<DescriptionPanel>();
    EXPECT_EQ(panel->ChallengeLockableElement(), weapon(2));
    EXPECT_FALSE(panel->BuyPressedCallback);
    // Classes: the locked ones first, each group in data order.
    std::vector<IChallengeLockableElement*> locked, open;
    for (auto& c : GameLogic::profile.game_classes)
        if (!c->DebugOnly()) (c->is_locked() ? locked : open).push_back(c.get());
    ASSERT_FALSE(locked.empty());
    locked.insert(locked.end(), open.begin(), open.end());
    EXPECT_EQ(entries(book->classes()), locked);
    // Unused buttons are hidden.
    eng::GameObject* grid = ExtensionMethods::FindChildByNameRecursive(&book->game_object(), "xWeaponButtonGrid");
    size_t active = 0;
    for (size_t i = 0; i < grid->transform().child_count(); ++i) active += grid->transform().child_object(i).active_self();
    EXPECT_EQ(active, expected.size());

    book->OnToTitlePressed();
    EXPECT_TRUE(shown("Main"));
    EXPECT_EQ(selected(), "Play Button");
}

TEST_F(EncyclopediaTest, DebugModeShowsDebugOnlyEntriesAndTheOverrideUnlocksOnSelection) {
    open_title();
    weapon(1)->debug_only = true;
    weapon(3)->locking_challenge.type = ChallengeData::Type::DefeatXEnemies;
    weapon(3)->locking_challenge.X = 1 << 30;
    ChallengeManager::Register(weapon(3));
    GameLogic::process.DebugMode = true;
    open_encyclopedia();
    ASSERT_EQ(book->weapons().size(), GameLogic::Instance->weaponObjects.size());
    EXPECT_EQ(book->weapons()[0].entry.get(), weapon(3));
    EXPECT_EQ(icon_of(book->weapons()[0]), "icons/lock");

    auto& kb = input->add_device("Keyboard");
    input->queue_button(kb, "leftCtrl", true);
    input->update();
    book->OnButtonPressed(true, 0);
    EXPECT_FALSE(weapon(3)->is_locked());
    EXPECT_EQ(icon_of(book->weapons()[0]), weapon(3)->ElementIcon().name());
    // The click toggles only its own button.
    for (size_t i = 0; i < book->weapons().size(); ++i)
        EXPECT_EQ(book->weapons()[i].button->game_object().get_component<ButtonBehaviour>()->Toggled(), i == 0) << i;
    input->queue_button(kb, "leftCtrl", false);
    input->update();

    // The back action (the screen's Cancel) returns to the menu.
    eng::GameObject* back = ExtensionMethods::FindChildByNameRecursive(&book->game_object(), "Back Button");
    back->get_component<eng::ui::Button>()->press();
    EXPECT_FALSE(book->game_object().active_self());
    EXPECT_EQ(selected(), "Play Button");
}

TEST_F(EncyclopediaTest, ForgeArchetypesShowTheirBaseDesigns) {
    open_title();
    // The base designs renamed and given other icons, so that what shows is theirs.
    std::vector<WeaponController*> bases;
    for (size_t i = 0; i < 3; ++i) {
        auto* base = GameLogic::Instance->baseForgeWeaponObjects[i]->get_component<WeaponController>();
        ASSERT_NE(base, nullptr);
        ASSERT_NE(base, weapon(14 + i));
        base->nameLoc = {};
        base->name = "Base " + std::to_string(i);
        base->icon = weapon(i)->icon;
        bases.push_back(base);
    }
    // The orbiting archetype opened: the lock goes, its base's icon shows.
    ChallengeManager::DebugUnlock(&weapon(16)->locking_challenge);
    ASSERT_FALSE(weapon(16)->is_locked());
    open_encyclopedia();
    auto* panel = ExtensionMethods::FindChildByNameRecursive(&book->game_object(), "Description Panel")
                      ->get_component<DescriptionPanel>();
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto it = std::find_if(book->weapons().begin(), book->weapons().end(),
                               [&](const auto& e) { return e.entry.get() == weapon(14 + i); });
        ASSERT_NE(it, book->weapons().end());
        EXPECT_EQ(it->button->game_object().get_component_in_children<eng::ui::Text>(true)->plain_text(), "Base " + std::to_string(i));
        EXPECT_EQ(icon_of(*it), i == 2 ? weapon(2)->icon.name() : "icons/lock");
        book->OnButtonPressed(true, static_cast<int>(it - book->weapons().begin()));
        EXPECT_EQ(panel->ChallengeLockableElement(), bases[i]);
    }
}

}  // namespace
}  // namespace vexlo
