// The title screen as a player meets it: intro timings, the way to a level, the resume
// offer, the review prompt, the shop highlight, the forge gate and the debug switch.
#include <gtest/gtest.h>

#include "control/Game_Equip.h"
#include "control/LevelStateManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "interface/GUIPauseControl.h"
#include "foundations/NotificationManager.h"
#include "interface/NotificationPanel.h"
#include "menus/TitleFixture.h"

namespace vexlo {
namespace {

class TitleScreenTest : public testing::TitleFixture {};

TEST_F(TitleScreenTest, IntroOncePerProcessThenAQuickFadeIn) {
    open_title(false);
    EXPECT_TRUE(shown("Main"));
    EXPECT_EQ(selected(), "Play Button");
    EXPECT_FALSE(TitleScreenLogic::s_firstStart);
    auto* menu = find("Main")->get_component<eng::ui::CanvasGroup>();
    EXPECT_FLOAT_EQ(alpha("xMorvane"), 1.0f);
    frames(210);  // 4.2 s: the menu has faded in but is not usable yet
    EXPECT_FLOAT_EQ(alpha("xMorvane"), 0.0f);
    EXPECT_FLOAT_EQ(alpha("xLogo"), 1.0f);
    EXPECT_FALSE(menu->interactable);
    frames(10);  // 4.4 s
    EXPECT_TRUE(menu->interactable);

    // A later visit: no maker logo, logo and menu in within one second.
    open_title(false);
    EXPECT_FLOAT_EQ(alpha("xMorvane"), 0.0f);
    frames(50);
    EXPECT_FLOAT_EQ(alpha("xLogo"), 1.0f);
    EXPECT_FLOAT_EQ(alpha("Main"), 1.0f);
}

TEST_F(TitleScreenTest, PlayLeadsThroughHeroAndLevelSelectionIntoTheLevel) {
    open_title();
    press("Play Button");
    EXPECT_FALSE(shown("Main"));
    EXPECT_TRUE(heroes->game_object().active_self());
    // Free heroes by priority, then the priced one, then the one a challenge locks.
    std::vector<std::string> order;
    for (auto& e : heroes->all_buttons()) order.push_back(e.element.component()->game_object().name());
    EXPECT_EQ(order, (std::vector<std::string>{"Brannoc", "Iselde", "Tovar", "Saffi", "Orrin"}));
    EXPECT_EQ(heroes->all_buttons()[0].button->game_object().name(), "xButton(000)");
    EXPECT_EQ(heroes->all_buttons()[4].button->game_object().name(), "xButton(004)");
    // The stored hero is preselected without moving on.
    auto* current = dynamic_cast<PlayerLogic*>(heroes->selected_component());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->unique_id, GameLogic::profile.selected_hero_id);
    eng::GameObject* stats = find("xStatsColumnTMP");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->get_component<eng::ui::Text>()->text.rfind("Stats:\n", 0), 0u);
    EXPECT_NE(find("xMainWeapon")->get_component<eng::ui::Text>()->text.find("<size=+30>"), std::string::npos);

    // Back one step at a time: from the continue button to the grid, then to the menu.
    heroes->Select_Element(heroes->all_buttons()[1].element.get());
    EXPECT_EQ(selected(), "Start Button");
    heroes->OnGeneralBackPressed();
    EXPECT_EQ(selected(), "xButton(001)");
    heroes->OnGeneralBackPressed();
    EXPECT_FALSE(heroes->game_object().active_self());
    EXPECT_TRUE(shown("Main"));
    EXPECT_EQ(selected(), "Play Button");

    press("Play Button");
    press("Start Button");
    EXPECT_FALSE(heroes->game_object().active_self());
    EXPECT_TRUE(levels->game_object().active_self());
    // The meadow, then the dunes and the fen with their prices.
    ASSERT_EQ(levels->all_buttons().size(), 3u);
    auto* dunes = dynamic_cast<LevelSettings*>(levels->all_buttons()[1].element.get());
    ASSERT_NE(dunes, nullptr);
    EXPECT_EQ(dunes->SceneName, "Level2");
    EXPECT_TRUE(dunes->is_purchasable());
    EXPECT_TRUE(ExtensionMethods::FindChildByNameRecursive(&levels->all_buttons()[1].button->game_object(), "xPurchase")->active_self());
    auto* fen = dynamic_cast<LevelSettings*>(levels->all_buttons()[2].element.get());
    ASSERT_NE(fen, nullptr);
    EXPECT_EQ(fen->SceneName, "Level3");
    EXPECT_TRUE(fen->is_purchasable());
    levels->OnScreenBackPressed();
    EXPECT_TRUE(heroes->game_object().active_self());
    EXPECT_EQ(levels->last_button_name, "Button");
    press("Start Button");
    ASSERT_TRUE(levels->game_object().active_self());
    levels->continue_button()->get_component<eng::ui::Button>()->press();
    EXPECT_TRUE(shown("Loading"));
    EXPECT_TRUE(GameLogic::process.ChangingScene);
    ASSERT_TRUE(wait_for_scene("Level1"));
    frames(3);
    EXPECT_NE(LevelSettings::Instance, nullptr);
    EXPECT_TRUE(LevelSettings::one_play_completed);
}

