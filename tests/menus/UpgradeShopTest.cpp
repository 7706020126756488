// The upgrade shop opened from the title: what its grid shows, the button states,
// buying, undo across visits, refund-all behind its confirmation, the debug override
// and the cheats, and the gold text.
#include <gtest/gtest.h>

#include "control/ChallengeManager.h"
#include "control/Game_Equip.h"
#include "control/Statistics.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/SaveSystem.h"
#include "engine/ui/Text.h"
#include "foundations/NumberFormat.h"
#include "interface/DescriptionPanel.h"
#include "interface/kit/Fillbar.h"
#include "interface/kit/ButtonBehaviour.h"
#include "menus/Screen_Persistency.h"
#include "menus/TitleFixture.h"

namespace vexlo {
namespace {

// Each test drives the shop by the same route: open_title() comes first, then open_shop() fills
// the shop pointer. The pointer is null until then, and in_shop(), choose() and gold_text()
// dereference it unchecked.
class UpgradeShopTest : public testing::TitleFixture {
protected:
    // The lookup passes true so that the title's child screens are searched, and the second
    // assertion then proves that the button press really activated the shop. A failed ASSERT in a
    // helper returns from the helper alone, so the calling test carries on.
    void open_shop() {
        press("Unlocks");
        shop = title->game_object().get_component_in_children<Screen_Persistency>(true);
        ASSERT_NE(shop, nullptr);
        ASSERT_TRUE(shop->game_object().active_self());
    }
    // Looks the id up afresh in the profile on each call, so after a progress reset it returns the
    // new record. A shared_ptr taken before the reset would still refer to the replaced one. An
    // unknown id gives nullptr.
    std::shared_ptr<Game_Equip> upgrade(int id) const {
        for (auto& u : *GameLogic::profile.game_unlocks)
            if (u->ElementID() == id) return u;
        return nullptr;
    }
    // Selects an upgrade as a click on its grid button does.
    void choose(int id) {
        // Goes through the real button rather than setting the selection, so the press handler
        // runs as well. The closing assertion matters because the OnBuyPressed() calls that follow
        // act on the selected upgrade.
        auto u = upgrade(id);
        ASSERT_NE(u, nullptr) << id;
        eng::ui::Button* b = shop->button_of(*u);
        ASSERT_NE(b, nullptr) << id;
        b->press();
        ASSERT_EQ(shop->selected_persistency(), u.get());
    }
    // Callers use the result without a null check, so the name must match an object below the shop
    // exactly.
    eng::GameObject* in_shop(const char* name) const {
        return ExtensionMethods::FindChildByNameRecursive(&shop->game_object(), name);
    }
    // Reads what is on screen, while gold() reads the profile. The two can differ until a frame
    // has run, which is why the cheat test steps a frame before comparing the text.
    std::string gold_text() const { return in_shop("xGoldNumber")->get_component<eng::ui::Text>()->text; }
    float gold() const { return GameLogic::profile.gold; }
    Screen_Persistency* shop = nullptr;
};

// Toughness (1): three levels at 100, 250, 500. Smith's Patience (6) is locked by a
// challenge, Exile (12) coming soon, Windfall (13) debug-only.
TEST_F(UpgradeShopTest, TheGridShowsTheUpgradesInShopOrderWithoutDebugOnlyOnes) {
    open_title();
    // Set before the shop opens, because the gold text is checked straight after opening with no
    // frame between.
    GameLogic::profile.gold = 1234;
    open_shop();
    EXPECT_FALSE(shown("Main"));
    // Raw pointers are compared, so the check covers both the order and the identity of the
    // records behind the buttons. The expected list comes from game_unlocks_sorted, not from the
    // game_unlocks list that upgrade() searches.
    std::vector<Game_Equip*> expected;
    for (auto& u : GameLogic::profile.game_unlocks_sorted)
        if (!u->DebugOnly()) expected.push_back(u.get());
    // Keeps the comparison below from passing on two empty or nearly empty lists.
    ASSERT_GE(expected.size(), 12u);
    std::vector<Game_Equip*> listed;
    for (const auto& e : shop->all_buttons()) listed.push_back(e.upgrade.lock().get());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(shop->selected_persistency(), expected.front());
    EXPECT_EQ(gold_text(), "1234");
    EXPECT_FALSE(in_shop("xCheatButton")->active_self());
    // Buttons beyond the last upgrade are hidden.
    EXPECT_FALSE(in_shop("xGridButton 20")->active_self());
    EXPECT_TRUE(in_shop("xGridButton 1")->active_self());

    // Leaving hands the focus back to the title's Play Button. The shop is then opened a second
    // time with DebugMode on, which shows that the grid's contents are decided per visit.
    shop->OnToTitlePressed();
    EXPECT_TRUE(shown("Main"));
    EXPECT_EQ(selected(), "Play Button");
    GameLogic::process.DebugMode = true;
    open_shop();
    EXPECT_TRUE(in_shop("xCheatButton6")->active_self());
    bool windfall = false;
    for (const auto& e : shop->all_buttons()) windfall |= e.upgrade.lock()->ElementID() == 13;
    EXPECT_TRUE(windfall);
}

// Writes level and gold straight into the records, past the buying code, then redraws one button
// with update_button() and compares its sprite, icon and stars with the table.
TEST_F(UpgradeShopTest, ButtonStatesIconsAndStars) {
    open_title();
    open_shop();
    // The focus away from the grid, where each button shows its state's sprite.
    eng::ui::EventSystem::current()->set_selected(in_shop("Back Button"));
    frames(1);
    struct Case {
        const char* what;
        int id, level;
        float gold;
        const char* state;
        const char* icon;  // empty: the upgrade's own
        int stars_shown, stars_full;
    };
    // With costs 100, 250 and 500, level 1 makes 250 the next cost: 250 gold is enough and 249 is
    // not. The locked and coming-soon rows expect CanBuy whatever the gold, even at 0. There the
    // icon tells the player why nothing is for sale, and no stars are shown.
    const Case cases[] = {
        {"gold equal to the next cost", 1, 1, 250, "CanBuy", "", 3, 1},
        {"one gold short", 1, 1, 249, "NoBuy", "", 3, 1},
        {"at the top level", 1, 3, 0, "Completed", "", 3, 3},
        {"locked by its challenge", 6, 0, 0, "CanBuy", "icons/lock", 0, 0},
        {"coming soon", 12, 0, 99999, "CanBuy", "icons/comingsoon", 0, 0},
        {"five levels", 14, 2, 0, "NoBuy", "", 5, 2},
    };
    for (const Case& c : cases) {
        auto u = upgrade(c.id);
        ASSERT_NE(u, nullptr) << c.what;
        u->level = c.level;
        GameLogic::profile.gold = c.gold;
        // The gold is passed as an argument here, while update_button() takes none, so the profile
        // must hold the same amount for the two checks to agree.
        EXPECT_EQ(Screen_Persistency::ButtonState(*u, c.gold), c.state) << c.what;
        shop->update_button(*u);
        eng::GameObject& go = shop->button_of(*u)->game_object();
        auto* image = go.get_component<eng::ui::Image>();
        EXPECT_EQ(image->sprite.name(), std::string("ui/shop_") + (c.state == std::string("CanBuy") ? "canbuy"
                                                                 : c.state == std::string("NoBuy") ? "nobuy"
                                                                                                   : "completed"))
            << c.what;
        auto* icon = ExtensionMethods::FindChildByNameRecursive(&go, "xIcon")->get_component<eng::ui::Image>();
        EXPECT_EQ(icon->sprite.name(), *c.icon ? std::string(c.icon) : u->ElementIcon().name()) << c.what;
        int shown_stars = 0, full = 0;
        // Active stars count the levels an upgrade has and full ones the levels owned. Id 14 at
        // level 2 therefore gives 5 shown and 2 full. Hidden stars are skipped before their sprite
        // is looked at.
        for (int i = 0; i < 5; ++i) {
            eng::GameObject* star = ExtensionMethods::FindChildByNameRecursive(&go, "xStar" + std::to_string(i));
            if (!star->active_self()) continue;
            ++shown_stars;
            full += star->get_component<eng::ui::Image>()->sprite.name() == "icons/star_full";
        }
        EXPECT_EQ(shown_stars, c.stars_shown) << c.what;
        EXPECT_EQ(full, c.stars_full) << c.what;
        // Puts the record back to level 0, so that the focus check below starts from an unbought
        // Toughness.
        u->level = 0;
    }
    // A focused button shows the focus sprite and comes back to its state's sprite.
    auto toughness = upgrade(1);
    // With no gold and a first level costing 100, the state is NoBuy, which is the sprite expected
    // once the focus has moved on.
    GameLogic::profile.gold = 0;
    shop->update_button(*toughness);
    auto* image = shop->button_of(*toughness)->game_object().get_component<eng::ui::Image>();
    auto* events = eng::ui::EventSystem::current();
    events->set_selected(&shop->button_of(*toughness)->game_object());
    frames(1);
    EXPECT_EQ(image->sprite.name(), "ui/button_selected");
    events->set_selected(&shop->button_of(*upgrade(2))->game_object());
    frames(1);
    EXPECT_EQ(image->sprite.name(), "ui/shop_nobuy");
}

TEST_F(UpgradeShopTest, BuyingUndoAcrossVisitsAndRefundAll) {
    open_title();
    // Exactly the price of all three levels, 100 + 250 + 500, so the third buy must leave 0.
    GameLogic::profile.gold = 850;
    open_shop();
    choose(1);
    for (int i = 0; i < 3; ++i) shop->OnBuyPressed();
    EXPECT_FLOAT_EQ(gold(), 0.0f);
    EXPECT_EQ(upgrade(1)->level, 3);
    // The level is in the save as soon as it is bought, before the shop is left. The default of -1
    // tells a missing key from a stored 0, which matters again after the undos, where 0 must have
    // been written.
    EXPECT_EQ(SaveSystem::GetInt("Persistent_001", -1), 3);
    EXPECT_EQ(shop->undo_count(), 3u);
    // At the top, a buy is refused and changes nothing.
    GameLogic::profile.gold = 1000;
    // 1000 gold would cover any of the three costs, so only the top level can be the reason for
    // the refusal.
    shop->OnBuyPressed();
    EXPECT_FLOAT_EQ(gold(), 1000.0f);
    EXPECT_EQ(shop->undo_count(), 3u);
    // Cleared so that the 850 expected below can come from nothing but the three undos.
    GameLogic::profile.gold = 0;

    // Leaving saves; the next visit's undo takes back the earlier purchases.
    shop->OnToTitlePressed();
    open_shop();
    // Each Back() takes back one purchase, and together they return 500, 250 and 100. The fourth
    // call below finds nothing left to undo and must not change the gold.
    for (int i = 0; i < 3; ++i) shop->Back();
    EXPECT_FLOAT_EQ(gold(), 850.0f);
    EXPECT_EQ(upgrade(1)->level, 0);
    EXPECT_EQ(SaveSystem::GetInt("Persistent_001", -1), 0);
    shop->Back();
    EXPECT_FLOAT_EQ(gold(), 850.0f);

    // Refund-all asks first; back closes only the question.
    GameLogic::profile.gold = 100 + 250 + 80;
    // The 430 gold pays for two levels of Toughness, 350 together, and the first level of upgrade
    // 4 at 80. The refund must cover several levels of one upgrade as well as several upgrades.
    choose(1);
    shop->OnBuyPressed();
    shop->OnBuyPressed();
    choose(4);
    shop->OnBuyPressed();
    EXPECT_FLOAT_EQ(gold(), 0.0f);
    // This only opens the question: the focus goes to the cancel button, and the grid buttons are
    // disabled so that no purchase can be made behind it. OnRespecPressed() is the step that
    // carries out the refund.
    shop->RefundAll();
    EXPECT_TRUE(shop->confirming());
    EXPECT_EQ(selected(), "xCancel");
    EXPECT_FALSE(shop->button_of(*upgrade(1))->enabled());
    shop->OnToTitlePressed();
    EXPECT_FALSE(shop->confirming());
    EXPECT_TRUE(shop->game_object().active_self());
    EXPECT_TRUE(shop->button_of(*upgrade(1))->enabled());
    shop->RefundAll();
    shop->OnRespecPressed();
    EXPECT_FALSE(shop->confirming());
    EXPECT_FLOAT_EQ(gold(), 430.0f);
    EXPECT_EQ(upgrade(1)->level, 0);
    EXPECT_EQ(upgrade(4)->level, 0);
    // Upgrade 4 was chosen last, so checking Toughness shows that the refund redraws other buttons
    // than the selected one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(&shop->button_of(*upgrade(1))->game_object(),
                                                             "xStar" + std::to_string(i))
                      ->get_component<eng::ui::Image>()
                      ->sprite.name(),
                  "icons/star_empty");
    // The undo list outlives the refund; undoing an upgrade at level 0 refunds nothing.
    shop->Back();
    EXPECT_FLOAT_EQ(gold(), 430.0f);
}

