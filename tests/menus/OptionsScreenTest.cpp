// The options screen reached from the title: stored options in and out, the quality
// list, the back action, resetting the progress and the achievement sync.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "control/ChallengeManager.h"
#include "control/Game_Equip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "foundations/SaveSystem.h"
#include "interface/NotificationPanel.h"
#include "menus/AchievementSync.h"
#include "menus/OptionsFixture.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"
#include "services/AchievementIds.h"
#include "services/ServiceWrapper.h"

namespace vexlo {
namespace {

using Mode = GameOptions::PerformanceMode;
// Both a mute and a volume of zero end at this level: mute on the Master group, a zero slider on
// the group it belongs to.
constexpr float kFloor = eng::AudioMixer::kFloorDb;

// The tests drive the real title scene. What this class adds is the restoring of static hooks and
// flags, which outlive a single test's scene.
class OptionsScreenTest : public testing::OptionsFixture {
protected:
    // The sync test installs lambdas that capture its locals by reference, so the default hooks
    // must be back before anything calls them again. The statics are restored first and the base
    // fixture takes the scene down last.
    void TearDown() override {
        Screen_Options::debugDirty = false;
        PerformanceOptions::ShowDamage = true;
        AchievementSync::Now = [] { return AchievementSync::Clock::now(); };
        AchievementSync::Unlock = [](const ChallengeData& c) { return ServiceWrapper::Unlock(c); };
        OptionsFixture::TearDown();
    }
};

// Each case goes the same way: remove the keys, put the scene's values back, store the case's
// values, make the screen read again, then compare widgets, GameOptions and mixer. All three have
// to agree, since a value could reach the slider and still miss the mixer.
TEST_F(OptionsScreenTest, StoredKeysAbsentStoredAndOutOfRange) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, float>> floats;
        std::vector<std::pair<const char*, int>> ints;
        float music, effects;
        bool mute, hide_damage, fixed_stick, whole_screen;
        float range, size;
        int quality;  // the entry shown
        // Expected mixer levels in decibels. The slider does not map linearly: 1.0 gives 0 dB, 0.8
        // gives -6.89 and 0.5 gives -20.77. A mute shows on Master and leaves the Music level as
        // the slider sets it.
        float music_db, master_db;
    };
    // The last row shows how bad values are repaired: volumes 3.0 and -1.0 become 1.0 and 0.0, a
    // range of 500 becomes 100, a stick size of 0.1 becomes 0.5, a Mute of 7 counts as off, and
    // mode 9 falls back to entry 1, the same entry as with no key at all.
    const Case cases[] = {
        {"absent", {}, {}, 0.8f, 0.8f, false, false, false, false, 50.0f, 1.0f, 1, -6.89f, 0.0f},
        {"stored",
         {{"VolumeBG", 0.5f}, {"VolumeEffect", 0.1f}, {"MovementRange", 70.0f}, {"ScaleAnalog", 1.5f}},
         {{"Mute", 1}, {"HideDamage", 1}, {"StaticAnalog", 1}, {"UseAllScreen", 1}, {"PerformanceModeV2", 0}},
         0.5f, 0.1f, true, true, true, true, 70.0f, 1.5f, 0, -20.77f, kFloor},
        {"out of range",
         {{"VolumeBG", 3.0f}, {"VolumeEffect", -1.0f}, {"MovementRange", 500.0f}, {"ScaleAnalog", 0.1f}},
         {{"Mute", 7}, {"StaticAnalog", -2}, {"PerformanceModeV2", 9}},
         1.0f, 0.0f, false, false, false, false, 100.0f, 0.5f, 1, 0.0f, 0.0f},
    };
    open_title_and_options();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A key left over from the case before would hide the default, so all nine go before
        // anything is stored.
        for (const char* k : {"VolumeBG", "VolumeEffect", "MovementRange", "ScaleAnalog", "Mute", "HideDamage",
                              "StaticAnalog", "UseAllScreen", "PerformanceModeV2"})
            SaveSystem::DeleteKey(k);
        options->OnOptionCancelButtonPressed();  // back to the scene's values
        for (auto& [k, v] : c.floats) SaveSystem::SetFloat(k, v);
        for (auto& [k, v] : c.ints) SaveSystem::SetInt(k, v);
        // The absent case has no ints, and the guard keeps these two keys missing there. In the
        // other cases the booleans are written in SaveSystem's own boolean form.
        if (!c.ints.empty()) SaveSystem::SetBoolean("HideDamage", c.hide_damage);
        if (!c.ints.empty()) SaveSystem::SetBoolean("UseAllScreen", c.whole_screen);
        // The screen does not read the store on an ordinary opening, so the new values show only
        // after a forced reread.
        reread();
        const GameOptions& o = *GameOptions::Instance();
        EXPECT_FLOAT_EQ(options->slider_BG->value(), c.music);
        EXPECT_FLOAT_EQ(o.BG_volume, c.music);
        EXPECT_FLOAT_EQ(options->slider_effect->value(), c.effects);
        EXPECT_FLOAT_EQ(o.effect_volume, c.effects);
        EXPECT_EQ(options->toggle_mute->is_on(), c.mute);
        EXPECT_EQ(o.mute, c.mute);
        EXPECT_EQ(options->toggle_damage->is_on(), c.hide_damage);
        // The stored option hides damage while the static flag shows it, hence the negation.
        EXPECT_EQ(PerformanceOptions::ShowDamage, !c.hide_damage);
        EXPECT_EQ(o.static_analog, c.fixed_stick);
        EXPECT_EQ(o.use_all_screen, c.whole_screen);
        EXPECT_FLOAT_EQ(o.movementRange, c.range);
        EXPECT_FLOAT_EQ(o.scaleAnalog, c.size);
        EXPECT_EQ(options->performanceModeDropdown->value(), c.quality);
        // The expected decibels are rounded to two decimals, so the comparison allows 0.01.
        EXPECT_NEAR(db(eng::MixerGroup::Music), c.music_db, 0.01f);
        EXPECT_NEAR(db(eng::MixerGroup::Master), c.master_db, 0.01f);
    }
    // Repairing a value is not silent: the third case must leave a message for the volume of 3.0
    // and one for mode 9.
    EXPECT_TRUE(logged("VolumeBG is outside 0..1"));
    EXPECT_TRUE(logged("PerformanceModeV2 = 9 is no mode"));
}

