/*
 * Follows gold, upgrade levels and bought classes between Game_Equip, the profile and their saved
 * keys. Cases build trait data in memory with trait(), preset the stored keys or the profile's
 * gold, act through Game_Equip or the profile, and then compare gold, level and stored value. A
 * persistent Game_Equip takes its level from its Persistent_ key when it is constructed, so that
 * key has to be set before the object is made. Profile, run data and save store are static and
 * shared within a test, which is why cases write their starting values first.
 */
#include <gtest/gtest.h>

#include "control/Game_Equip.h"
#include "control/ProgressFixture.h"
#include "control/PurchaseList.h"

namespace vexlo {
namespace {

using testing::ProgressFixture;
using TT = EquipData::TraitType;

// Only the name is filled in, because names() tells effects apart by name alone.
CharacterUpgradeData effect(const std::string& name) {
    CharacterUpgradeData e;
    e.name = name;
    return e;
}

// Effect names show their origin in the results: "first" comes from level1_features, "entry i"
// from the levelup entry at index i. The costs set both the prices and the number of entries, so
// {100, 200, 300} gives three levels to buy and {} gives none.
std::shared_ptr<EquipData> trait(TT type, int id, std::vector<int> costs, int starting_level = 0) {
    auto d = std::make_shared<EquipData>();
    d->type = type;
    d->ID = id;
    d->name = "Trait " + std::to_string(id);
    d->starting_level = starting_level;
    d->level1_features = {effect("first")};
    for (size_t i = 0; i < costs.size(); ++i) {
        EquipData::EquipLevelup l;
        l.gold_cost = costs[i];
        l.features = {effect("entry " + std::to_string(i))};
        d->levelup_configuration.push_back(l);
    }
    return d;
}

// Keeps the order of effects(), so comparing with a list checks the order as well as the content.
std::vector<std::string> names(const Game_Equip& g) {
    std::vector<std::string> out;
    for (auto* e : g.effects()) out.push_back(e->name);
    return out;
}

class GameEquipTest : public ProgressFixture {};

// change_gold caps the sum, stores it as a whole number, asks for a delayed save, marks the gold
// display dirty and raises one event with the old and new value. A change of zero does none of the
// storing, saving or notifying.
TEST_F(GameEquipTest, GoldIsCappedStoredWholeAndSavedInGame) {
    struct Case {
        float start, change, gold;
        int stored;
    };
    // 999990 + 50 would be 1000040 and is held at 999999. The stored value is cut toward zero, not
    // rounded down: 10.7 becomes 10 and -2.5 becomes -2. The third row also shows that change_gold
    // lets gold go below zero.
    const Case cases[] = {
        {999990.0f, 50.0f, 999999.0f, 999999}, {10.0f, 0.7f, 10.7f, 10},   {5.0f, -7.5f, -2.5f, -2},
        {0.0f, 1.5f, 1.5f, 1},                 {3.0f, -3.0f, 0.0f, 0},
    };
    std::vector<std::pair<float, float>> seen;  // gold_changed's (old, new)
    auto token = ProfileState::gold_changed.subscribe([&](float o, float n) { seen.emplace_back(o, n); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start + c.change);
        seen.clear();
        GameLogic::profile.gold = c.start;
        // Counter and dirty flag start at values the checks below reject, so they pass only if
        // this change_gold call set them.
        SaveSystem::_saveRequestedCounter = -1;
        GameLogic::run.ui_gold_dirty = false;
        GameLogic::profile.change_gold(c.change);
        EXPECT_FLOAT_EQ(GameLogic::profile.gold, c.gold);
        // The default 12345 matches no expected value. With a default of 0, a missing key would
        // pass unnoticed in the row that ends at 0.
        EXPECT_EQ(SaveSystem::GetInt("Persistent_PlayerGold", 12345), c.stored);
        // Ten seconds' worth of fixed frames, a longer wait than the 0 that buying a level leaves
        // in the same counter.
        EXPECT_EQ(SaveSystem::_saveRequestedCounter, 10 * GameLogic::process.FixedFps);
        EXPECT_TRUE(GameLogic::run.ui_gold_dirty);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FLOAT_EQ(seen[0].first, c.start);
        EXPECT_FLOAT_EQ(seen[0].second, c.gold);
    }
    seen.clear();
    // The loop above left the key stored, so it is deleted first; only then can HasKey show that a
    // zero change writes nothing.
    SaveSystem::DeleteKey("Persistent_PlayerGold");
    SaveSystem::_saveRequestedCounter = -1;
    GameLogic::profile.change_gold(0.0f);
    EXPECT_FALSE(SaveSystem::HasKey("Persistent_PlayerGold"));
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, -1);
    EXPECT_TRUE(seen.empty()) << "no change, no event";
    // The handler writes into the local list by reference, so it must be removed before that list
    // goes out of scope.
    ProfileState::gold_changed.unsubscribe(token);
}

TEST_F(GameEquipTest, ProfileSpendsUnlocksAndComesBackAfterARelaunch) {
    ProfileState& p = GameLogic::profile;
    p.gold = 30.0f;
    // One coin short is refused with the gold untouched, while the exact amount of 30 is accepted
    // below.
    EXPECT_FALSE(p.spend(31));
    EXPECT_FLOAT_EQ(p.gold, 30.0f);
    EXPECT_FALSE(SaveSystem::HasKey(ProfileState::GoldKey)) << "a failed spend stores nothing";
    EXPECT_TRUE(p.spend(30));
    p.refund(12);
    EXPECT_TRUE(p.unlock("DorvinAchievementUnlocked"));
    EXPECT_FALSE(p.unlock("DorvinAchievementUnlocked")) << "only the first unlock is new";
    p.set_upgrade_level(7, 2);
    relaunch();
    // The gold is read back from its key by this call: 30 - 30 + 12 leaves the 12 that refund
    // stored.
    p.load_gold();
    EXPECT_FLOAT_EQ(p.gold, 12.0f);
    EXPECT_TRUE(p.is_unlocked("DorvinAchievementUnlocked"));
    EXPECT_EQ(p.upgrade_level(7), 2);
    SaveSystem::SetInt(ProfileState::GoldKey, 5000000);
    p.load_gold();
    EXPECT_FLOAT_EQ(p.gold, ProfileState::MaxGold) << "a stored sum past the cap is read capped";
}

// The next level's price is the entry at the index of the current level: level 0 pays entry 0,
// level 1 pays entry 1. Each purchase takes the gold and writes the new level to the upgrade's
// key.
TEST_F(GameEquipTest, PermanentUpgradeLevelsAreBoughtStoredAndReadBack) {
    auto d = trait(TT::Persistent, 7, {100, 200, 300});
    // The ID is padded with zeros to at least three digits, and longer IDs keep all of theirs.
    // Saved levels are found by this exact text, so a change of format would lose them.
    EXPECT_EQ(ProfileState::UpgradeKey(7), "Persistent_007");
    EXPECT_EQ(ProfileState::UpgradeKey(1234), "Persistent_1234");
    Game_Equip up(d);
    // Enough for the first price only: 250 - 100 leaves 150, which is short of the 200 for level
    // 2.
    GameLogic::profile.gold = 250.0f;
    EXPECT_EQ(up.GetPurchaseCost(), 100);
    EXPECT_TRUE(up.process_purchase());
    EXPECT_FALSE(up.process_purchase());  // 150 < 200: nothing changes
    EXPECT_EQ(up.level, 1);
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 150.0f);
    EXPECT_EQ(SaveSystem::GetInt("Persistent_007"), 1);
    EXPECT_EQ(SaveSystem::_saveRequestedCounter, 0);  // the level's own save comes next update
    // Level 1 of a persistent upgrade yields the first levelup entry, not level1_features as a
    // class does.
    EXPECT_EQ(names(up), (std::vector<std::string>{"entry 0"}));