TEST_F(UpgradeShopTest, ComingSoonLockedAndReplacedUpgradesAreNotSoldOrRefunded) {
    open_title();
    GameLogic::profile.gold = 5000;
    open_shop();
    // Both can be selected but not bought. The 5000 gold rules out the price as the cause, and the
    // undo count shows that a refused buy records nothing.
    for (int id : {6, 12}) {
        choose(id);
        shop->OnBuyPressed();
        EXPECT_EQ(upgrade(id)->level, 0) << id;
    }
    EXPECT_FLOAT_EQ(gold(), 5000.0f);
    EXPECT_EQ(shop->undo_count(), 0u);
    // A progress reset replaces the upgrades: the old purchase is not refunded again.
    choose(1);
    // Costs 100, leaving 4900. The undo entry made here belongs to the record that the reset below
    // replaces, so Back() must not pay the 100 out.
    shop->OnBuyPressed();
    Statistics::ResetAllChallengesAndPurchases();
    shop->Back();
    EXPECT_FLOAT_EQ(gold(), 4900.0f);
    EXPECT_EQ(upgrade(1)->level, 1);
}

TEST_F(UpgradeShopTest, TheDebugOverrideUnlocksOnSelectionAndBuysNothing) {
    open_title();
    GameLogic::process.DebugMode = true;
    GameLogic::profile.gold = 1000;
    open_shop();
    auto& kb = input->add_device("Keyboard");
    // A queued key press takes effect only when the input system updates. Without the update the
    // override would still read as released and the rest of the test would prove nothing.
    input->queue_button(kb, "leftCtrl", true);
    input->update();
    ASSERT_TRUE(GameLogic::GetDebugOverrideInput());
    // Selecting the locked upgrade completes its challenge: its own icon, empty stars.
    choose(6);
    EXPECT_FALSE(upgrade(6)->is_locked());
    auto* icon = ExtensionMethods::FindChildByNameRecursive(&shop->button_of(*upgrade(6))->game_object(), "xIcon");
    EXPECT_EQ(icon->get_component<eng::ui::Image>()->sprite.name(), upgrade(6)->ElementIcon().name());
    // A buy with the override held takes nothing and leaves nothing to undo.
    shop->OnBuyPressed();
    EXPECT_EQ(upgrade(6)->level, 0);
    EXPECT_EQ(shop->undo_count(), 0u);
    // Released before the undo, so Back() runs as in normal play and the unchanged 1000 shows that
    // the refused buy left no entry.
    input->queue_button(kb, "leftCtrl", false);
    input->update();
    shop->Back();
    EXPECT_FLOAT_EQ(gold(), 1000.0f);
}

