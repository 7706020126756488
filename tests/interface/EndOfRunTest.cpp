/*
 * Plays the end of a run in the real first level and checks what the player sees and what is kept
 * afterwards. Killing the hero brings up the death panel, its continue button leads to the
 * summary, and the summary's buttons lead to the title or to a new try; a victory shows the
 * summary directly. The fixture holds pointers to both screens, which have to be looked up again
 * after a level load. Run figures are written straight into the shared statistics before the
 * summary is shown, since it takes its texts from them. The remaining tests cover the number
 * formats, the layout in four languages, the stored gold and the achievement.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/SpineFixture.h"
#include "control/Statistics.h"
#include "engine/core/Templates.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "engine/render/Light2D.h"
#include "engine/text/Font.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/GameOverScreen.h"
#include "interface/PreGameOverScreen.h"
#include "foundations/PerformanceOptions.h"
#include "services/AnalitycsManager.h"
#include "services/ServiceWrapper.h"
#include "services/ServiceSettings.h"

namespace vexlo {
namespace {

TEST(GameOverScreenTexts, TimeShowsTotalMinutesAndDamageItsUnit) {
    struct TimeCase {
        int seconds;
        const char* text;
    };
    // Minutes never roll over into hours: 3725 seconds are 62 full minutes and 5 seconds, and
    // seconds always take two digits.
    for (TimeCase c : {TimeCase{75, "1:15"}, TimeCase{0, "0:00"}, TimeCase{3725, "62:05"}, TimeCase{3600, "60:00"}})
        EXPECT_EQ(GameOverScreen::TimeText(c.seconds), c.text) << c.seconds;
    struct DamageCase {
        int64_t damage;
        const char* text;
    };
    // Exactly one million is still written out in full. Above it 2500000 becomes 2500 thousands,
    // and 1000000001 becomes 1000 millions with the rest dropped.
    for (DamageCase c : {DamageCase{2500000, "2500 k"}, DamageCase{1000000, "1000000"},
                         DamageCase{1000000001, "1000 m"}, DamageCase{999, "999"}})
        EXPECT_EQ(GameOverScreen::DamageText(c.damage), c.text) << c.damage;
}

// The first level with its HUD, death panel and summary.
class EndOfRunTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        physics = std::make_unique<eng::PhysicsWorld>();
        // Subscribed before the level starts, so no event of the run is missed. The handler
        // captures this fixture, so TearDown has to unsubscribe it through the token before the
        // fixture is gone.
        token = AnalitycsManager::Dispatched.subscribe([this](const AnalyticsEvent& e) {
            if (e.name == "runCompleted2") completed.push_back(e);
        });
        start_level();
    }
    void TearDown() override {
        AnalitycsManager::Dispatched.unsubscribe(token);
        engine->scenes().shutdown();
        physics.reset();
        SpineFixture::TearDown();
    }
    void start_level() {
        engine->scenes().load_scene_now("Level1");
        ASSERT_NE(LevelSettings::Instance, nullptr);
        // Emptied before the first frame, so that no wave from the level's list adds enemies while
        // a test lets frames pass.
        LevelSettings::Instance->waves.sortedEnemySpawnWaves.clear();
        frames(2);
        find_screens();
    }
    // Both screens start out inactive, so the search has to include inactive objects. Call this
    // after every level load: the earlier pointers belong to the scene that was replaced.
    void find_screens() {
        summary = engine->scenes().find_object_of_type<GameOverScreen>(true);
        death = engine->scenes().find_object_of_type<PreGameOverScreen>(true);
        ASSERT_NE(summary, nullptr);
        ASSERT_NE(death, nullptr);
        EXPECT_FALSE(summary->game_object().active_self());
        EXPECT_FALSE(death->game_object().active_self());
    }
    PlayerLogic* hero() { return LevelSettings::Instance->hero(); }
    std::string text(const char* name) {
        eng::GameObject* go = summary->game_object().find(name);
        auto* t = go ? go->get_component<eng::ui::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The row object itself carries the label and its first child the figure: for row 0 "Survived"
    // is the label and "62:05" the value.
    std::string stat(int k, bool value) {
        eng::GameObject& row = summary->game_object().find("xStats")->transform().child_object(k);
        eng::GameObject& go = value ? row.transform().child_object(0) : row;
        return go.get_component<eng::ui::Text>()->text;
    }
    // Calls the button's handler directly, so the result does not depend on pointer position or on
    // what lies over the button.
    void click(eng::GameObject* root, const char* name) {
        eng::GameObject* b = root->find(name);
        ASSERT_NE(b, nullptr) << name;
        b->get_component<eng::ui::Button>()->on_click();
    }
    void kill_hero() {
        PlayerLogic* h = hero();
        // With 5 hit points left, 1000 damage is far more than enough to kill in one blow.
        h->set_hp(5);
        h->applyDamage(1000, false, {}, false, 0);
    }
    // Death, continue once the panel is in, and the summary's slide-in.
    void die_to_summary() {
        kill_hero();
        // At 0.02 s a frame, 60 frames are 1.2 s, which covers the 0.5 s the panel waits before it
        // fades in.
        frames(60);
        click(&death->game_object(), "xContinue");
        frames(60);
    }
    // The gold in the save file on disk.
    int stored_gold() {
        // Saves may still be on their way to the disk, so the file is read only after they are
        // done.
        SaveSystem::WaitForSaves();
        std::ifstream in(save_path());
        // Parsing without exceptions turns a missing or broken file into a value that is no
        // object, so the check below answers -1. No real amount in these tests is negative.
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || !j.contains("values") || !j["values"].contains("Persistent_PlayerGold")) return -1;
        return j["values"]["Persistent_PlayerGold"].value("v", -1);
    }

    std::unique_ptr<eng::PhysicsWorld> physics;
    GameOverScreen* summary = nullptr;
    PreGameOverScreen* death = nullptr;
    std::vector<AnalyticsEvent> completed;
    uint64_t token = 0;
};

TEST_F(EndOfRunTest, ADefeatKeepsTheTitleAndBothButtonsAndReportsTheRun) {
    kill_hero();
    frames(60);
    // The run's figures as the summary finds them.
    Statistics::run.gold_earned = 12.5f;
    // Set after the death and just before continue, so that nothing in the run can change the
    // figures before the summary reads them.
    Statistics::run.num_enemies_defeated = 41;
    Statistics::run.damage = 123.9f;
    GameLogic::run.secondi_passati = 3725;
    click(&death->game_object(), "xContinue");
    frames(60);
    ASSERT_TRUE(summary->game_object().active_self());
    EXPECT_FALSE(death->game_object().active_self());
    EXPECT_FALSE(summary->IsWinning);
    EXPECT_EQ(text("xTitle"), "Game Over");
    EXPECT_EQ(text("xHeroName"), hero()->gameplayName);
    EXPECT_FALSE(hero()->gameplayName.empty());
    EXPECT_EQ(stat(0, false), "Survived");
    EXPECT_EQ(stat(0, true), "62:05");
    // Gold is rounded, 12.5 to 13, while the damage below is cut off, 123.9 to 123.
    EXPECT_EQ(stat(1, true), "13");
    EXPECT_EQ(stat(3, true), "41");
    EXPECT_EQ(stat(4, true), "123");
    EXPECT_TRUE(summary->game_object().find("xRetry")->active_self());
    // Exactly one report for a run, and its result has to be the first parameter.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].parameters[0], (AnalyticsEvent::Parameter{"Result", std::string("Defeat")}));
}

TEST_F(EndOfRunTest, AVictoryHasTheYellowTitleNoRetryAndTheTextsOfTheLocale) {
    LocalizationHelper::SetGameLocale("it");
    GameLogic::run.secondi_passati = 75;
    // Has to be set before Show(), which picks the title, the buttons and the reported result by
    // it.
    summary->IsWinning = true;
    summary->Show();
    frames(2);
    EXPECT_EQ(text("xTitle"), "Sopravvissuto!");
    auto* title = summary->game_object().find("xTitle")->get_component<eng::ui::Text>();
    EXPECT_EQ(title->color, GameOverScreen::WinTitleColor);
    EXPECT_FALSE(summary->game_object().find("xRetry")->active_self());
    EXPECT_EQ(stat(0, true), "1:15");
    EXPECT_EQ(stat(2, false), "Livello raggiunto");
    EXPECT_EQ(text("xText"), "Al titolo");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].parameters[0], (AnalyticsEvent::Parameter{"Result", std::string("Victory")}));
}

// Where a text draws across, in the real font of the locale (UI world units).
struct Span {
    float x0 = 0, x1 = 0;
};
// Measures the text with SDL_ttf and places that width in the text's rectangle by its alignment.
// TTF_Init has to have been called. The result can be wider than the rectangle, which is how
// overlaps between neighbours show up.
Span drawn_span(eng::ui::Text& t) {
    const float scale = std::fabs(t.transform().lossy_scale().x);
    const std::string file = eng::Font::try_find_file(t.font_in_use());
    // The font is opened at the size it has after scaling, in whole points, so the measured width
    // is in the same units as the world rectangle.
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), static_cast<int>(std::nearbyint(t.font_size * scale)));
    int w = 0, h = 0;
    if (font) TTF_SizeUTF8(font, t.text.c_str(), &w, &h);
    if (font) TTF_CloseFont(font);
    const eng::Rect r = t.rect_transform()->world_rect();
    const float width = static_cast<float>(w);
    switch (t.alignment) {
        case eng::TextAlign::Left: return {r.x, r.x + width};
        case eng::TextAlign::Right: return {r.x_max() - width, r.x_max()};
        // Centred text spreads equally to both sides: a width of 40 around 100 gives 80 to 120.
        default: return {r.center().x - width / 2, r.center().x + width / 2};
    }
}

// In every language the weapon table's headers keep a clear gap between them, and
// each "Found" count sits under its own icon, well away from the next one.
TEST_F(EndOfRunTest, TheSummaryHeadersAndCountsStayApartInEveryLanguage) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* locale : {"en", "it", "ru", "zh-Hans"}) {
        LocalizationHelper::SetGameLocale(locale);
        // The level is loaded again in each language, which also replaces the summary that the
        // last round left open.
        start_level();
        summary->IsWinning = true;
        summary->Show();
        frames(2);
        auto text_of = [&](eng::GameObject* g) { return g ? g->get_component<eng::ui::Text>() : nullptr; };
        Span previous;
        const char* previous_name = nullptr;
        for (const char* name : {"xWeaponHeaderName", "xWeaponHeaderLevel", "xWeaponHeaderDps", "xWeaponHeaderDamage",
                                 "xWeaponHeaderTime"}) {
            eng::ui::Text* t = text_of(summary->game_object().find(name));
            ASSERT_NE(t, nullptr) << name;
            const Span s = drawn_span(*t);
            // The first header has nothing to its left. From then on a header that ends at 200
            // needs the next one to start at 216 or later.
            if (previous_name) {
                EXPECT_GE(s.x0 - previous.x1, 16.0f) << locale << ": " << previous_name << " runs into " << name << " \""
                                                     << t->text << "\"";
            }
            previous = s, previous_name = name;
        }
        eng::GameObject& row = summary->game_object().find("xCollectables")->transform().child_object(0);
        // Written as k + 1 < count because the count is unsigned and count - 1 would wrap around
        // at 0. The last slot has no neighbour to compare with.
        for (size_t k = 0; k + 1 < row.transform().child_count(); ++k) {
            eng::GameObject& slot = row.transform().child_object(k);
            eng::GameObject& next = row.transform().child_object(k + 1);
            eng::ui::Text* count = slot.get_component_in_children<eng::ui::Text>(true);
            ASSERT_NE(count, nullptr);
            // The same two digits everywhere, so each slot is measured with a realistic width
            // whatever was collected.
            count->set_text("77");
            const Span c = drawn_span(*count);
            const eng::Rect own = slot.find("Icon")->get_component<eng::ui::RectTransform>()->world_rect();
            const eng::Rect other = next.find("Icon")->get_component<eng::ui::RectTransform>()->world_rect();
            const float centre = (c.x0 + c.x1) / 2;
            EXPECT_TRUE(centre >= own.x && centre <= own.x_max()) << locale << ": count " << k << " is not under its icon";
            EXPECT_GE(other.x - c.x1, 12.0f) << locale << ": count " << k << " sits beside the next icon";
        }
    }
    TTF_Quit();
    // The locale is shared by all tests, so it goes back to English.
    LocalizationHelper::SetGameLocale("en");
}

TEST_F(EndOfRunTest, TheWeaponTableAlwaysShowsFourLines) {
    PlayerLogic* h = hero();
    std::vector<WeaponController*> weapons = h->all_weapons();
    ASSERT_FALSE(weapons.empty());
    const int id = weapons[0]->unique_id;
    GameLogic::run.secondi_passati = 100;
    // Acquired at second 20 of 100, the weapon was held for 80 seconds: "1:20" in the time column,
    // and 2500000 / 80 = 31250 damage a second.
    Statistics::run.weapon_acquired_times[id] = 20;
    Statistics::run.weapon_damage[id] = 2500000;
    Statistics::run.weapon_acquired_times[999] = 10;  // no such weapon: not listed
    Statistics::run.weapon_damage[999] = 50;
    summary->Show();
    frames(2);
    eng::GameObject* table = summary->game_object().find("xWeaponTable");
    // Child 0 is the header, so line r is child r + 1. Six children mean a header and at least
    // five lines, so at least one line has to be hidden.
    ASSERT_GE(table->transform().child_count(), 6u);
    auto cell = [&](size_t row, size_t c) {
        return table->transform().child_object(row + 1).transform().child_object(c).get_component<eng::ui::Text>()->text;
    };
    EXPECT_EQ(cell(0, 3), "2500 k");
    EXPECT_EQ(cell(0, 4), "1:20");
    EXPECT_EQ(cell(0, 2), NumberFormat::Format(2500000.0f / 80.0f, "0."));
    for (size_t r = 1; r < 4; ++r) {
        EXPECT_TRUE(table->transform().child_object(r + 1).active_self()) << r;
        EXPECT_EQ(cell(r, 3), "") << r;
    }
    for (size_t r = 4; r + 1 < table->transform().child_count(); ++r)
        EXPECT_FALSE(table->transform().child_object(r + 1).active_self()) << r;
}

TEST_F(EndOfRunTest, TheDeathPanelFadesInRedAndContinueFadesItOutWithoutTwoTintsFighting) {
    // Stored beforehand so that the test can see the death remove it: a run that has ended must
    // not be continued.
    SaveSystem::SetString("SavedScene", "{}");
    eng::ui::CanvasGroup* group = death->game_object().get_component<eng::ui::CanvasGroup>();
    auto& tweens = eng::TweenManager::get();
    // Other tweens may already be running, so the counts below are compared with this one.
    const size_t before = tweens.count();
    kill_hero();
    EXPECT_TRUE(death->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
    EXPECT_FALSE(SaveSystem::HasKey("SavedScene"));
    EXPECT_TRUE(death->Transitioning());
    EXPECT_EQ(tweens.count(), before + 2);  // the panel's fade-in and the tint
    frames(10);                              // 0.2 s of real time
    EXPECT_EQ(group->alpha, 0.0f);           // the fade-in waits 0.5 s
    const eng::Color start = death->lightStartColor;
    // Clicked after 0.2 s, while the fade-in is still waiting, which is the case where the old and
    // new tweens could overlap.
    click(&death->game_object(), "xContinue");
    // The fade-in jumped to its end; the tint-in is gone before its removal starts.
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // If the tint-in were still alive beside its removal, there would be three more than before,
    // and both would write the light's colour.
    EXPECT_EQ(tweens.count(), before + 2);  // the fade-out and the tint removal
    frames(30);
    EXPECT_TRUE(summary->game_object().active_self());
    EXPECT_FALSE(summary->IsWinning);
    EXPECT_FALSE(death->game_object().active_self());
    frames(25);
    // With lighting off or no global light there is nothing tinted, so the start colour stands.
    eng::Color now = start;
    if (PerformanceOptions::LightingEnabled && LevelSettings::Instance->globalLight)
        now = LevelSettings::Instance->globalLight->color;
    EXPECT_EQ(now, start);
}

TEST_F(EndOfRunTest, StoredGoldIsTheGoldBeforePlusTheGoldCollectedAfterEveryExit) {
    // A starting amount of 100 is written to disk first, so that a path which overwrites the gold
    // instead of adding to it would show.
    GameLogic::profile.change_gold(100.0f);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    frames(2);
    const int before = stored_gold();
    ASSERT_EQ(before, 100);
    struct Path {
        const char* name;
        bool win;
        const char* button;
        const char* scene;
    };
    int expected = before;
    for (Path p : {Path{"defeat, to the title", false, "xTo Title", "TitleScreen"},
                   Path{"defeat, retry", false, "xRetry", "Level1"},
                   Path{"victory, to the title", true, "xTo Title", "TitleScreen"}}) {
        SCOPED_TRACE(p.name);
        // After a retry the first level is already running and only the screens have to be found
        // again; from the title it has to be loaded.
        if (engine->scenes().active_scene().name() != "Level1") start_level();
        else find_screens();
        // The same 7 go into the profile and into the run's own figure. If an exit added the run's
        // figure to the profile once more, the total would be 7 too high.
        GameLogic::profile.change_gold(7.0f);  // collected in the run
        Statistics::run.gold_earned = 7.0f;
        // The amounts build up over the paths: 107, 114, then 121.
        expected += 7;
        if (p.win) {
            summary->IsWinning = true;
            summary->Show();
            frames(40);
        } else {
            die_to_summary();
        }
        ASSERT_TRUE(summary->game_object().active_self());
        click(&summary->game_object(), p.button);
        frames(60);
        EXPECT_EQ(engine->scenes().active_scene().name(), p.scene);
        // Disk and memory are compared separately, as gold could be right in the profile and still
        // not be saved.
        EXPECT_EQ(stored_gold(), expected);
        EXPECT_EQ(static_cast<int>(GameLogic::profile.gold), expected);
        // Every exit has to clear the run's figure and the pause, or the next run would start with
        // them.
        EXPECT_EQ(Statistics::run.gold_earned, 0.0f);
        EXPECT_FALSE(GameLogic::run.Paused);
    }
}

TEST_F(EndOfRunTest, TheFirstSummaryReportsTheAchievementAndAnOfflineOneWaitsForTheNextSignIn) {
    std::vector<std::string> reported;
    ServiceSettings ids;
    ids.achievement_ids = {{"ACH_FIRST_RUN", "ID_FIRST_RUN"}};
    ServiceSettings::Set(ids);
    ServiceWrapper::AchievementReporter = [&](const std::string& id, double) { reported.push_back(id); };
    ServiceWrapper::Enabled = false;  // offline
    auto first = std::make_unique<eng::GameObject>("FirstLevel");
    // The achievement's key comes from the first level in mapObjects, so the test puts a level of
    // its own there.
    first->add_component<LevelSettings>()->locking_challenge.steam_achi_key = "ACH_FIRST_RUN";
    // The template store takes over the object; mapObjects only points to it.
    GameLogic::Instance->mapObjects = {&engine->templates().add("FirstLevel", std::move(first))};
    GameOverScreen::ReportFirstRunAchievement();
    // The flag is set even offline, so from now on only the pending entry remembers that the
    // report is still owed.
    EXPECT_TRUE(SaveSystem::GetBoolean(GameOverScreen::AchievementFlagKey));
    EXPECT_TRUE(reported.empty());
    // The pending list holds the game's own key; it is turned into the service's id when it is
    // reported.
    const std::string pending = SaveSystem::GetString(ServiceWrapper::PendingAchievementsKey, "");
    EXPECT_EQ(pending, "ACH_FIRST_RUN");
    // Later summaries report nothing more.
    GameOverScreen::ReportFirstRunAchievement();
    // A second call must not add the key again, or the next sign-in would report it twice.
    EXPECT_EQ(SaveSystem::GetString(ServiceWrapper::PendingAchievementsKey, ""), pending);
    // The next sign-in reports it and forgets the mark.
    ServiceWrapper::Enabled = true;
    bool wait = false;
    // Signing in sends what was left pending, under the id the settings give for the key, and then
    // removes the entry so that it goes out once.
    ServiceWrapper::SignInOnStart([] {}, wait);
    EXPECT_EQ(reported, std::vector<std::string>{"ID_FIRST_RUN"});
    EXPECT_FALSE(SaveSystem::HasKey(ServiceWrapper::PendingAchievementsKey));
}

}  // namespace
}  // namespace vexlo