// The list has three entries unless the stored mode is Custom, which adds itself as a fourth.
// Opening and then saving without a change must keep a listed mode as it was.
TEST_F(OptionsScreenTest, QualityListPerStoredMode) {
    struct Case {
        Mode stored;
        std::vector<std::string> listed;
        // The index in the dropdown, while the next field is the number written back to the store.
        // They agree here because the entries stand in the order of the stored numbers.
        int shown;
        int saved;
    };
    const std::vector<std::string> three{"Performance", "Standard", "Quality"};
    const Case cases[] = {
        {Mode::Performance, three, 0, 0},
        {Mode::Standard, three, 1, 1},
        {Mode::Quality, three, 2, 2},
        {Mode::Custom, {"Performance", "Standard", "Quality", "Custom"}, 3, 3},
        {Mode::Automatic, three, 2, 2},  // never listed: shown and saved as Quality
    };
    open_title_and_options();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        SaveSystem::SetInt("PerformanceModeV2", static_cast<int>(c.stored));
        reread();
        std::vector<std::string> listed;
        for (const auto& e : options->performanceModeDropdown->options) listed.push_back(e.text);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(options->performanceModeDropdown->value(), c.shown);
        // Saving also closes the screen, which is why the loop presses Options again before the
        // next case rereads.
        options->OnOptionSaveButtonPressed();
        // The fallback of -1 is no mode, so a key that was not written cannot pass for a saved
        // one.
        EXPECT_EQ(SaveSystem::GetInt("PerformanceModeV2", -1), c.saved);
        EXPECT_EQ(static_cast<int>(GameOptions::Instance()->performanceMode), c.saved);
        press("Options");
        frames(1);
    }
}