    // Levels 2 and 3 cost 200 + 300, which leaves 500; the refused purchase at the top level must
    // not change that.
    GameLogic::profile.gold = 1000.0f;
    EXPECT_TRUE(up.process_purchase());
    EXPECT_TRUE(up.process_purchase());
    EXPECT_TRUE(up.is_max_level());
    EXPECT_EQ(up.next_level_cost(), -1);
    // At the top level the config stays on the last entry instead of turning null, so only the
    // cost of -1 tells a caller that there is nothing left to buy.
    EXPECT_EQ(up.next_level_config(), &d->levelup_configuration[2]);
    EXPECT_FALSE(up.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 500.0f);
    EXPECT_TRUE(up.is_purchased());
    EXPECT_FALSE(up.is_purchasable());

    // Stored below the starting level: the starting level holds; above: the stored one.
    SaveSystem::SetInt("Persistent_008", 1);
    EXPECT_EQ(Game_Equip(trait(TT::Persistent, 8, {1, 2, 3}, 2)).level, 2);
    SaveSystem::SetInt("Persistent_008", 3);
    EXPECT_EQ(Game_Equip(trait(TT::Persistent, 8, {1, 2, 3}, 2)).level, 3);
}

TEST_F(GameEquipTest, TotalLevelUnlocksCountsHeldUpgradeLevels) {
    EXPECT_EQ(GameLogic::total_level_unlocks(), -1);
    SaveSystem::SetInt("Persistent_041", 2);
    SaveSystem::SetInt("Persistent_042", 3);
    // Upgrade 43 has no stored level and adds nothing, so the total is 2 + 3 + 0 = 5. Before the
    // setup in this test the total reads -1, which keeps "not known" apart from a real 0.
    db->persistencies = {trait(TT::Persistent, 41, {1, 1, 1}), trait(TT::Persistent, 42, {1, 1, 1}),
                         trait(TT::Persistent, 43, {1})};
    ChallengeManager::RegisterAll(nullptr);
    EXPECT_EQ(GameLogic::total_level_unlocks(), 5);
}

