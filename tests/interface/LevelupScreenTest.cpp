/*
 * Drives the class and weapon offers from the hero's candidate pools through drawing, sorting and
 * opening to a pick, reroll, skip or banish. Each test fills the pools, shows a screen and steps
 * frames until it accepts clicks, since opening and closing take time while the game is paused.
 * What a choice did is then read from the shared state: the run's classes and banished ids, the
 * hero's counts, the statistics and the pause flag. The random draws are compared with a second
 * generator run in step, so the number of values drawn counts as behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actors/CollectibleLogic.h"
#include "interface/OfferFixture.h"
#include "interface/kit/UIShake.h"

namespace vexlo {
namespace {

// Adds ways to fill the two pools and to read a screen back. The screens, the hero and the event
// system come from the offer fixture.
class LevelupScreenTest : public testing::OfferFixture {
protected:
    // Classes of the run by name and level.
    void classes(const std::vector<std::pair<std::string, int>>& list) {
        // Replaces the run's classes and numbers them from 1 in list order, so index 1 holds the
        // second entry, with id 2. The refresh has to come last, as the hero's candidates are
        // worked out from this list.
        GameLogic::profile.game_classes.clear();
        int id = 1;
        for (auto& [name, level] : list) GameLogic::profile.game_classes.push_back(a_class(id++, name, level));
        hero->refresh_equipment_availability_and_levelups();
    }
    // Weapon templates the hero may gain.
    void weapons(const std::vector<std::string>& names) {
        // Weapon ids start at 10, clear of the class ids, which reach 8 at most in these tests.
        hero->unlockable_weapons_internal.clear();
        int id = 10;
        for (auto& n : names) hero->unlockable_weapons_internal.emplace_back(&weapon_template(id++, n));
        hero->refresh_equipment_availability_and_levelups();
    }
    std::vector<int> shown_ids(const LevelupScreen& s) {
        std::vector<int> ids;
        for (auto& p : s.premi_visualizzati) ids.push_back(p.id());
        return ids;
    }
    // A side button counts as usable only if it exists, its object is switched on and the
    // component itself is enabled; a null button gives false.
    bool enabled(eng::ui::Button* b) { return b && b->game_object().active_self() && b->enabled(); }
    std::string label(eng::ui::Button* b) { return b->game_object().get_component_in_children<eng::ui::Text>(true)->text; }
};

TEST_F(LevelupScreenTest, LevelUpOpensFourClassCardsSortedByLevelThenNameAndPauses) {
    classes({{"Warden", 0}, {"Archer", 2}, {"Bard", 2}, {"Scout", 1}, {"Mage", 0}, {"Knight", 0}});
    // Experience exactly equal to the threshold must already be enough for a level-up.
    hero->exp = static_cast<float>(hero->next_exp);
    // Stands in step with NetworkLogic::server_random, so its seed has to match the one that
    // stream starts from.
    Random expected(11);
    hero->check_xp();
    ASSERT_TRUE(class_screen->game_object().active_self());
    EXPECT_FALSE(weapon_screen->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_EQ(engine->time_scale(), 0.0f);
    ASSERT_EQ(titles(*class_screen).size(), 4u);
    // One value of the class stream per pick, nothing more.
    for (int remaining = 6; remaining > 2; --remaining) expected.Next(0, remaining);
    // The mirror has drawn from pools of 6, 5, 4 and 3. If the next values agree, the offer used
    // four draws as well and sorting used none.
    EXPECT_EQ(NetworkLogic::server_random.Next(), expected.Next());
    const auto& prizes = class_screen->premi_visualizzati;
    // The four cards are a random subset, so neighbours are compared instead of fixed names: the
    // higher level comes first and equal levels go by name. Archer and Bard, both at 2, would
    // stand in that order ahead of Scout at 1.
    for (size_t i = 1; i < prizes.size(); ++i) {
        const auto& a = *prizes[i - 1].equip;
        const auto& b = *prizes[i].equip;
        EXPECT_TRUE(a.level > b.level || (a.level == b.level && a.data->name < b.data->name))
            << a.data->name << " before " << b.data->name;
    }
    // Titles carry the level the class goes to; new classes show their marker.
    for (size_t k = 0; k < prizes.size(); ++k) {
        const Game_Equip& g = *prizes[k].equip;
        eng::GameObject* b = class_screen->choice_buttons[k].get();
        // The stored level is still the old one while the offer is open: Archer at 2 reads "Archer
        // Lv3" and Mage at 0 reads "Mage Lv1".
        EXPECT_EQ(titles(*class_screen)[k], g.data->name + " Lv" + std::to_string(g.level + 1));
        EXPECT_EQ(b->find("new")->active_self(), g.level == 0);
        EXPECT_EQ(b->find("lvlup")->active_self(), g.level > 0);
    }
}

// The candidates and the drawn order are diagnostics: in the log at debug level,
// never on the console.
TEST_F(LevelupScreenTest, TheOfferDiagnosticsGoToTheDebugLogOnly) {
    classes({{"Warden", 0}, {"Archer", 2}, {"Bard", 1}});
    std::vector<std::pair<eng::LogLevel, std::string>> logged;
    // The sink writes into a local vector by reference, so it has to be removed before the test
    // ends.
    const int sink = eng::add_log_sink([&](eng::LogLevel l, const std::string& m) { logged.emplace_back(l, m); });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    class_screen->Show(hero->class_offer().candidates, 4);
    const std::string console = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    eng::remove_log_sink(sink);
    for (const char* head : {"Ottenibili :", "Ordinate :"}) {
        auto it = std::find_if(logged.begin(), logged.end(), [&](auto& e) { return e.second.rfind(head, 0) == 0; });
        ASSERT_NE(it, logged.end()) << head;
        EXPECT_EQ(it->first, eng::LogLevel::Debug) << head;
        EXPECT_EQ(console.find(head), std::string::npos) << console;
    }
}

TEST_F(LevelupScreenTest, DrawKeepsTheDrawOrderOnTiesAndASmallPoolIsCentred) {
    std::vector<int> ids{1, 2, 3, 4, 5};
    Random a(3), b(3);
    // Equal levels and equal names leave the sort nothing but ties, so the result keeps the drawn
    // order only if the sort is stable.
    auto drawn = LevelupScreen::DrawSorted(
        ids, 4, a, [](int) { return 0; }, [](int) { return std::string("same"); });
    std::vector<int> order;
    auto seq = ExtensionMethods::Randomly(ids, b);
    for (auto it = seq.begin(); order.size() < 4; ++it) order.push_back(*it);
    EXPECT_EQ(drawn, order);
    // Both generators began at 3, so equal next values mean that DrawSorted consumed as much of
    // the stream as the plain walk did.
    EXPECT_EQ(a.Next(), b.Next());

    // A weapon pool of two with four asked: two cards in the middle half of the column.
    weapons({"Bolt", "Axe"});
    auto* column = weapon_screen->game_object().find("xCentering")->get_component<eng::ui::RectTransform>();
    // The anchors are saved before any offer has changed them. Two cards out of four need half the
    // height, so a quarter is cut from each end: a column from 0 to 1 becomes 0.25 to 0.75.
    const float s0 = column->anchor_min().y, s1 = column->anchor_max().y;
    weapon_screen->Show(hero->weapon_offer(0).candidates, 4);
    EXPECT_EQ(titles(*weapon_screen), (std::vector<std::string>{"Axe Lv1", "Bolt Lv1"}));
    EXPECT_NEAR(column->anchor_min().y, s0 + (s1 - s0) * 0.25f, 1e-5f);
    EXPECT_NEAR(column->anchor_max().y, s1 - (s1 - s0) * 0.25f, 1e-5f);
    EXPECT_EQ(ScreenStack::get().top(), weapon_screen) << "the weapon offer is stacked";
    open_fully();
    weapon_screen->Button_Clicked(0);
    open_fully();
    // Shows a small offer a second time. Insetting the already narrowed column again would give
    // 0.375 to 0.625, so the same result as before proves that it starts from the saved anchors.
    weapon_screen->Show(hero->weapon_offer(0).candidates, 4);
    EXPECT_NEAR(column->anchor_min().y, s0 + (s1 - s0) * 0.25f, 1e-5f) << "the saved layout is the base";
}

TEST_F(LevelupScreenTest, PrizesAfterTheOpeningSideButtonsAfterFiftyFrames) {
    classes({{"Warden", 0}, {"Archer", 1}, {"Bard", 0}, {"Scout", 0}});
    class_screen->Show(hero->class_offer().candidates, 4);
    EXPECT_EQ(label(class_screen->rerollButton.get()), "Reroll (x2)");
    EXPECT_EQ(label(class_screen->skipButton.get()), "Skip (x1)");
    EXPECT_EQ(label(class_screen->banishButton.get()), "Banish (x1)");
    // No frame has run since Show, so the cards cannot take a click yet.
    class_screen->Button_Clicked(0);
    EXPECT_TRUE(class_screen->offer_open()) << "a click during the opening is ignored";
    int frames_until_side = 0;
    // Counts the frames until the reroll button can be used; the cap of 200 keeps a button that
    // never comes on from hanging the test.
    while (!enabled(class_screen->rerollButton.get()) && frames_until_side < 200) {
        engine->step_frame(1.0f / 60.0f);
        ++frames_until_side;
        // 35 frames at 1/60 s are about 0.58 s, just past the opening, while the side buttons are
        // still 15 frames away.
        if (frames_until_side == 35) {
            EXPECT_TRUE(button(*class_screen, 0)->enabled()) << "opened after 0.5 s";
            EXPECT_EQ(events->current_selected(), class_screen->choice_buttons[0].get());
        }
    }
    EXPECT_EQ(frames_until_side, 50);
    auto* dark = hud->find("xDarkening");
    EXPECT_TRUE(dark->active_self());
    EXPECT_GT(dark->get_component<eng::ui::Image>()->color.a, 0.5f) << "the game behind is darkened";
    EXPECT_TRUE(enabled(class_screen->skipButton.get()));
    EXPECT_TRUE(enabled(class_screen->banishButton.get()));

    // Back cannot leave an offer: the buzzer.
    sound->audioClipsPlaying.clear();
    run(0.3f);
    class_screen->OnBackEscPressed();
    EXPECT_TRUE(sound->audioClipsPlaying.count("t_buzzer"));
    EXPECT_TRUE(class_screen->offer_open());

    const int before = GameLogic::profile.game_classes[1]->level;
    // Kept before the click, as the shown prizes need not outlast the pick.
    const int picked_id = class_screen->premi_visualizzati[0].id();
    class_screen->Button_Clicked(0);
    open_fully();
    EXPECT_FALSE(class_screen->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);
    EXPECT_EQ(engine->time_scale(), 1.0f);
    for (auto& g : GameLogic::profile.game_classes) {
        if (g->data->ID == picked_id) {
            EXPECT_EQ(g->level, g->data->name == "Archer" ? before + 1 : 1);
            // Looks the id up with count, which adds no entry; the chosen class must have none at
            // all. Four classes filled four cards, so each of the other three was shown and passed
            // over once.
            EXPECT_EQ(Statistics::lifetime.AnalitycsClassNotChosenCounters.count(g->data->ID), 0u);
        } else {
            EXPECT_EQ(Statistics::lifetime.AnalitycsClassNotChosenCounters[g->data->ID], 1) << g->data->name;
        }
    }
}

// While the offer banishes, a card shakes as it is selected and stops when left;
// out of banish mode a selection does not shake it.
TEST_F(LevelupScreenTest, CardsShakeWhenSelectedOnlyWhileBanishing) {
    classes({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}});
    class_screen->Show(hero->class_offer().candidates, 4);
    open_fully();
    auto card = [&](size_t k) { return class_screen->choice_buttons.at(k).get(); };
    auto shaking = [&](size_t k) { return card(k)->get_component<UIShake>()->shaking(); };
    // Selects through the event system, the way navigation does, so the card reacts to a real
    // selection event.
    events->set_selected(card(1));
    EXPECT_FALSE(shaking(1));

    class_screen->Banish();
    events->set_selected(card(2));
    EXPECT_TRUE(shaking(2));
    events->set_selected(card(3));
    EXPECT_FALSE(shaking(2));
    EXPECT_TRUE(shaking(3));

    // Card 3 is still shaking when banish mode ends. Selecting card 1 now must leave both at rest.
    class_screen->OnCancelBanish(false);
    events->set_selected(card(1));
    EXPECT_FALSE(shaking(1));
    EXPECT_FALSE(shaking(3));
}

TEST_F(LevelupScreenTest, RerollSkipAndBanishSpendTheirOwnCounts) {
    // Eight classes for four cards leave exactly four others, enough to fill a reroll that repeats
    // none of the first ones.
    classes({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}});
    class_screen->Show(hero->class_offer().candidates, 4);
    open_fully();
    const std::vector<int> first = shown_ids(*class_screen);
    class_screen->Reroll();
    open_fully();
    EXPECT_EQ(hero->rerolls_amount_current, 1);
    ASSERT_TRUE(class_screen->offer_open());
    for (int id : shown_ids(*class_screen))
        EXPECT_EQ(std::count(first.begin(), first.end(), id), 0) << "a reroll leaves out what it shows";
    EXPECT_EQ(label(class_screen->rerollButton.get()), "Reroll (x1)");
    // Classes rerolled away count as not chosen, just as those passed over by a pick do.
    for (int id : first) EXPECT_EQ(Statistics::lifetime.AnalitycsClassNotChosenCounters[id], 1);

    // Banish the first card: it leaves this run's offers and the rest comes back.
    const std::vector<int> shown = shown_ids(*class_screen);
    class_screen->Banish();
    EXPECT_TRUE(class_screen->banishing);
    EXPECT_FALSE(class_screen->rerollButton->enabled());
    EXPECT_TRUE(class_screen->game_object().find("TextBanish")->active_self());
    // In banish mode the same click removes the card instead of levelling its class. Only the
    // banish count drops; the reroll count stays at 1.
    class_screen->Button_Clicked(0);
    open_fully();
    EXPECT_EQ(GameLogic::run.banished_class_ids, std::vector<int>{shown[0]});
    EXPECT_EQ(hero->banish_amount_current, 0);
    EXPECT_EQ(hero->rerolls_amount_current, 1);
    EXPECT_FALSE(class_screen->banishing);
    // The offer comes back with the three remaining cards in their old order and no new draw: ids
    // 5, 6, 7, 8 would become 6, 7, 8.
    EXPECT_EQ(shown_ids(*class_screen), (std::vector<int>(shown.begin() + 1, shown.end())));
    EXPECT_FALSE(class_screen->banishButton->game_object().active_self()) << "no banishes left";

    // A skip spends the skip of this screen only; nothing is gained.
    class_screen->Skip();
    open_fully();
    EXPECT_EQ(class_screen->skips, 0);
    EXPECT_EQ(weapon_screen->skips, 1);
    EXPECT_FALSE(class_screen->offer_open());
    for (auto& g : GameLogic::profile.game_classes) EXPECT_EQ(g->level, 0);
}

TEST_F(LevelupScreenTest, RerollWithoutAnAnimatorStillReopens) {
    classes({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}});
    eng::destroy(class_screen->game_object().get_component<UIAnimator>());
    // Destruction takes effect with the frame, so one step is needed before the screen is seen to
    // have no animator.
    engine->step_frame(1.0f / 60.0f);
    ASSERT_EQ(class_screen->animator(), nullptr);
    class_screen->Show(hero->class_offer().candidates, 4);
    const std::vector<int> first = shown_ids(*class_screen);
    // With no closing animation to wait for, the whole close and reopen happens within this call,
    // so the checks below run without stepping a frame.
    class_screen->Reroll();
    EXPECT_TRUE(class_screen->offer_open()) << "the close ran inside Hide and reopened";
    EXPECT_TRUE(class_screen->game_object().active_self());
    EXPECT_NE(shown_ids(*class_screen), first);
    EXPECT_TRUE(GameLogic::run.Paused);
}

// Follows the order of waiting offers: a reroll closes the weapon screen for a moment, and the
// pending level-ups must not slip in before it reopens.
TEST_F(LevelupScreenTest, PendingLevelUpsWaitForAReopenedWeaponOffer) {
    classes({{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}});
    weapons({"Bolt", "Axe", "Wave", "Orb", "Star", "Wand", "Whip", "Lance"});
    hero->exp = static_cast<float>(hero->next_exp) * 3.0f;  // two level-ups waiting
    hero->show_weapon_levelup_screen();
    ASSERT_TRUE(weapon_screen->offer_open());
    open_fully();
    weapon_screen->Reroll();
    open_fully();
    EXPECT_TRUE(weapon_screen->offer_open()) << "the reroll reopened the weapon offer";
    EXPECT_FALSE(class_screen->game_object().active_self()) << "the level-up waits for it";
    weapon_screen->Button_Clicked(0);
    EXPECT_EQ(hero->all_weapons().size(), 1u);
    open_fully();
    EXPECT_TRUE(class_screen->offer_open()) << "then the first level-up";
    // Read while the first level-up's offer is already open, so the second one accounts for the
    // single level gained after it.
    const int level = hero->level;
    class_screen->Button_Clicked(0);
    open_fully();
    EXPECT_TRUE(class_screen->offer_open()) << "and the second as soon as the first has closed";
    EXPECT_EQ(hero->level, level + 1);
}

TEST_F(LevelupScreenTest, FallbackPrizesHideTheSideButtonsAndNoneOpensNothing) {
    // With no classes and no alternative prizes there is nothing to show, so Show must leave the
    // game running: a pause here would have no screen to end it.
    classes({});
    class_screen->Show(hero->class_offer().candidates, 4);
    EXPECT_FALSE(class_screen->offer_open());
    EXPECT_FALSE(GameLogic::run.Paused);

    auto coin = std::make_unique<eng::GameObject>("Coin");
    auto* c = coin->add_component<CollectibleLogic>();
    c->immediateEffect.type = PowerUpData::Type::Gold;
    c->immediateEffect.value = 25.0f;
    // The template store takes ownership of the coin and the level keeps only a pointer to it. The
    // effect is set before the move, while the object is still held here.
    level->AlternativeClassLevelupPrizes = {&engine->templates().add("Coin", std::move(coin))};
    const float gold = GameLogic::profile.gold;
    class_screen->Show(hero->class_offer().candidates, 4);
    ASSERT_TRUE(class_screen->offer_open());
    EXPECT_TRUE(class_screen->reroll_banish_disabled);
    EXPECT_EQ(titles(*class_screen).size(), 1u);
    open_fully();
    EXPECT_FALSE(class_screen->rerollButton->game_object().active_self());
    EXPECT_FALSE(class_screen->skipButton->game_object().active_self());
    EXPECT_FALSE(class_screen->banishButton->game_object().active_self());
    class_screen->Button_Clicked(0);
    // Checks only that gold rose, not that it rose by exactly 25.
    EXPECT_GT(GameLogic::profile.gold, gold);
}

}  // namespace
}  // namespace vexlo