// One back action undoes one layer: first the confirmation window, then an expanded list, and at
// last the screen itself. The three calls must come in this order, each checked for leaving the
// layer below open.
TEST_F(OptionsScreenTest, TheBackActionClosesTheConfirmationThenAListThenSavesAndCloses) {
    open_title_and_options();
    EXPECT_EQ(selected(), "SaveButton");
    // Changed here but not saved. It must survive the two inner back actions and reach the store
    // with the third.
    options->slider_BG->set_value(0.3f);
    press("ResetButton");
    ASSERT_TRUE(shown("WindowConfirm"));
    EXPECT_EQ(selected(), "xCancel");
    options->OnCancelPressed();
    EXPECT_FALSE(shown("WindowConfirm"));
    EXPECT_TRUE(shown("xOption"));
    options->performanceModeDropdown->show();
    ASSERT_TRUE(options->performanceModeDropdown->expanded());
    options->OnCancelPressed();
    EXPECT_FALSE(options->performanceModeDropdown->expanded());
    EXPECT_TRUE(shown("xOption"));
    options->OnCancelPressed();
    EXPECT_FALSE(shown("xOption"));
    EXPECT_TRUE(shown("Main"));
    EXPECT_EQ(selected(), "Options");
    EXPECT_FLOAT_EQ(SaveSystem::GetFloat("VolumeBG", -1.0f), 0.3f);
    // Mute was not touched, yet it is stored as 0: closing writes the options as a whole and not
    // just the changed slider. The -1 would show a missing key.
    EXPECT_EQ(SaveSystem::GetInt("Mute", -1), 0);
}

TEST_F(OptionsScreenTest, TheTitlesEscapeSavesAndClosesTheOptions) {
    open_title_and_options();
    // An existing keyboard is reused, so that the title's bindings and this test speak of the same
    // device. One is added only when the input has none.
    eng::InputDevice& kb = input->find_device("Keyboard") ? *input->find_device("Keyboard") : input->add_device("Keyboard");
    options->toggle_mute->set_is_on(true);
    EXPECT_NEAR(db(eng::MixerGroup::Master), kFloor, 0.01f) << "mute takes effect at once";
    // Press and release are queued in separate frames, so that the title sees the key go down
    // before it comes up.
    input->queue_button(kb, "escape", true);
    frames(1);
    input->queue_button(kb, "escape", false);
    frames(1);
    EXPECT_FALSE(shown("xOption"));
    EXPECT_EQ(selected(), "Options");
    // Escape takes the saving way out, as the back action does, so the toggled mute is in the
    // store.
    EXPECT_EQ(SaveSystem::GetInt("Mute", -1), 1);
}

// The slider changes the mixer level at once, while the music source itself is stopped by the
// save. Raising the slider again starts the source without waiting for another save.
TEST_F(OptionsScreenTest, MusicAtZeroStopsOnSaveAndRisingFromZeroPlaysIt) {
    open_title_and_options();
    eng::AudioSource& music = *SoundManager::Instance->BGMSource;
    ASSERT_TRUE(music.is_playing());
    options->slider_BG->set_value(0.0f);
    // This checks the level alone. Whether the source still plays is asked after the save.
    EXPECT_NEAR(db(eng::MixerGroup::Music), kFloor, 0.01f);
    options->OnOptionSaveButtonPressed();
    EXPECT_FALSE(music.is_playing());
    press("Options");
    frames(1);
    // No save follows: leaving zero is enough to start the source that the save had stopped.
    options->slider_BG->set_value(0.4f);
    EXPECT_TRUE(music.is_playing());
}

// Two values tell the sources apart: 0.2 was saved and 0.6 was not. Seeing 0.2 at the end proves
// that the screen read the store again instead of keeping its widgets.
TEST_F(OptionsScreenTest, ADebugSwitchMakesTheNextOpeningReadTheStoredOptionsAgain) {
    open_title_and_options();
    const auto listed = options->performanceModeDropdown->options.size();
    options->slider_effect->set_value(0.2f);  // not saved
    options->OnCancelPressed();               // saved: 0.2
    press("Options");
    frames(1);
    options->slider_effect->set_value(0.6f);  // not saved
    // This closes the options without storing them. Going through the back action would save 0.6
    // and the test could no longer tell a reread from a kept value.
    title->deactivateOption();
    title->debug_switch().activate_deactivate_debug_mode();
    press("Options");
    frames(1);
    EXPECT_FLOAT_EQ(options->slider_effect->value(), 0.2f);
    // Filling the list a second time must replace its entries, not append to them.
    EXPECT_EQ(options->performanceModeDropdown->options.size(), listed);
}