TEST_F(GameEquipTest, LockedUpgradeCannotBeBought) {
    auto d = trait(TT::Persistent, 9, {10});
    d->locking_challenge.type = ChallengeData::Type::WinXTimesLevelY;
    d->locking_challenge.X = 1;
    Game_Equip up(d);
    // Ten times the price, so the refused purchase below can only come from the lock.
    GameLogic::profile.gold = 100.0f;
    EXPECT_TRUE(up.is_locked());
    EXPECT_FALSE(up.process_purchase());
    // The upgrade is registered before the event is raised so that the event can reach its
    // challenge. One matching event lifts the lock.
    ChallengeManager::Register(&up);
    ChallengeManager::OnEvent(ChallengeData::Type::WinXTimesLevelY, 1, 0);
    EXPECT_FALSE(up.is_locked());
    EXPECT_TRUE(up.process_purchase());
}

// Respec goes back to the starting level and pays for each level above it; Undo takes back one
// level. Neither goes below the starting level, which was never paid for.
TEST_F(GameEquipTest, RespecAndUndoRefundOnlyPaidLevels) {
    struct Case {
        const char* name;
        int starting_level, stored_level;
        bool respec;
        float refund;
        int level_after;
    };
    // Level n was paid with entry n - 1. From level 3 with a free level 1, a respec gives back 300
    // + 200 = 500. From stored level 5 it gives back 300 + 200 + 100 = 600, because levels 4 and 5
    // have no entry and so no price.
    const Case cases[] = {
        {"respec refunds every bought level", 0, 2, true, 300.0f, 0},
        {"respec keeps the free starting level", 1, 3, true, 500.0f, 1},
        {"respec of only the free level", 1, 1, true, 0.0f, 1},
        {"respec of a level past the design data", 0, 5, true, 600.0f, 0},
        {"undo refunds the top level", 0, 2, false, 200.0f, 1},
        {"undo never goes below the starting level", 1, 1, false, 0.0f, 1},
        {"undo at 0", 0, 0, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveSystem::SetInt("Persistent_020", c.stored_level);
        Game_Equip up(trait(TT::Persistent, 20, {100, 200, 300}, c.starting_level));
        GameLogic::profile.gold = 1000.0f;
        SaveSystem::_saveRequestedCounter = -1;
        if (c.respec)
            up.Respec();
        else
            up.Undo();
        EXPECT_FLOAT_EQ(GameLogic::profile.gold, 1000.0f + c.refund);
        EXPECT_EQ(up.level, c.level_after);
        // The default of -1 keeps a missing key apart from a stored level 0.
        EXPECT_EQ(SaveSystem::GetInt("Persistent_020", -1), c.level_after);
        // Only an undo is held to a save at the next update here; the counter after a respec is
        // left unchecked.
        if (!c.respec) {
            EXPECT_EQ(SaveSystem::_saveRequestedCounter, 0);
        }
    }
    // Respec walks down from the top: level 2's price, then level 1's.
    SaveSystem::SetInt("Persistent_020", 2);
    Game_Equip up(trait(TT::Persistent, 20, {100, 200, 300}));
    GameLogic::profile.gold = 0.0f;
    up.Respec();
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 300.0f);
    // Buying again after a respec costs what the refund gave back.
    EXPECT_TRUE(up.process_purchase());
    EXPECT_TRUE(up.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 0.0f);
}