// The snapshot found at start-up: at most a minute old it resumes by itself after two
// seconds of game time; older, the player is asked with its save time.
TEST_F(TitleScreenTest, ResumeOfferByTheSnapshotsAge) {
    struct Case {
        const char* what;
        int64_t age_seconds;
        int level_id;
        bool asks;
        const char* scene;  // after the wait (and yes)
    };
    for (const Case& c : {Case{"within a minute", 59, 1, false, "Level1"}, Case{"over a minute", 61, 1, true, "Level1"},
                          Case{"an unknown level", 0, 99, false, "TitleScreen"}}) {
        SCOPED_TRACE(c.what);
        GameLogic::UnPause();  // the last case's resumed run waits paused
        open_title();
        GUIPauseControl::need_pause = false;
        LevelStateManager s;
        s.level_id = c.level_id;
        s.player_id = 1;
        s.time_saved_ticks = LevelStateManager::NowTicks() - c.age_seconds * 10'000'000;
        GameLogic::Instance->state_to_load = s;
        frames(1);
        EXPECT_TRUE(title->asking_load_confirm);
        EXPECT_EQ(shown("LoadSaveMessage"), c.asks);
        if (c.asks) {
            EXPECT_EQ(find("time")->get_component<eng::ui::Text>()->text, TitleScreenLogic::FormatTicks(s.time_saved_ticks));
            EXPECT_FALSE(shown("Main"));
            press("Yes");
        } else {
            frames(90);  // the menu stays usable while it waits
            EXPECT_TRUE(shown("Main"));
            EXPECT_FALSE(GameLogic::process.ChangingScene);
            eng::Ref<TitleScreenLogic> t(title);  // goes with the title scene
            for (int i = 0; i < 20 && !GameLogic::process.ChangingScene && t && t->asking_load_confirm; ++i) frames(1);
        }
        // The pause is asked for as the level starts loading, only for a known level.
        EXPECT_EQ(GUIPauseControl::need_pause, c.level_id == 1);
        EXPECT_TRUE(wait_for_scene(c.scene));
        if (c.level_id != 1) {
            EXPECT_TRUE(shown("Main"));
            EXPECT_FALSE(shown("LoadingBanner"));
            EXPECT_FALSE(GameLogic::Instance->state_to_load.has_value());
        }
        GameLogic::Instance->state_to_load.reset();
    }
    EXPECT_EQ(TitleScreenLogic::FormatTicks(639'028'011'090'000'000LL), "12/31/2025 18:05:09");
}

TEST_F(TitleScreenTest, ASnapshotDeclinedIsDropped) {
    open_title();
    LevelStateManager s;
    s.level_id = 1;
    s.time_saved_ticks = LevelStateManager::NowTicks() - 3600LL * 10'000'000;
    GameLogic::Instance->state_to_load = s;
    frames(1);
    press("No");
    EXPECT_FALSE(shown("LoadSaveMessage"));
    EXPECT_TRUE(shown("Main"));
    EXPECT_FALSE(GameLogic::Instance->state_to_load.has_value());
    EXPECT_FALSE(title->asking_load_confirm);
    frames(200);
    EXPECT_EQ(engine->scenes().active_scene().name(), "TitleScreen");
}

TEST_F(TitleScreenTest, ShopTextLightsOnlyAboveTheNextCost) {
    open_title();
    std::shared_ptr<Game_Equip> cheapest;
    for (auto& g : GameLogic::profile.game_unlocks_sorted)
        if (g && !g->is_locked() && !g->DebugOnly() && g->next_level_cost() > 0 &&
            (!cheapest || g->next_level_cost() < cheapest->next_level_cost()))
            cheapest = g;
    ASSERT_NE(cheapest, nullptr);
    auto* text = find("TextUnlocks")->get_component<eng::ui::Text>();
    for (auto [extra, yellow] : {std::pair{0, false}, std::pair{1, true}}) {
        GameLogic::profile.gold = static_cast<float>(cheapest->next_level_cost() + extra);
        title->checkUnlocksAvailable();
        frames(1);
        EXPECT_EQ(title->unlocks_available, yellow) << extra;
        EXPECT_NEAR(text->color.b, yellow ? 4.0f / 255.0f : 220.0f / 255.0f, 1e-4f) << extra;
    }
}

TEST_F(TitleScreenTest, DebugSwitchByClicksAndByCodes) {
    open_title();
    EXPECT_FALSE(shown("SaveInCloud"));
    // Five clicks, each within the gap: on.
    for (int i = 0; i < 5; ++i) {
        press("xDebugArea");
        frames(90);
    }
    frames(1);
    EXPECT_TRUE(GameLogic::process.DebugMode);
    EXPECT_TRUE(shown("SaveInCloud"));
    // Four clicks and a long gap: the count starts again.
    for (int i = 0; i < 4; ++i) press("xDebugArea");
    frames(101);
    EXPECT_EQ(title->debug_switch().click_on_debug_rect, 0);
    press("xDebugArea");
    frames(1);
    EXPECT_TRUE(GameLogic::process.DebugMode);

    // Codes: only the last five count.
    for (int code : {4, 4, 2}) title->debug_switch().add_to_sequence(code);
    for (int code : TitleDebugSwitch::mv_sequencei) title->debug_switch().add_to_sequence(code);
    EXPECT_FALSE(GameLogic::process.DebugMode);
    EXPECT_TRUE(title->debug_switch().entered_sequence.empty());
    frames(1);
    EXPECT_FALSE(shown("SaveInCloud"));

    // The D-pad adds codes only while both triggers are held.
    auto& pad = input->add_device("Gamepad", "Pad");
    auto tap = [&](const char* control) {
        input->queue_value(pad, control, 1.0f);
        frames(1);
        input->queue_value(pad, control, 0.0f);
        frames(1);
    };
    tap("dpad/down");
    EXPECT_TRUE(title->debug_switch().entered_sequence.empty());
    input->queue_value(pad, "leftTrigger", 1.0f);
    input->queue_value(pad, "rightTrigger", 1.0f);
    frames(1);
    for (const char* d : {"dpad/up", "dpad/up", "dpad/down", "dpad/left", "dpad/right"}) tap(d);
    EXPECT_TRUE(GameLogic::process.DebugMode);  // 4 4 1 2 3
}

TEST_F(TitleScreenTest, ForgeLockedAtLevelZeroAndTheOtherButtonsOpenTheirScreens) {
    open_title();
    ASSERT_EQ(GameLogic::Instance->ForgeLevel(), 0);
    EXPECT_TRUE(shown("xForgeLock"));
    EXPECT_FALSE(find("xForge")->get_component<eng::ui::Button>()->interactable);
    title->OnForgePressed();
    frames(2);
    EXPECT_EQ(engine->scenes().active_scene().name(), "TitleScreen");
    EXPECT_TRUE(shown("Main"));
    auto* shout = find("xShoutMessage")->get_component<NotificationPanel>();
    // The other buttons open their screens: the menu hides, nothing shouts.
    for (const char* b : {"Unlocks", "xChallenges", "Vexlopedia", "Options"}) {
        const size_t before = shout->queue().size();
        press(b);
        frames(1);
        EXPECT_FALSE(shown("Main")) << b;
        EXPECT_EQ(shout->queue().size(), before) << b;
        title->TransitionMainScreenIn("Play Button");
    }
}

TEST_F(TitleScreenTest, ReviewAfterAPlayedLevelWithACompletedChallenge) {
    open_title();
    EXPECT_FALSE(shown("ReminderReviewgoogle"));
    LevelSettings::one_play_completed = true;
    GameLogic::profile.some_challenges_completed = true;
    open_title();
    EXPECT_TRUE(shown("Review"));
    EXPECT_FALSE(shown("Main"));
    EXPECT_EQ(selected(), "ReviewYes");
    press("ReviewLater");
    EXPECT_EQ(last_choice(), 0);
    EXPECT_TRUE(shown("Main"));
    EXPECT_FALSE(shown("Review"));
    EXPECT_FALSE(SaveSystem::HasKey("ReviewDone"));
    // Quitting asks again; later now quits.
    title->OnQuitPressed();
    EXPECT_TRUE(shown("Review"));
    EXPECT_FALSE(engine->quit_requested());
    press("ReviewLater");
    EXPECT_TRUE(engine->quit_requested());
}

TEST_F(TitleScreenTest, ReviewChoicesSettleTheQuestion) {
    LevelSettings::one_play_completed = true;
    std::vector<std::string> opened;
    eng::Application::url_opener() = [&](const std::string& url) { opened.push_back(url); };
    open_title();
    EXPECT_TRUE(shown("ReminderReviewgoogle"));
    press("ReminderReviewgoogle");  // from the main menu
    EXPECT_EQ(last_choice(), 3);
    EXPECT_EQ(SaveSystem::GetInt("ReviewDone", 0), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("market://details?id=", 0), 0u);
    EXPECT_FALSE(shown("ReminderReviewgoogle"));  // the continuation ran
    title->review_prompt().Open(false);
    press("ReviewYes");
    EXPECT_EQ(last_choice(), 2);
    EXPECT_FALSE(shown("Review"));
    EXPECT_TRUE(shown("Main"));
    title->review_prompt().Open(false);
    press("ReviewDone");
    EXPECT_EQ(last_choice(), 1);
    // Settled: quitting quits at once.
    title->OnQuitPressed();
    EXPECT_TRUE(engine->quit_requested());
    eng::Application::url_opener() = nullptr;
}

TEST_F(TitleScreenTest, F2ShowsTheArchetypeMessage) {
    open_title();
    auto& kb = input->add_device("Keyboard", "Keys");
    input->queue_value(kb, "f2", 1.0f);
    frames(1);
    input->queue_value(kb, "f2", 0.0f);
    frames(1);
    bool found = false;
    for (auto& n : NotificationManager::Held())
        if (n->message == "Archetype_16") found = true;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vexlo