// Runs the reset twice, once for each button of the confirmation, with the same purchases and
// stored keys before it. The gold is the one result that differs between the passes.
TEST_F(OptionsScreenTest, ResetProgressRefundsAndClearsButKeepsOptionsForgeReviewAndTheSavedRun) {
    for (bool take_gold : {true, false}) {
        SCOPED_TRACE(take_gold ? "gold too" : "keeping gold");
        open_title_and_options();
        // change_gold takes a difference, so this brings any balance to exactly 5000, also in the
        // second pass.
        GameLogic::profile.change_gold(5000.0f - GameLogic::profile.gold);
        ASSERT_TRUE(GameLogic::profile.game_unlocks && !GameLogic::profile.game_unlocks->empty());
        Game_Equip& upgrade = *GameLogic::profile.game_unlocks_sorted.front();
        const int before_level = upgrade.level;
        // Two levels are bought so that the refund has to cover more than the last purchase.
        ASSERT_TRUE(upgrade.process_purchase());
        ASSERT_TRUE(upgrade.process_purchase());
        const float spent = 5000.0f - GameLogic::profile.gold;
        ASSERT_GT(spent, 0.0f);
        // Heroes and levels are to be cleared, while weapons, bullets and the saved run must come
        // through unchanged. They are stored side by side so that a reset that clears too much
        // shows.
        for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
                 {"PurchasedHeroes", ",#Saffi#"}, {"PurchasedLevels", ",#Level2#"}, {"PurchasedWeapons", ",#Forged#"},
                 {"PurchasedBullets", ",#Spark#"}, {"SavedScene", "{\"level_id\":1}"}})
            SaveSystem::SetString(k, v);
        SaveSystem::SetInt("ReviewDone", 1);
        SaveSystem::SetFloat("VolumeBG", 0.25f);
        SaveSystem::SetBoolean(ServiceWrapper::DorvinFlagKey, true);
        const int saves = SaveSystem::SaveCount;

        press("ResetButton");
        press(take_gold ? "xResetGold" : "xResetKeepGold");
        EXPECT_FALSE(shown("WindowConfirm"));
        EXPECT_GT(SaveSystem::SaveCount, saves) << "saved at once";
        // Keeping the gold means the balance plus the refund: if 300 went on the upgrades, 4700 is
        // left and 300 comes back, which makes 5000 again. The other button leaves zero in spite
        // of the refund.
        EXPECT_FLOAT_EQ(GameLogic::profile.gold, take_gold ? 0.0f : 5000.0f);
        EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold", -1), take_gold ? 0 : 5000);
        // Fetched anew from the profile, because the earlier reference would dangle if the reset
        // rebuilds the list.
        Game_Equip& again = *GameLogic::profile.game_unlocks_sorted.front();
        EXPECT_EQ(again.level, before_level);
        for (const char* k : {"PurchasedHeroes", "PurchasedLevels", ChallengeManager::SaveKey})
            EXPECT_EQ(SaveSystem::GetString(k, "?"), "") << k;
        // The fallback is true, so a key that was merely deleted would fail here. The flag has to
        // be stored as false.
        EXPECT_FALSE(SaveSystem::GetBoolean(ServiceWrapper::DorvinFlagKey, true));
        EXPECT_EQ(SaveSystem::GetString("PurchasedWeapons"), ",#Forged#");
        EXPECT_EQ(SaveSystem::GetString("PurchasedBullets"), ",#Spark#");
        EXPECT_EQ(SaveSystem::GetString("SavedScene"), "{\"level_id\":1}");
        EXPECT_EQ(SaveSystem::GetInt("ReviewDone", 0), 1);
        EXPECT_FLOAT_EQ(SaveSystem::GetFloat("VolumeBG", 0.0f), 0.25f);
        EXPECT_TRUE(shown("xOption"));
        // The reset leaves the options open, so they are closed before the next pass opens the
        // title again.
        options->OnCancelPressed();
    }
}

