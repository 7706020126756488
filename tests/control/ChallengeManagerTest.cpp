/*
 * Checks how challenges are completed, announced and stored. Elements register with
 * ChallengeManager, an event or a loaded statistic completes the challenges it meets, and
 * UpdateEverySecond later writes the completed ones under AllCompletedChallenges as type_X_Y
 * entries joined by commas. Completion goes by that triple and not by the element, which is why
 * stored entries without an element survive. The smaller tests use TestElement on the progress
 * fixture; the start-up test loads the game's own database and a level.
 */
#include <gtest/gtest.h>

#include "control/Game_Equip.h"
#include "control/ProgressFixture.h"
#include "foundations/NotificationManager.h"
#include "services/ServiceSettings.h"

#include <map>

namespace vexlo {
namespace {

using testing::ProgressFixture;
using testing::TestElement;
using T = ChallengeData::Type;

class ChallengeManagerTest : public ProgressFixture {
protected:
    // Gives the messages in the order in which the notification manager holds them.
    std::vector<std::string> notices() const {
        std::vector<std::string> out;
        for (auto& n : NotificationManager::Held()) out.push_back(n->message);
        return out;
    }
};

TEST_F(ChallengeManagerTest, OneEventCompletesEveryChallengeItMeets) {
    TestElement a("A", T::DefeatXEnemies, 100, 0), b("B", T::DefeatXEnemies, 500, 0),
        c("C", T::DefeatXEnemies, 1000, 0), other("Other", T::DefeatXEnemiesWithHeroY, 1, 0);
    for (auto* e : {&a, &b, &c, &other}) ChallengeManager::Register(e);
    // Set after registration and still reported below, so the key is read when the challenge
    // completes.
    b.challenge.steam_achi_key = "ACH_500";
    std::vector<std::string> achievements;
    ServiceWrapper::Enabled = true;
    ServiceSettings ids;
    ids.achievement_ids = {{"ACH_500", "ID_500"}};
    ServiceSettings::Set(ids);
    ServiceWrapper::AchievementReporter = [&](const std::string& id, double) { achievements.push_back(id); };

    // One kill takes the total from 599 to 600, which meets 100 and 500 but not 1000.
    Statistics::lifetime.total_enemies_defeated = 599;
    Statistics::record_enemy_defeated(1, 2, 3);  // the 600th kill
    EXPECT_FALSE(a.is_locked());
    EXPECT_FALSE(b.is_locked());
    EXPECT_TRUE(c.is_locked());
    EXPECT_TRUE(other.is_locked());  // counts the kills of hero 0, not hero 3
    EXPECT_EQ(notices(), (std::vector<std::string>{"Unlocked: A", "Unlocked: B"}));
    EXPECT_EQ(GameLogic::profile.challenges_completed.size(), 2u);
    EXPECT_EQ(achievements, (std::vector<std::string>{"ID_500"}));
    EXPECT_TRUE(GameLogic::profile.some_challenges_completed);
    int32_t max = 0, val = 0;
    // The results come back through the last two arguments: the goal in max, the progress so far
    // in val.
    ChallengeManager::GetChallengeRelativeCompletion(&c.challenge, max, val);
    EXPECT_EQ(max, 1000);
    EXPECT_EQ(val, 600);

    ChallengeManager::UpdateEverySecond();
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges"), "2_100_0,2_500_0");
    EXPECT_TRUE(SaveSystem::SaveToCloudRequested);
    // Nothing new: nothing written.
    SaveSystem::SetString("AllCompletedChallenges", "kept");
    // A second write would replace the planted text.
    ChallengeManager::UpdateEverySecond();
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges"), "kept");
}

// The two well-formed triples load, and 3_4_5_9 loads as 3_4_5 with its fourth number dropped.
// 2_100 is too short, x_1_2 and 4_a_1 hold letters where numbers belong, and one entry between two
// commas is empty; these are skipped, which leaves three.
TEST_F(ChallengeManagerTest, StoredCompletionsKeepUnknownEntriesAndSkipMalformedOnes) {
    SaveSystem::SetString("AllCompletedChallenges", "2_100_0,8_1_2,2_100,x_1_2,,3_4_5_9,4_a_1");
    ChallengeManager::Load();
    ASSERT_EQ(ChallengeManager::CompletedChallenges.size(), 3u);

    TestElement hundred("Hundred", T::DefeatXEnemies, 100, 0);
    ChallengeManager::Register(&hundred);  // stored: unlocked from the start, no notice
    EXPECT_FALSE(hundred.is_locked());
    EXPECT_TRUE(notices().empty());
    // RegisteredChallenges holds what is still waiting, so an element completed from the store
    // does not stay in it.
    EXPECT_TRUE(ChallengeManager::RegisteredChallenges.empty());

    // No element carries this triple; the stored 8_1_2 alone answers for it.
    ChallengeData win;
    win.type = T::WinXTimesLevelY;
    win.X = 1;
    win.Y = 2;
    EXPECT_TRUE(ChallengeManager::IsUnlocked(&win));
    EXPECT_EQ(ChallengeManager::GetAllChallengeObjects(), (std::vector<IChallengeLockableElement*>{&hundred}));

    // The element-less completions keep being stored with the next completion.
    TestElement wave("Wave", T::ReachWaveXOfLevelY, 3, 1);
    ChallengeManager::Register(&wave);
    ChallengeManager::OnEvent(T::ReachWaveXOfLevelY, 3, 1);
    // Entries without an element are written first, then those with one in the order they were
    // completed.
    ChallengeManager::UpdateEverySecond();
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges"), "8_1_2,3_4_5,2_100_0,1_3_1");

    // Round trip: the next launch reads the same four.
    relaunch();
    ChallengeManager::Load();
    EXPECT_EQ(ChallengeManager::StoredText(), "8_1_2,3_4_5,2_100_0,1_3_1");
}

// Register throws for a second element with the same type, X and Y, while RegisterAll logs the
// clash and goes on. Registering the same element twice is simply ignored.
TEST_F(ChallengeManagerTest, DuplicateTriplesAreRefusedAndLoggedByTheFullRegistration) {
    TestElement first("First", T::WinXTimesLevelY, 1, 2), second("Second", T::WinXTimesLevelY, 1, 2);
    ChallengeManager::Register(&first);
    ChallengeManager::Register(&first);  // again: nothing
    EXPECT_EQ(ChallengeManager::RegisteredChallenges.size(), 1u);
    try {
        ChallengeManager::Register(&second);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("has a duplicate challenge with"), std::string::npos);
    }
    ChallengeManager::OnEvent(T::WinXTimesLevelY, 1, 2);
    EXPECT_FALSE(second.is_locked());  // unlocked by the triple