TEST_F(GameEquipTest, ClassLevelsAndEffects) {
    Game_Equip cls(trait(TT::Class, 3, {0, 0, 0}));
    // A class has one level more than its entries: level 1 comes from level1_features and the
    // three entries supply levels 2 to 4.
    EXPECT_EQ(cls.max_level(), 4);
    EXPECT_EQ(cls.level, 0);
    GameLogic::run.total_seconds_passed_for_play_f = 12.5f;
    cls.levelup();
    EXPECT_FLOAT_EQ(cls.time_acquired, 12.5f);
    EXPECT_EQ(names(cls), (std::vector<std::string>{"first"}));
    GameLogic::run.total_seconds_passed_for_play_f = 40.0f;
    for (int i = 0; i < 3; ++i) cls.levelup();
    // Only the step from level 0 to 1 records the time. The later levels were gained at 40.0 and
    // must leave 12.5 in place.
    EXPECT_FLOAT_EQ(cls.time_acquired, 12.5f);
    EXPECT_TRUE(cls.is_max_level());
    // Effects add up over the levels: level 4 still yields those of levels 1 to 3, oldest first.
    EXPECT_EQ(names(cls), (std::vector<std::string>{"first", "entry 0", "entry 1", "entry 2"}));
    cls.levelup();  // no bound of its own: the effects stop at the last entry
    EXPECT_EQ(names(cls).size(), 4u);
    cls.ResetForNewScene();
    EXPECT_EQ(cls.level, 0);
    // -1 marks a class that is not held, since 0 would be a valid time at the start of a run.
    EXPECT_FLOAT_EQ(cls.time_acquired, -1.0f);
}

// A stored level may exceed the design data. With level 9 and two entries, the effects stop at the
// second entry, a message is logged and no further level is offered.
TEST_F(GameEquipTest, StoredLevelBeyondTheDesignDataYieldsTheEffectsThereAre) {
    SaveSystem::SetInt("Persistent_031", 9);
    Game_Equip up(trait(TT::Persistent, 31, {10, 20}));
    EXPECT_EQ(names(up), (std::vector<std::string>{"entry 0", "entry 1"}));
    EXPECT_TRUE(logged("beyond its 2 level entries"));
    EXPECT_EQ(up.next_level_config(), &up.data->levelup_configuration[1]);
    EXPECT_EQ(up.next_level_cost(), -1);
    Game_Equip empty(trait(TT::Persistent, 32, {}));
    // Without any entry there is no last one to fall back on, so the config is null here and
    // callers have to check for it.
    EXPECT_EQ(empty.next_level_config(), nullptr);
    EXPECT_EQ(empty.next_level_cost(), -1);
    EXPECT_FALSE(empty.process_purchase());
}