// The clock and the unlock call are both replaced, so the pacing is measured in made-up time and
// no service is asked. The shout must give the successes over the requests that count.
TEST_F(OptionsScreenTest, SyncPacesTheRequestsAndShoutsWhatWentThrough) {
    struct Case {
        // The answer at index i goes to the challenge whose X is i.
        std::vector<int> answers;
        const char* shout;
    };
    // In the first row the three answers of 0 count as gone through and the two of 101 only
    // towards the total, hence 3/5. In the second row one 0 succeeds, and just one of the other
    // four answers enters the total.
    const Case cases[] = {
        {{0, 0, 0, 101, 101}, "3/5 syncronized."},
        {{0, 1, 2, 100, 102}, "1/2 syncronized."},  // already unlocked and error: neither; invalid: skipped
    };
    open_title_and_options();
    auto now = AchievementSync::Clock::time_point{};
    // The lambda refers to the local time, so advancing the variable below is what moves the
    // sync's clock.
    AchievementSync::Now = [&now] { return now; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shout);
        // Holds a share of each challenge, so the data lives through the case however the list
        // refers to it.
        std::vector<std::shared_ptr<ChallengeData>> keep;
        ChallengeManager::CompletedChallenges.clear();
        for (size_t i = 0; i < c.answers.size(); ++i) {
            auto d = std::make_shared<ChallengeData>();
            d->X = static_cast<int>(i);
            keep.push_back(d);
            ChallengeManager::CompletedChallenges.push_back({d, nullptr});
        }
        std::vector<AchievementSync::Clock::time_point> asked;
        AchievementSync::Unlock = [&](const ChallengeData& ch) {
            asked.push_back(now);
            // A challenge whose X lies outside the prepared answers gets a 2 instead of reading
            // past the vector.
            return ch.X >= 0 && static_cast<size_t>(ch.X) < c.answers.size() ? c.answers[static_cast<size_t>(ch.X)] : 2;
        };
        auto* shout = find("xShoutMessage")->get_component<NotificationPanel>();
        const size_t before = shout->queue().size();
        press("SyncButton");
        EXPECT_FALSE(options->SyncButton->interactable) << "one sync at a time";
        // Each round is 50 ms of made-up time, so the cap of 200 rounds allows ten seconds. A sync
        // that never ends then fails the assertion below instead of hanging the test.
        for (int i = 0; i < 200 && options->SyncRunning(); ++i) {
            now += std::chrono::milliseconds(50);
            frames(1);
        }
        ASSERT_FALSE(options->SyncRunning());
        EXPECT_TRUE(options->SyncButton->interactable);
        // One request per challenge: none is left out and none is tried again.
        ASSERT_EQ(asked.size(), c.answers.size());
        // An answer of 2 costs no waiting time, so the gap after it is not checked. After any
        // other answer the next request must be at least Spacing later.
        for (size_t i = 1; i < asked.size(); ++i)
            if (c.answers[i - 1] != 2) {
                EXPECT_GE(asked[i] - asked[i - 1], AchievementSync::Spacing) << i;
            }
        frames(1);
        ASSERT_GT(shout->queue().size(), before);
        EXPECT_EQ(shout->queue().back()->message, c.shout);
    }
    // The list is static and TearDown does not touch it, so the made-up challenges are removed
    // here.
    ChallengeManager::CompletedChallenges.clear();
}

// The store's file is written before the title starts, so the levels must come from the start
// itself and not from opening the options.
TEST_F(OptionsScreenTest, StoredVolumesAndMuteTakeEffectAtTheTitlesFirstFrame) {
    // Keys in order, as the store keeps them.
    eng::PrefsSnapshot values;
    auto put = [&](const char* k, eng::PrefsValue v) {
        values.push_back(std::make_shared<const eng::PrefsEntry>(eng::PrefsEntry{k, std::move(v)}));
    };
    put("Mute", int32_t{1});
    put("VolumeBG", 0.5f);
    put("VolumeEffect", 0.1f);
    eng::PrefsWriter::Target target;
    // The writer is given a file beside the real one for its temporary copy.
    target.file = save_path();
    target.temp = save_path() + ".earlier";
    eng::PrefsWriter::write(values, target);
    open_title(false);
    // The options stay hidden throughout, so nothing a player does there can have set the levels.
    EXPECT_FALSE(shown("xOption"));
    EXPECT_NEAR(db(eng::MixerGroup::Master), kFloor, 0.01f);
    // The Music level is that of a 0.5 slider even though Master is muted: the mute does not alter
    // the groups below it.
    EXPECT_NEAR(db(eng::MixerGroup::Music), -20.77f, 0.01f);
    EXPECT_NEAR(db(eng::MixerGroup::Effects), -57.70f, 0.01f);
}

