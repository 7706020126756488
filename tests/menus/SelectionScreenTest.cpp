// The hero and level grids of the title: order, focus versus press, purchases, the
// content height of the scroll view, level progress, and catalogues that used to
// crash the grid.
#include <gtest/gtest.h>

#include "actors/PlayerLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/FillbarMap.h"
#include "menus/TitleFixture.h"

namespace vexlo {
namespace {

// Heroes and levels are built here with just the fields a test needs and handed to the engine's
// templates, which own them from then on. Tests then work with the returned references.
class SelectionScreenTest : public testing::TitleFixture {
protected:
    // With the defaults the hero is owned from the start. A cost makes it one to be bought, and
    // locked gives it a challenge that asks for level 99.
    PlayerLogic& hero(const std::string& name, int priority, int cost = 0, bool locked = false) {
        auto go = std::make_unique<eng::GameObject>(name);
        auto* p = go->add_component<PlayerLogic>();
        // Ids run 100, 101 and so on, taken from the number of heroes made so far. This needs the
        // push_back below to come after it.
        p->unique_id = 100 + static_cast<int>(made_.size());
        p->priority = priority;
        p->locking_gold_cost = cost;
        p->gameplayName = p->gameplayNameAbbrev = name;
        if (locked) {
            p->locking_challenge.type = ChallengeData::Type::ReachLevelXWithHeroIdY;
            p->locking_challenge.X = 99;
        }
        PlayerLogic* out = engine->templates().add(name, std::move(go)).get_component<PlayerLogic>();
        made_.push_back(out);
        return *out;
    }
    // A locked level asks for 99999 defeated enemies, out of reach for a test.
    LevelSettings& level(const std::string& name, int priority, bool locked = false) {
        auto go = std::make_unique<eng::GameObject>(name);
        auto* l = go->add_component<LevelSettings>();
        l->SceneName = name;
        l->priority = priority;
        // The id follows the priority, so two levels of equal priority share one: Meadow and Dunes
        // both get 202.
        l->unique_level_id = 200 + priority;
        if (locked) {
            l->locking_challenge.type = ChallengeData::Type::DefeatXEnemies;
            l->locking_challenge.X = 99999;
        }
        return *engine->templates().add(name, std::move(go)).get_component<LevelSettings>();
    }
    // Replaces the game's own heroes. Call it before the hero screen is opened or activated again,
    // since that is when the grid takes up the list.
    void use_heroes(std::initializer_list<PlayerLogic*> list) {
        GameLogic::Instance->playerComponents.clear();
        for (PlayerLogic* p : list) GameLogic::Instance->playerComponents.push_back(p);
    }
    std::vector<std::string> grid_names(const SelectionScreen& s) {
        std::vector<std::string> out;
        for (auto& e : s.all_buttons()) out.push_back(e.element.component()->game_object().name());
        return out;
    }
    // These pointers own nothing. Their number serves to give the next hero its id.
    std::vector<PlayerLogic*> made_;
};

TEST_F(SelectionScreenTest, ContentHeightOfTheScrollView) {
    struct Case {
        const char* what;
        float width;
        int n;
        // With width 1000 the paddings leave 960, which holds four cells of 200 with gaps of 10.
        // Twelve cells make three rows: 300 + 20 + 40 = 360. A thirteenth adds a row and a gap, so
        // 470. No cells give 40 - 10 = 30, and a width below one cell still counts as one column.
        float height;
    };
    // Cells 200 x 100, spacing 10 x 10, paddings 20.
    for (const Case& c : {Case{"12 on four columns", 1000, 12, 360}, Case{"13 need four rows", 1000, 13, 470},
                          Case{"none", 1000, 0, 30}, Case{"narrower than a cell", 100, 3, 360}})
        EXPECT_FLOAT_EQ(SelectionScreen::ContentHeight(c.width, 200, 100, 10, 10, 20, 20, 20, 20, c.n), c.height) << c.what;
}

// Heroes are grouped as owned, then priced, then locked, and priority counts within a group: A has
// priority 0 but is locked and comes last. Levels are not grouped like this: the locked Crypt
// leads with its lower priority.
TEST_F(SelectionScreenTest, HeroAndLevelOrder) {
    open_title();
    PlayerLogic& a = hero("A", 0, 0, true);
    PlayerLogic& b = hero("B", 5);
    PlayerLogic& c = hero("C", 1, 500);
    PlayerLogic& d = hero("D", 5);
    PlayerLogic& dbg = hero("Dbg", 0);
    dbg.debug_only = true;
    // D sorts before B by name only after the other keys.
    auto names = [](const std::vector<PlayerLogic*>& v) {
        std::string s;
        for (auto* p : v) s += p->game_object().name() + " ";
        return s;
    };
    // With the new name it ties with B on state and priority, and the name decides although B was
    // made earlier.
    d.game_object().set_name("Ayla");
    EXPECT_EQ(names(Screen_HeroSelect::Ordered({&a, &b, &c, &d, &dbg})), "Ayla B C A ");
    // Dbg now appears, and its priority 0 puts it ahead of the two owned heroes with 5.
    GameLogic::process.DebugMode = true;
    EXPECT_EQ(names(Screen_HeroSelect::Ordered({&a, &b, &c, &d, &dbg})), "Dbg Ayla B C A ");
    // The flag is static, so it is put back before the levels are ordered.
    GameLogic::process.DebugMode = false;

    LevelSettings& owned = level("Meadow", 2);
    LevelSettings& tie = level("Dunes", 2);
    LevelSettings& locked = level("Crypt", 1, true);
    std::string order;
    for (auto* l : Screen_LevelSelect::Ordered({&owned, &tie, &locked})) order += l->game_object().name() + " ";
    EXPECT_EQ(order, "Crypt Dunes Meadow ");
}

// Focus changes the preview and leaves the cursor on the grid, while a press moves the cursor to
// the button that fits the hero's state. The profile must not remember a hero the player does not
// own.
TEST_F(SelectionScreenTest, FocusPreviewsAndStoresOnlyAnOwnedHeroAPressMovesOn) {
    open_title();
    PlayerLogic& owned = hero("Owned", 0);
    PlayerLogic& priced = hero("Priced", 1, 500);
    PlayerLogic& locked = hero("Locked", 2, 0, true);
    use_heroes({&owned, &priced, &locked});
    GameLogic::set_selected_hero_id(owned.unique_id);
    press("Play Button");
    ASSERT_EQ(grid_names(*heroes), (std::vector<std::string>{"Owned", "Priced", "Locked"}));
    auto* events = eng::ui::EventSystem::current();
    // Focus moves: the selection follows, the focus stays on the grid.
    for (int i : {1, 2}) {
        // Setting the event system's selection stands for moving the focus without pressing.
        events->set_selected(&heroes->all_buttons()[static_cast<size_t>(i)].button->game_object());
        EXPECT_EQ(selected(), "xButton(00" + std::to_string(i) + ")");
        EXPECT_EQ(GameLogic::profile.selected_hero_id, owned.unique_id);
    }
    EXPECT_EQ(heroes->selected_component(), &locked);
    // The locked hero is previewed, but the game cannot be continued with it.
    EXPECT_FALSE(heroes->continue_button()->get_component<eng::ui::Button>()->interactable);
    events->set_selected(&heroes->all_buttons()[0].button->game_object());
    EXPECT_EQ(selected(), "xButton(000)");
    EXPECT_TRUE(heroes->continue_button()->get_component<eng::ui::Button>()->interactable);
    // Presses: owned to continue, priced to buy, locked stays.
    struct Case {
        size_t index;
        const char* focus;
    };
    for (Case c : {Case{0, "Start Button"}, Case{1, "xBuyButton"}, Case{2, "xButton(002)"}}) {
        heroes->all_buttons()[c.index].button->press();
        EXPECT_EQ(selected(), c.focus) << c.index;
    }
    // Buying with too little gold changes nothing; with the exact price it owns the hero.
    GameLogic::profile.gold = 499;
    // Selects the priced hero, which the buy button acts on. It stays selected after the refused
    // purchase, so the second attempt needs no new press.
    heroes->all_buttons()[1].button->press();
    heroes->OnBuyPressed();
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 499.0f);
    EXPECT_FALSE(priced.is_purchased());
    // The price is 500, so 499 was one short and this is just enough, leaving zero.
    GameLogic::profile.gold = 500;
    heroes->OnBuyPressed();
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 0.0f);
    EXPECT_EQ(SaveSystem::GetString("PurchasedHeroes"), ",#Priced#");
    EXPECT_EQ(selected(), "Start Button");
    // Buying also makes the hero the remembered one, which focusing it had not done.
    EXPECT_EQ(GameLogic::profile.selected_hero_id, priced.unique_id);
    EXPECT_EQ(grid_names(*heroes), (std::vector<std::string>{"Owned", "Priced", "Locked"}));
}

