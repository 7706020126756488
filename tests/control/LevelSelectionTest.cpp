/*
 * Checks when a level counts as owned, buyable or locked, and what buying it does to the profile's
 * gold and the saved PurchasedLevels string. Each test registers a level template through entry,
 * sets the gold, list or challenge it depends on, then questions the level directly without
 * loading a scene.
 */
#include <gtest/gtest.h>

#include "control/LevelSettings.h"
#include "control/ProgressFixture.h"

namespace vexlo {
namespace {

class LevelSelectionTest : public testing::ProgressFixture {
protected:
    // A level template entry, as the level selection lists them.
    LevelSettings& entry(const std::string& name, int cost) {
        // The template registry takes ownership, so the result refers to the stored template's own
        // component.
        auto go = std::make_unique<eng::GameObject>(name);
        auto* l = go->add_component<LevelSettings>();
        l->locking_gold_cost = cost;
        l->LevelGameplayName = "Mossy Meadow";
        return *engine->templates().add(name, std::move(go)).get_component<LevelSettings>();
    }
};

TEST_F(LevelSelectionTest, FreeLevelsAreOwnedWhateverTheListHolds) {
    LevelSettings& free = entry("Level1", 0);
    SaveSystem::SetString("PurchasedLevels", "");
    EXPECT_TRUE(free.is_purchased());
    EXPECT_FALSE(free.is_purchasable());
    EXPECT_FALSE(free.is_locked());  // a challenge of type None locks nothing
    EXPECT_EQ(free.GetUnlockMessage(), "You have unlocked a new level: Mossy Meadow");
}

TEST_F(LevelSelectionTest, PurchaseSpendsGoldAndListsTheLevelOnce) {
    LevelSettings& level = entry("Level2", 100);
    // 50 is short of the price of 100, so the purchase is refused and nothing is spent; 250 later
    // leaves 150.
    GameLogic::profile.gold = 50;
    EXPECT_FALSE(level.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 50.0f);
    EXPECT_TRUE(level.is_purchasable());
    GameLogic::profile.gold = 250;
    EXPECT_TRUE(level.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 150.0f);
    // Each name sits between # marks, so Level2 cannot be found inside #Level20#.
    EXPECT_EQ(SaveSystem::GetString("PurchasedLevels"), ",#Level2#");
    EXPECT_TRUE(level.is_purchased());
    EXPECT_FALSE(level.is_purchasable());
    // Bought again: an owned level costs nothing and the list stays as it was.
    EXPECT_TRUE(level.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 150.0f);
    EXPECT_EQ(SaveSystem::GetString("PurchasedLevels"), ",#Level2#");
}

TEST_F(LevelSelectionTest, ALockingChallengeLocksUntilCompleted) {
    LevelSettings& level = entry("Level3", 0);
    // The price is 0, so only the challenge can lock this level.
    level.locking_challenge.type = ChallengeData::Type::ReachLevelXWithHeroIdY;
    level.locking_challenge.X = 30;
    EXPECT_TRUE(level.is_locked());
    EXPECT_EQ(level.GetLockingChallenge(), &level.locking_challenge);
}

}  // namespace
}  // namespace vexlo