TEST_F(UpgradeShopTest, CheatsAndTheGoldTextWithinAFrame) {
    open_title();
    GameLogic::process.DebugMode = true;
    GameLogic::profile.gold = 50;
    open_shop();
    struct Case {
        const char* button;
        float gold;
    };
    // The cases build on one another and must keep this order: 50 becomes 150, then 300, and the
    // third cheat brings it to 0.
    for (Case c : {Case{"xCheatButton", 150}, Case{"xCheatButton2", 300}, Case{"xCheatButton3", 0}}) {
        in_shop(c.button)->get_component<eng::ui::Button>()->press();
        EXPECT_FLOAT_EQ(gold(), c.gold) << c.button;
        frames(1);
        EXPECT_EQ(gold_text(), NumberFormat::ToString(c.gold)) << c.button;
    }
    // Starts from the 0 left by the last cheat and brings the gold high enough for the next cheat
    // to run into the cap, where it must stop at MaxGold.
    GameLogic::profile.change_gold(999999);
    in_shop("xCheatButton2")->get_component<eng::ui::Button>()->press();
    EXPECT_FLOAT_EQ(gold(), ProfileState::MaxGold);
}

TEST_F(UpgradeShopTest, ThePanelTitleShowsTheNextLevelsEffectsTheFirstSignInRed) {
    // Needs neither title nor shop: EffectsTitle() is called on the class, with a record built by
    // hand.
    auto data = std::make_shared<EquipData>();
    data->type = EquipData::TraitType::Persistent;
    EquipData::EquipLevelup next;
    CharacterUpgradeData hp, armor;
    hp.name = "Max HP +10";
    armor.name = "Armor +1";
    next.features = {hp, armor};
    // Copies next into the record, so later changes must go through data->levelup_configuration,
    // as the second half does. Editing next would have no effect.
    data->levelup_configuration = {next};
    Game_Equip u(data);
    // The features are joined by a comma. In the first one the text from its sign onwards is
    // coloured, so "Max HP +10" splits before "+10", while the sign in "Armor +1" stays plain.
    EXPECT_EQ(Screen_Persistency::EffectsTitle(u), "Max HP <color=\"red\">+10</color>,Armor +1");
    data->levelup_configuration[0].features = {armor};
    // With a single feature the coloured part runs to the end of the title, and the expected text
    // has no closing tag.
    EXPECT_EQ(Screen_Persistency::EffectsTitle(Game_Equip(data)), "Armor <color=\"red\">+1");
}

}  // namespace
}  // namespace vexlo