// The statistics are filled in before the grid opens, so that the buttons are built from them.
TEST_F(SelectionScreenTest, HeroButtonsShowTheirStateAndBestLevel) {
    open_title();
    PlayerLogic& done = hero("Done", 0);
    PlayerLogic& almost = hero("Almost", 1);
    PlayerLogic& priced = hero("Priced", 2, 750);
    // Both heroes share the target of 20: one has reached it and the other is a single level
    // short, which tests the boundary.
    done.target_level = almost.target_level = 20;
    Statistics::lifetime.level_reached_by_id[done.unique_id] = 20;
    Statistics::lifetime.level_reached_by_id[almost.unique_id] = 19;
    Statistics::lifetime.hero_kills_by_id[almost.unique_id] = 321;
    use_heroes({&done, &almost, &priced});
    press("Play Button");
    auto image = [&](size_t i) { return ExtensionMethods::FindChildByNameRecursive(&heroes->all_buttons()[i].button->game_object(), "Image")->get_component<eng::ui::Image>(); };
    auto child_shown = [&](size_t i, const char* name) {
        return ExtensionMethods::FindChildByNameRecursive(&heroes->all_buttons()[i].button->game_object(), name)->active_self();
    };
    // An owned hero's picture keeps its full colour, while that of a hero not yet bought is
    // blackened.
    EXPECT_FLOAT_EQ(image(0)->color.r, 1.0f);
    EXPECT_FLOAT_EQ(image(2)->color.r, 0.0f);
    EXPECT_TRUE(child_shown(2, "xPurchase"));
    EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(&heroes->all_buttons()[2].button->game_object(), "xCost")
                  ->get_component<eng::ui::Text>()->text,
              "750");
    EXPECT_FALSE(child_shown(0, "xCost"));
    EXPECT_EQ(Screen_HeroSelect::LevelReachedText(done),
              "\n<sprite=\"IconSetSquared\" name=\"LevelReached\"> Max Level: 20 <sprite=\"IconSetSquared\" name=\"Cup\">");
    // Below the target the cup is missing and the kills follow on a line of their own.
    EXPECT_EQ(Screen_HeroSelect::LevelReachedText(almost),
              "\n<sprite=\"IconSetSquared\" name=\"LevelReached\"> Max Level: 19\n<sprite=\"IconSetSquared\" name=\"Skull_Iconset\"> 321");
    // Without a recorded level its line disappears altogether instead of showing zero.
    Statistics::lifetime.level_reached_by_id.erase(almost.unique_id);
    EXPECT_EQ(Screen_HeroSelect::LevelReachedText(almost), "\n<sprite=\"IconSetSquared\" name=\"Skull_Iconset\"> 321");
}