// Bought classes are kept as one text in which each name is wrapped in # signs with a comma in
// front, the first one included. A lookup for "Fire" therefore finds no match inside "#Fireball#".
TEST_F(GameEquipTest, ClassPurchasesMatchWholeNamesAndChargeOnce) {
    auto fireball = trait(TT::Class, 1, {});
    fireball->name = "Fireball";
    fireball->locking_gold_cost = 100;
    auto fire = trait(TT::Class, 2, {});
    fire->name = "Fire";
    fire->locking_gold_cost = 50;
    Game_Equip big(fireball), small(fire);
    // Pays for Fireball and leaves 20, too little for Fire at 50, so the refusal below leaves both
    // the gold and the list as they were.
    GameLogic::profile.gold = 120.0f;
    EXPECT_TRUE(big.is_purchasable());
    EXPECT_TRUE(big.process_purchase());
    EXPECT_EQ(SaveSystem::GetString("PurchasedClasses"), ",#Fireball#");
    EXPECT_TRUE(big.is_purchased());
    EXPECT_FALSE(small.is_purchased());  // a part of a bought name is not bought
    EXPECT_FALSE(small.process_purchase());  // 20 < 50
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 20.0f);
    // Owned already: reported owned, nothing charged.
    EXPECT_TRUE(big.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 20.0f);
    EXPECT_EQ(SaveSystem::GetString("PurchasedClasses"), ",#Fireball#");
    GameLogic::profile.gold = 50.0f;
    EXPECT_TRUE(small.process_purchase());
    EXPECT_EQ(SaveSystem::GetString("PurchasedClasses"), ",#Fireball#,#Fire#");
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 0.0f);
    // A free class is owned without a purchase.
    EXPECT_TRUE(Game_Equip(trait(TT::Class, 4, {})).is_purchased());
}

TEST_F(GameEquipTest, PurchaseListMatchesDelimitedEntries) {
    struct Case {
        const char* list;
        const char* name;
        bool owned;
    };
    // "Fire" and "ball" try the start and the end of a longer name, and "Hero" one that goes on
    // after a space. An empty list owns nothing.
    const Case cases[] = {
        {",#Fireball#", "Fireball", true}, {",#Fireball#", "Fire", false}, {",#Fireball#", "ball", false},
        {",#A#,#B#", "B", true},           {"", "A", false},               {",#Hero 2#", "Hero", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.name);
        EXPECT_EQ(PurchaseList::Contains(c.list, c.name), c.owned);
    }
    SaveSystem::SetString("PurchasedLevels", ",#Forest#");
    GameLogic::profile.gold = 10.0f;
    // An owned entry is reported before any gold is taken: the full 10 is still there for the last
    // purchase. The failed attempt at 11 in between changes neither gold nor list.
    EXPECT_EQ(GameLogic::profile.buy("PurchasedLevels", "Forest", 10), PurchaseList::Result::AlreadyOwned);
    EXPECT_EQ(GameLogic::profile.buy("PurchasedLevels", "Desert", 11), PurchaseList::Result::Failed);
    EXPECT_EQ(GameLogic::profile.buy("PurchasedLevels", "Desert", 10), PurchaseList::Result::Bought);
    EXPECT_EQ(SaveSystem::GetString("PurchasedLevels"), ",#Forest#,#Desert#");
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 0.0f);
}

TEST_F(GameEquipTest, ElementTextsAndMissingData) {
    auto d = trait(TT::Class, 5, {});
    d->name = "Ranger";
    Game_Equip cls(d);
    EXPECT_EQ(cls.ElementName(), "Ranger");
    EXPECT_EQ(cls.ToString(), "Ranger");
    // Only the separator and the name are checked, so the wording in front of them may change
    // freely.
    EXPECT_NE(cls.GetUnlockMessage().find(": Ranger"), std::string::npos);
    // Without data the texts fall back to a fixed phrase and the effects are empty, but asking for
    // the locking challenge throws, as there is no challenge to refer to.
    Game_Equip none(nullptr);
    EXPECT_EQ(none.ElementName(), "Null or Data not set");
    EXPECT_EQ(none.ElementDescription(), "Null or Data not set");
    EXPECT_THROW(none.GetLockingChallenge(), std::exception);
    EXPECT_FALSE(none.ComingSoon());
    EXPECT_TRUE(none.effects().empty());
}

}  // namespace
}  // namespace vexlo