    for (int id : {10, 11}) {
        auto cls = std::make_shared<EquipData>();
        cls->ID = id;
        cls->name = "Class " + std::to_string(id);
        // Both classes get the same type and X = 5 and keep the same default Y, so the second one,
        // index 1, collides with the first.
        cls->locking_challenge.type = T::ReachLevelXWithHeroIdY;
        cls->locking_challenge.X = 5;
        db->classes.push_back(cls);
    }
    ChallengeManager::RegisterAll(nullptr);
    EXPECT_TRUE(logged("Could not register game_classes 1 challenge"));
    EXPECT_EQ(GameLogic::profile.game_classes.size(), 2u);
}

// A coming_soon completion unlocks its element, but OnEvent returns false and no save is asked
// for. It stays among the completed ones, so the next save, here caused by the debug-only element,
// writes both.
TEST_F(ChallengeManagerTest, HeldBackAndDebugOnlyElementsCompleteQuietly) {
    TestElement soon("Soon", T::DestroyXDestructableThatHaveIdY, 1, 4);
    soon.coming_soon = true;
    TestElement debug("Debug", T::DestroyXDestructableThatHaveIdY, 1, 5);
    debug.debug_only = true;
    ChallengeManager::Register(&soon);
    ChallengeManager::Register(&debug);
    EXPECT_FALSE(ChallengeManager::OnEvent(T::DestroyXDestructableThatHaveIdY, 1, 4));
    EXPECT_FALSE(soon.is_locked());
    EXPECT_FALSE(ChallengeManager::SaveForNewUnlockGained);
    ChallengeManager::UpdateEverySecond();
    EXPECT_FALSE(SaveSystem::HasKey("AllCompletedChallenges"));

    // A debug-only element gets no notice, but its completion is stored with it.
    EXPECT_TRUE(ChallengeManager::OnEvent(T::DestroyXDestructableThatHaveIdY, 1, 5));
    EXPECT_TRUE(notices().empty());
    ChallengeManager::UpdateEverySecond();
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges"), "7_1_4,7_1_5");
}

// The values of the given challenge act as the progress reached: 100 meets the goals 50 and 100
// and misses 101.
TEST_F(ChallengeManagerTest, DebugUnlockCompletesWhatTheChallengeValuesMeet) {
    TestElement fifty("Fifty", T::DefeatXEnemies, 50, 0), hundred("Hundred", T::DefeatXEnemies, 100, 0),
        more("More", T::DefeatXEnemies, 101, 0);
    for (auto* e : {&fifty, &hundred, &more}) ChallengeManager::Register(e);
    ChallengeManager::DebugUnlock(&hundred.challenge);
    EXPECT_FALSE(fifty.is_locked());
    EXPECT_FALSE(hundred.is_locked());
    EXPECT_TRUE(more.is_locked());
    // The element still locked comes first, then the completed ones.
    EXPECT_EQ(ChallengeManager::GetAllChallengeObjects(),
              (std::vector<IChallengeLockableElement*>{&more, &fifty, &hundred}));
}

// The game's own content, loaded at start-up as a launch would.
class ChallengeStartUpTest : public testing::SpineFixture {
protected:
    // The instance is global, so it is cleared here to keep this database out of the next test.
    void TearDown() override {
        DataBase::SetInstance(nullptr);
        SpineFixture::TearDown();
    }
};

TEST_F(ChallengeStartUpTest, StartUpAttachesStoredCompletionsThenLoadsTheStatistics) {
    DataBase::SetInstance(DataBase::LoadFolder(std::string(VEXLO_SOURCE_DIR) + "/data/database"));
    {
        // The store lives only in this block, so the preferences are written and the store is gone
        // before the level loads and reads them.
        eng::PrefsStore s;
        eng::PrefsConfig c;
        c.folder = dir.string();
        ASSERT_TRUE(s.open(c));
        s.set_string("AllCompletedChallenges", "2_1000_0,9_9_9");
        // The tracked list names hero 1, and LevelReached_1 holds the level of that hero.
        s.set_string("AllTrackedLevelReached", "1");
        s.set_int("LevelReached_1", 30);
        s.save();
    }
    engine->scenes().load_scene_now("Level1");
    ASSERT_NE(GameLogic::Instance, nullptr);
    EXPECT_FALSE(logged("Could not register game_"));
    ASSERT_TRUE(GameLogic::profile.game_unlocks.has_value());
    EXPECT_EQ(GameLogic::profile.game_unlocks->size(), DataBase::Instance().persistencies.size());
    EXPECT_EQ(GameLogic::profile.game_unlocks_sorted.size(), GameLogic::profile.game_unlocks->size());
    // Strict order by priority, then ID: priority 1 with ID 9 stands before priority 2 with ID 3.
    // Two unlocks with equal priority and ID would fail here.
    for (size_t i = 1; i < GameLogic::profile.game_unlocks_sorted.size(); ++i) {
        auto& a = *GameLogic::profile.game_unlocks_sorted[i - 1]->data;
        auto& b = *GameLogic::profile.game_unlocks_sorted[i]->data;
        EXPECT_TRUE(a.priority < b.priority || (a.priority == b.priority && a.ID < b.ID));
    }
    std::map<int, Game_Equip*> classes;
    for (auto& c : GameLogic::profile.game_classes) classes[c->ElementID()] = c.get();
    // Checked before the lookups below, since operator[] would insert a null pointer for a missing
    // id.
    ASSERT_TRUE(classes.count(105) && classes.count(106));
    // 105 was stored as completed: unlocked quietly. The hero unlocked at level 20 of
    // the first hero (heroes register first) and 106 complete from the loaded level.
    EXPECT_FALSE(classes[105]->is_locked());
    EXPECT_FALSE(classes[106]->is_locked());
    ASSERT_EQ(GameLogic::profile.challenges_completed.size(), 2u);
    EXPECT_EQ(GameLogic::profile.challenges_completed[0]->ElementName(), "Orrin");
    EXPECT_EQ(GameLogic::profile.challenges_completed[1], classes[106]);
    EXPECT_EQ(Statistics::lifetime.level_reached_by_id.at(1), 30);
    // The level's first frame forgets that announcement; the element stays readable.
    const std::vector<IChallengeLockableElement*> announced = GameLogic::profile.challenges_completed;
    // The completion is stored on the next round six, the unknown entry with it.
    SaveSystem::_saveRequestedCounter = -1;
    frames(8);
    // The loaded level 30 meets both goals set for hero 1, 20 and 30, which adds 5_20_1 and
    // 5_30_1.
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges"), "9_9_9,2_1000_0,5_20_1,5_30_1");

    // The progress reset builds the traits anew; the announced ones stay readable.
    Statistics::ResetAllChallengesAndPurchases();
    EXPECT_FALSE(logged("Could not register game_"));
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[1]->ElementName(), "Veteran");
    // The classes are walked again because the map above still points to the elements from before
    // the reset.
    for (auto& c : GameLogic::profile.game_classes) {
        if (c->ElementID() == 105 || c->ElementID() == 106) {
            EXPECT_TRUE(c->is_locked());
        }
    }
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges", "?"), "");
}

}  // namespace
}  // namespace vexlo
