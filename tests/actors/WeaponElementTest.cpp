// A weapon as a lockable element: its challenge unlocks it, buying never charges twice.
#include <gtest/gtest.h>

#include "actors/WeaponController.h"
#include "control/ProgressFixture.h"

namespace vexlo::testing {
namespace {

using T = ChallengeData::Type;

class WeaponElementTest : public ProgressFixture {};

TEST_F(WeaponElementTest, ChallengeUnlocksTheWeaponAndRegistersIt) {
    WeaponController free_weapon;
    free_weapon.name = "Bolt";
    EXPECT_FALSE(free_weapon.is_locked());  // no challenge: open from the start

    WeaponController w;
    w.name = "Needle";
    w.unique_id = 7;
    w.locking_challenge.type = T::DefeatXEnemies;
    w.locking_challenge.X = 100;
    ChallengeManager::Register(&w);
    EXPECT_TRUE(w.is_locked());
    EXPECT_TRUE(w.is_purchased());
    EXPECT_FALSE(w.is_purchasable());

    Statistics::lifetime.total_enemies_defeated = 99;
    Statistics::record_enemy_defeated(1, 2, 3);
    EXPECT_FALSE(w.is_locked());
    EXPECT_EQ(w.GetUnlockMessage(), "You have unlocked a new weapon: Needle");
}

TEST_F(WeaponElementTest, PurchaseChargesOnceAndMatchesWholeNames) {
    WeaponController w;
    w.name = "Fire";
    w.locking_gold_cost = 30;
    GameLogic::profile.gold = 20;
    EXPECT_FALSE(w.process_purchase());
    EXPECT_EQ(GameLogic::profile.gold, 20.0f);

    SaveSystem::SetString("PurchasedWeapons", ",#Fireball#");
    GameLogic::profile.gold = 100;
    EXPECT_TRUE(w.process_purchase());  // "Fireball" does not own "Fire"
    EXPECT_EQ(GameLogic::profile.gold, 70.0f);
    EXPECT_TRUE(w.process_purchase());  // owned: nothing more to pay
    EXPECT_EQ(GameLogic::profile.gold, 70.0f);
    EXPECT_EQ(SaveSystem::GetString("PurchasedWeapons"), ",#Fireball#,#Fire#");
}

}  // namespace
}  // namespace vexlo::testing
