/*
 * Checks the counters kept about play: the run values, which start again with each run, and the
 * lifetime values, which are stored in the save file. Recording an event raises counters, marks
 * the lifetime values as changed and reports progress to registered challenges. UpdateEverySecond
 * then writes the changed values, and Load reads them back. The tests follow that path, including
 * bad or extreme stored data, pooled pick-ups, analytics reports and the two kinds of reset.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "control/Game_Equip.h"
#include "control/ProgressFixture.h"
#include "services/AnalitycsManager.h"

namespace vexlo {
namespace {

using testing::ProgressFixture;
using testing::TestElement;
using T = ChallengeData::Type;

class StatisticsTest : public ProgressFixture {};

TEST_F(StatisticsTest, KillsRoundTripThroughTheSaveFile) {
    // Needs 2 kills of enemy id 3.
    TestElement third("Third kind", T::DefeatXEnemiesThatHaveIdY, 2, 3);
    ChallengeManager::Register(&third);

    // The enemy id is reduced to a remainder before counting, so 10003 counts as 3. The other two
    // arguments are the weapon id and the hero id.
    Statistics::record_enemy_defeated(10003, 21, 4);
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 1);
    EXPECT_EQ(Statistics::lifetime.total_enemies_defeated_by_id.at(3), 1);
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id.at(21), 1);
    EXPECT_EQ(Statistics::lifetime.hero_kills_by_id.at(4), 1);
    int32_t max = 0, val = 0;
    ChallengeManager::GetChallengeRelativeCompletion(&third.challenge, max, val);
    EXPECT_EQ(max, 2);
    EXPECT_EQ(val, 1);

    // -20007 becomes -7, a separate entry from 7, so the total rises to 2 while the count for id 3
    // stays at 1.
    Statistics::record_enemy_defeated(-20007, 21, 4);  // the remainder keeps the sign
    // Writes the changed values and clears the mark. Each map is stored as a list of its ids in
    // ascending order plus one integer per id, under a key that ends in the id.
    Statistics::UpdateEverySecond();
    EXPECT_FALSE(Statistics::lifetime.need_save_stats);
    EXPECT_EQ(SaveSystem::GetInt("TotalEnemyDefeated"), 2);
    EXPECT_EQ(SaveSystem::GetString("AllTrackedEnemyDefeated"), "-7,3");
    EXPECT_EQ(SaveSystem::GetInt("EnemyDefeated_3"), 1);
    EXPECT_EQ(SaveSystem::GetInt("EnemyDefeated_-7"), 1);
    EXPECT_EQ(SaveSystem::GetString("AllTrackedWeaponKills"), "21");
    EXPECT_EQ(SaveSystem::GetInt("WeaponKills_21"), 2);
    EXPECT_EQ(SaveSystem::GetInt("HeroKills_4"), 2);
    EXPECT_EQ(SaveSystem::GetString("AllTrackedVictoriesByLevel"), "");

    // The next launch reads them back and a challenge met by the stored count completes.
    relaunch();
    Statistics::record_enemy_defeated(3, 1, 1);  // unsaved: lost with the old launch
    relaunch();
    ChallengeManager::Load();
    TestElement second_kill("Second kill", T::DefeatXEnemies, 2, 0);
    // Registered before Statistics::Load, because loading reports the stored counts to the
    // challenges known at that moment. The stored total of 2 meets this one.
    ChallengeManager::Register(&second_kill);
    Statistics::Load();
    EXPECT_EQ(Statistics::lifetime.total_enemies_defeated, 2);
    // Id 3 has one kill, not two, since the kill made after the first relaunch was not written.
    EXPECT_EQ(Statistics::lifetime.total_enemies_defeated_by_id, (Statistics::Counts{{-7, 1}, {3, 1}}));
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id, (Statistics::Counts{{21, 2}}));
    // Run counters are not stored, so they start at zero after a launch.
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 0);
    EXPECT_TRUE(ChallengeManager::IsUnlocked(&second_kill.challenge));
}

TEST_F(StatisticsTest, StoredIdListsSkipPiecesThatAreNotIds) {
    // Pieces that are not plain numbers are dropped: "x", the empty piece, and " 5" because of its
    // leading space.
    SaveSystem::SetString("AllTrackedHeroKills", "1,x,,2, 5,9");
    SaveSystem::SetInt("HeroKills_1", 4);
    SaveSystem::SetInt("HeroKills_2", 7);
    SaveSystem::SetString("AllTrackedWaveStarted", "");
    TestElement hero2("Hero two", T::DefeatXEnemiesWithHeroY, 5, 2);
    // The stored 7 kills of hero 2 exceed the 5 required, so loading alone completes the
    // challenge.
    ChallengeManager::Register(&hero2);
    Statistics::Load();
    // 9 is listed without a count: it loads as 0.
    EXPECT_EQ(Statistics::lifetime.hero_kills_by_id, (Statistics::Counts{{1, 4}, {2, 7}, {9, 0}}));
    EXPECT_TRUE(Statistics::lifetime.waves_started_by_id.empty());
    EXPECT_TRUE(ChallengeManager::IsUnlocked(&hero2.challenge));
    // Loading marks nothing to write.
    Statistics::UpdateEverySecond();
    // A counter of -1 means that no save has been requested.
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, -1);
}

TEST_F(StatisticsTest, CountsAtTheLimitFromTheSaveFileStayThere) {
    // One more kill on top of INT32_MAX would overflow a signed integer, so the counters must stop
    // at the limit, both the total and the count per weapon.
    SaveSystem::SetInt("TotalEnemyDefeated", INT32_MAX);
    SaveSystem::SetString("AllTrackedWeaponKills", "4");
    SaveSystem::SetInt("WeaponKills_4", INT32_MAX);
    Statistics::Load();
    Statistics::record_enemy_defeated(1, 4, 1);
    EXPECT_EQ(Statistics::lifetime.total_enemies_defeated, INT32_MAX);
    EXPECT_EQ(Statistics::lifetime.weapon_kills_by_id.at(4), INT32_MAX);
}

TEST_F(StatisticsTest, HighestWaveAndLevelOnlyGrow) {
    TestElement wave8("Wave 8", T::ReachWaveXOfLevelY, 8, 2);
    ChallengeManager::Register(&wave8);
    Statistics::WaveStarted(7, 2);
    // A lower wave than the stored one changes nothing: level 2 keeps 7. The entry holds the
    // highest wave reached, not the number of waves started.
    Statistics::WaveStarted(5, 2);
    EXPECT_EQ(Statistics::lifetime.waves_started_by_id.at(2), 7);
    int32_t max = 0, val = 0;
    ChallengeManager::GetChallengeRelativeCompletion(&wave8.challenge, max, val);
    EXPECT_EQ(val, 7);  // the lower wave reported nothing
    Statistics::WaveStarted(8, 2);
    EXPECT_EQ(Statistics::lifetime.waves_started_by_id.at(2), 8);
    EXPECT_TRUE(ChallengeManager::IsUnlocked(&wave8.challenge));

    Statistics::LevelGained(12, 4);
    // Same rule for levels: 3 after 12 leaves 12.
    Statistics::LevelGained(3, 4);
    EXPECT_EQ(Statistics::lifetime.level_reached_by_id.at(4), 12);
}

TEST_F(StatisticsTest, PickUpsPoolExperienceAndGoldByWorth) {
    // One pick-up per row. The field own is the count expected under the picked id, pooled the
    // count expected under the shared id pooled_id.
    struct Case {
        const char* name;
        int id;
        PowerUpData::Type type;
        PowerUpData::Operation op;
        float value;
        const char* tag;
        int own, pooled_id, pooled;
    };
    using P = PowerUpData;
    // A tagged pick-up that adds gold or experience also counts by worth under a shared id, 7 for
    // gold and 3 for experience. The worth is rounded to the nearest integer, halves to even, and
    // is at least 1: 2.5 gives 2, 3.5 gives 4, and 0.3 gives 1 instead of 0. A merged gem worth 25
    // adds 25 under id 3.
    const Case cases[] = {
        {"gold 2.5 rounds to even", 12, P::Type::Gold, P::Operation::Add, 2.5f, "Coin", 1, 7, 2},
        {"gold 3.5 rounds to even", 12, P::Type::Gold, P::Operation::Add, 3.5f, "Coin", 1, 7, 4},
        {"small worth counts 1", 12, P::Type::Gold, P::Operation::Add, 0.3f, "Coin", 1, 7, 1},
        {"multiply is not pooled", 12, P::Type::Gold, P::Operation::Multiply, 2.0f, "Coin", 1, 7, 0},
        {"merged gem", 30, P::Type::Xp, P::Operation::Add, 25.0f, "Xp", 1, 3, 25},
        {"basic gem counts once", 3, P::Type::Xp, P::Operation::Add, 1.0f, "Xp", 1, 3, 1},
        {"untagged is not pooled", 12, P::Type::Gold, P::Operation::Add, 5.0f, "Untagged", 1, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the rows would add up, since several share the same ids, and the
        // changed mark of one row would hide a missing one in the next.
        Statistics::ResetClassState();
        PowerUpData effect;
        effect.type = c.type;
        effect.operation = c.op;
        effect.value = c.value;
        Statistics::Collected_collectable(c.id, &effect, c.tag);
        auto& d = Statistics::lifetime.collected_collectabled_by_id;
        // When the picked id is itself the shared id, the gem must not be counted a second time
        // through the pool, so 1 is expected and not 2.
        if (c.id == c.pooled_id) {
            EXPECT_EQ(d[c.id], c.own);
        } else {
            EXPECT_EQ(d[c.id], c.own);
            EXPECT_EQ(d[c.pooled_id], c.pooled);
        }
        // The run counter goes by the picked id and rises by one, whatever the worth.
        EXPECT_EQ(Statistics::run.current_game_collected_collectables_by_id[c.id], 1);
        EXPECT_TRUE(Statistics::lifetime.need_save_stats);
    }
}

TEST_F(StatisticsTest, EveryTenthRefusalIsReportedToAnalytics) {
    // LastEvent is static, so it is emptied first; otherwise an event left by another test could
    // pass for one sent here.
    AnalitycsManager::LastEvent = {};
    // Nine refusals send nothing; the tenth, below, sends the event.
    for (int i = 0; i < 9; ++i) Statistics::WeaponNotChosen(14);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "");
    Statistics::WeaponNotChosen(14);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "weaponNotChosen0");
    ASSERT_EQ(AnalitycsManager::LastEvent.parameters.size(), 1u);
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters[0],
              (AnalitycsManager::Parameter{"weapon_id", 14}));
    // Emptied again, so that the next name can only come from the banished class.
    AnalitycsManager::LastEvent = {};
    for (int i = 0; i < 10; ++i) Statistics::ClassBanished(2);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "classBanished0");
    Statistics::UpdateEverySecond();
    // Sending the event does not restart the counter: all 10 refusals are in the save file.
    EXPECT_EQ(SaveSystem::GetInt("AnalitycsWeaponNotChosenCounters_14"), 10);
}

TEST_F(StatisticsTest, WritesOnlyAfterAChangeAndAsksAnInGameSave) {
    // Nothing has changed yet, so this neither writes a key nor requests a save.
    Statistics::UpdateEverySecond();
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, -1);
    EXPECT_FALSE(SaveSystem::HasKey("TotalEnemyDefeated"));
    Statistics::Victory(2);
    Statistics::UpdateEverySecond();
    // The request waits ten seconds counted in fixed frames, which is 500 at 50 frames per second.
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, 10 * GameLogic::process.FixedFps);
    EXPECT_EQ(SaveSystem::GetInt("VictoriesByLevel_2"), 1);
}

TEST_F(StatisticsTest, RunResetKeepsLifetimeValues) {
    Statistics::record_enemy_defeated(1, 1, 1);
    Statistics::run.damage = 5.0f;
    Statistics::run.weapon_damage[3] = 40;
    Statistics::run.dropped_collectables_by_id.Increase(3);
    // Clears the run values only. The kill above raised both a run and a lifetime counter, so it
    // shows that one is emptied and the other kept.
    Statistics::Clear();
    EXPECT_EQ(Statistics::run.num_enemies_defeated, 0);
    EXPECT_EQ(Statistics::run.damage, 0.0f);
    EXPECT_TRUE(Statistics::run.weapon_damage.empty());
    EXPECT_TRUE(Statistics::run.dropped_collectables_by_id.empty());
    EXPECT_EQ(Statistics::lifetime.total_enemies_defeated, 1);
}

TEST_F(StatisticsTest, ProgressResetEmptiesLifetimeValuesAndPurchases) {
    auto up = std::make_shared<EquipData>();
    up->type = EquipData::TraitType::Persistent;
    up->ID = 1;
    up->locking_challenge.type = T::DefeatXEnemies;
    // A single kill unlocks this upgrade.
    up->locking_challenge.X = 1;
    db->persistencies.push_back(up);
    // Builds the upgrades from the database and registers their challenges, so the entry must
    // already be in db->persistencies.
    ChallengeManager::RegisterAll(nullptr);
    ASSERT_TRUE(GameLogic::profile.game_unlocks.has_value());
    Statistics::record_enemy_defeated(5, 1, 1);
    // Kept to show that the analytics counters outlive the progress reset: id 8 is still listed at
    // the end.
    Statistics::WeaponBanished(8);
    // Stores the completed challenge, so that the reset has something to erase.
    ChallengeManager::UpdateEverySecond();
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges"), "2_1_0");
    EXPECT_FALSE(GameLogic::profile.game_unlocks->front()->is_locked());
    SaveSystem::SetString("PurchasedClasses", ",#Mage#");
    SaveSystem::SetString("PurchasedWeapons", ",#Bow#");
    Statistics::UpdateEverySecond();

    Statistics::ResetAllChallengesAndPurchases();
    // The reset empties the values in memory; this call writes the emptied counters to the save
    // file.
    Statistics::UpdateEverySecond();
    // The defaults -1 and "?" tell a value written as zero or empty from a missing key, which
    // would return the default.
    EXPECT_EQ(SaveSystem::GetInt("TotalEnemyDefeated", -1), 0);
    EXPECT_EQ(SaveSystem::GetString("AllTrackedEnemyDefeated", "?"), "");
    EXPECT_EQ(SaveSystem::GetString("AllTrackedAnalitycsWeaponBanishedCounters"), "8");
    EXPECT_EQ(SaveSystem::GetString("PurchasedClasses", "?"), "");
    // Purchased weapons are kept, while purchased classes are emptied.
    EXPECT_EQ(SaveSystem::GetString("PurchasedWeapons"), ",#Bow#");
    EXPECT_EQ(SaveSystem::GetString("AllCompletedChallenges", "?"), "");
    // The upgrades were built anew and are locked again.
    ASSERT_TRUE(GameLogic::profile.game_unlocks.has_value());
    EXPECT_TRUE(GameLogic::profile.game_unlocks->front()->is_locked());
    // Exactly one challenge means the old registration was replaced, not left beside the new one.
    ASSERT_EQ(ChallengeManager::RegisteredChallenges.size(), 1u);
}

}  // namespace
}  // namespace vexlo