// A win hides the wave bar even at wave 25. Without a win the bar appears from wave 2 on, and wave
// 1 shows neither.
TEST_F(SelectionScreenTest, LevelBarsShowWinsOrTheHighestWave) {
    open_title();
    LevelSettings* meadow = GameLogic::Instance->mapObjects.front()->get_component<LevelSettings>();
    const int id = meadow->unique_level_id;
    struct Case {
        const char* what;
        int wins, wave;
        bool win_bar, wave_bar;
        float fill;
    };
    for (const Case& c : {Case{"three wins", 3, 25, true, false, 0}, Case{"wave 1", 0, 1, false, false, 0},
                          Case{"wave 2", 0, 2, false, true, 0.1f}, Case{"wave 25", 0, 25, false, true, 1.0f}}) {
        SCOPED_TRACE(c.what);
        // The wins of the first case would otherwise keep the wave bar hidden in the later ones.
        Statistics::lifetime.victories_by_level_id.clear();
        if (c.wins) Statistics::lifetime.victories_by_level_id[id] = c.wins;
        Statistics::lifetime.waves_started_by_id[id] = c.wave;
        // Activating the screen refreshes the buttons from the statistics, so the button is looked
        // up after it.
        levels->ActivateFromOtherScreen("Button");
        eng::GameObject& b = levels->all_buttons()[0].button->game_object();
        eng::GameObject* win = ExtensionMethods::FindChildByNameRecursive(&b, "winBar");
        eng::GameObject* bar = ExtensionMethods::FindChildByNameRecursive(&b, "xFillbar");
        EXPECT_EQ(win->active_self(), c.win_bar);
        EXPECT_EQ(bar->active_self(), c.wave_bar);
        if (c.win_bar) {
            EXPECT_EQ(ExtensionMethods::FindChildByNameRecursive(win, "textgamewin")->get_component<eng::ui::Text>()->text, "3");
        }
        if (c.wave_bar) {
            // The bar's filling is its right anchor: 0.1 at wave 2 and the full 1.0 at wave 25.
            auto* fill = ExtensionMethods::FindChildByNameRecursive(bar, "xFill")->get_component<eng::ui::RectTransform>();
            EXPECT_FLOAT_EQ(fill->anchor_max().x, c.fill);
        }
    }
}

// Catalogues the grid once crashed on: nothing to show, a remembered hero no longer
// shown.
TEST_F(SelectionScreenTest, EmptyAndChangedCataloguesKeepTheScreenUsable) {
    open_title();
    use_heroes({});
    press("Play Button");
    EXPECT_TRUE(heroes->all_buttons().empty());
    EXPECT_EQ(heroes->selected_component(), nullptr);
    // With no hero button to take the focus, it goes to Back, so a player with a gamepad can still
    // leave.
    EXPECT_EQ(selected(), "Back Button");
    EXPECT_FALSE(heroes->continue_button()->get_component<eng::ui::Button>()->interactable);
    heroes->OnBuyPressed();  // nothing selected: refused
    // Returns to the menu, from which the Play button is pressed again below.
    heroes->OnScreenBackPressed();

    PlayerLogic& first = hero("First", 0);
    PlayerLogic& second = hero("Second", 1);
    use_heroes({&first, &second});
    press("Play Button");
    // Makes Second the remembered hero, just before it is taken out of the catalogue.
    heroes->all_buttons()[1].button->press();
    use_heroes({&first});  // the remembered hero is gone from the grid
    heroes->ActivateFromOtherScreen("");
    // The press must work on the new grid with one button, whatever the screen remembered from the
    // old one with two.
    heroes->all_buttons()[0].button->press();
    EXPECT_EQ(heroes->selected_component(), &first);
    EXPECT_EQ(selected(), "Start Button");
}

}  // namespace
}  // namespace vexlo