TEST_F(OptionsScreenTest, TheLanguageListSwitchesTheLocaleStoresItAndRelabelsTheQualityList) {
    open_title_and_options();
    eng::ui::Dropdown* lang = options->language_tmp_dropdown.get();
    ASSERT_NE(lang, nullptr);
    const auto& all = eng::Localization::get().available();
    ASSERT_EQ(lang->options.size(), all.size());
    // Stays -1 when no locale has the code, which the assertion catches before the value is used
    // as an index.
    int italian = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].code == "it") italian = static_cast<int>(i);
    ASSERT_GE(italian, 0);
    EXPECT_EQ(lang->options[static_cast<size_t>(italian)].text, "Italiano");
    // Setting the value acts as the player's choice does: it switches the locale and stores the
    // code, with no press of the save button.
    lang->set_value(italian);
    EXPECT_EQ(eng::Localization::get().selected_code(), "it");
    EXPECT_EQ(SaveSystem::GetString("Language"), "it");
    EXPECT_EQ(options->performanceModeDropdown->options[0].text, "Prestazioni");
    // Relabelling fills the quality list again, and that must not move the selection back to the
    // first entry.
    EXPECT_EQ(options->performanceModeDropdown->value(), 1) << "the chosen mode stays";
}

TEST_F(OptionsScreenTest, AnOpenListKeepsItsSelectedEntryInView) {
    open_title_and_options();
    eng::ui::Dropdown* lang = options->language_tmp_dropdown.get();
    // Ten made-up entries make the result independent of how many locales the game has.
    lang->options.clear();
    for (int i = 0; i < 10; ++i) lang->options.push_back({"Entry " + std::to_string(i), {}});
    auto* es = eng::ui::EventSystem::current();
    es->set_selected(&lang->game_object());
    es->submit();
    ASSERT_TRUE(lang->expanded());
    frames(2);
    // Eight steps from Entry 0 end on Entry 8. A frame after each step lets the list scroll along.
    for (int i = 0; i < 8; ++i) {
        es->move(eng::ui::MoveDirection::Down);
        frames(1);
    }
    ASSERT_EQ(selected(), "Item 8: Entry 8");
    const eng::Rect view = lang->list()->get_component<eng::ui::RectTransform>()->world_rect();
    const eng::Rect item = es->current_selected()->get_component<eng::ui::RectTransform>()->world_rect();
    // Half a unit of tolerance covers rounding in the layout, at the top edge here and at the
    // bottom edge below.
    EXPECT_GE(item.y, view.y - 0.5f);
    EXPECT_LE(item.y + item.h, view.y + view.h + 0.5f);
    lang->hide();
}

TEST_F(OptionsScreenTest, EveryAchievementKeyHasAServiceIdentifier) {
    open_title();
    for (const char* k : AchievementIds::Keys) EXPECT_TRUE(AchievementIds::CodeFromSteamKey(k)) << k;
    // Challenges without a Steam key are passed over, as they have nothing to look up.
    for (const auto& p : ChallengeManager::RegisteredChallenges)
        if (p.challenge && !p.challenge->steam_achi_key.empty()) {
            EXPECT_TRUE(AchievementIds::CodeFromSteamKey(p.challenge->steam_achi_key)) << p.challenge->steam_achi_key;
        }
}

// The same button is both the screen's back action and a control that a waiting key could take. It
// must do neither: the wait ends, the old key stays and the screen remains open.
TEST_F(OptionsScreenTest, TheGamepadsCancelCancelsAWaitingKeyWithoutTakingIt) {
    open_title_and_options();
    eng::InputDevice& pad = input->add_device("Gamepad");
    frames(1);
    press("ButtonUp");
    ASSERT_TRUE(waiting("Up"));
    input->queue_button(pad, "buttonEast", true);
    frames(1);
    input->queue_button(pad, "buttonEast", false);
    frames(1);
    EXPECT_FALSE(waiting("Up"));
    EXPECT_EQ(key_label("Up"), "W");
    EXPECT_EQ(GameOptions::json_string, "");
    EXPECT_TRUE(shown("xOption")) << "the back action only cancelled the key";
}

}  // namespace
}  // namespace vexlo
