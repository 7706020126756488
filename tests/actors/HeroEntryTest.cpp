// The hero as an entry of the hero selection: names, lock, price and purchase, and the
// lines of its stat and trait texts.
#include <gtest/gtest.h>

#include "actors/PlayerLogic.h"
#include "control/ProgressFixture.h"

namespace vexlo {
namespace {

using Type = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;

// The heroes here are registered templates and are not instantiated. ProgressFixture supplies the
// engine, while each test sets the gold, the saved purchases and the level it needs.
class HeroEntryTest : public testing::ProgressFixture {
protected:
    // Registers a hero template and reads the component back from the object the store returns, so
    // a test changes the registered hero itself. The name serves as both template key and short
    // name; a cost of 0 makes a free hero.
    PlayerLogic& hero(const std::string& name, int cost) {
        auto go = std::make_unique<eng::GameObject>(name);
        auto* p = go->add_component<PlayerLogic>();
        p->locking_gold_cost = cost;
        p->gameplayName = name + " the Bold";
        p->gameplayNameAbbrev = name;
        return *engine->templates().add(name, std::move(go)).get_component<PlayerLogic>();
    }
    // Sets only the type, the operator and X; the other fields keep their defaults.
    static CharacterUpgradeData fx(Type t, Op o, float x) {
        CharacterUpgradeData e;
        e.type = t;
        e.operation = o;
        e.X = x;
        return e;
    }
};

TEST_F(HeroEntryTest, NamesLockAndOwnership) {
    PlayerLogic& free = hero("Brannoc", 0);
    // The saved list names another hero only, so the free hero below counts as purchased because
    // of its cost of 0 and not because of an entry.
    SaveSystem::SetString("PurchasedHeroes", ",#Iselde#");
    EXPECT_TRUE(free.is_purchased());
    EXPECT_FALSE(free.is_purchasable());
    EXPECT_FALSE(free.is_locked());
    EXPECT_EQ(free.ElementName(), "Brannoc the Bold");
    EXPECT_EQ(free.ElementNameShort(), "Brannoc");
    EXPECT_EQ(free.GetUnlockMessage(), "You have unlocked a new character: Brannoc the Bold");
    // A locale key that the tables lack falls back to the plain text.
    free.gameplayNameAbbrevLoc = "no_such_key";
    EXPECT_EQ(free.ElementNameShort(), "Brannoc");

    // The cost is 0 here as well, so the lock comes from the challenge alone.
    PlayerLogic& locked = hero("Tovar", 0);
    locked.locking_challenge.type = ChallengeData::Type::ReachLevelXWithHeroIdY;
    locked.locking_challenge.X = 20;
    EXPECT_TRUE(locked.is_locked());
    EXPECT_EQ(locked.GetLockingChallenge(), &locked.locking_challenge);
    // The challenges find the hero template's lockable element.
    EXPECT_EQ(locked.game_object().get_component<IChallengeLockableElement>(), &locked);
}

TEST_F(HeroEntryTest, PurchaseAtTheExactCostLeavesNoGoldAndOneWholeEntry) {
    // One name is the start of the other. The marks around each entry keep them apart: the saved
    // text ,#Rosemary# contains Rose but not #Rose#.
    PlayerLogic& rose = hero("Rose", 300);
    PlayerLogic& rosemary = hero("Rosemary", 100);
    // One gold short of 300: the purchase must fail without touching the gold or the saved list.
    GameLogic::profile.gold = 299;
    EXPECT_FALSE(rose.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 299.0f);
    EXPECT_EQ(SaveSystem::GetString("PurchasedHeroes", ""), "");

    GameLogic::profile.gold = 100;
    EXPECT_TRUE(rosemary.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 0.0f);
    EXPECT_EQ(SaveSystem::GetString("PurchasedHeroes"), ",#Rosemary#");
    // Owning "Rosemary" does not own "Rose".
    EXPECT_FALSE(rose.is_purchased());
    EXPECT_TRUE(rose.is_purchasable());

    GameLogic::profile.gold = 300;
    EXPECT_TRUE(rose.process_purchase());
    EXPECT_FLOAT_EQ(GameLogic::profile.gold, 0.0f);
    EXPECT_TRUE(rose.process_purchase());  // owned: nothing paid, nothing appended
    EXPECT_EQ(SaveSystem::GetString("PurchasedHeroes"), ",#Rosemary#,#Rose#");
    EXPECT_TRUE(rose.is_purchased());
}

// Without design terms a line is labelled with the feature type's own name.
TEST_F(HeroEntryTest, EffectGroupAndTraitLines) {
    PlayerLogic& p = hero("Brannoc", 0);
    // The group is held by value because getSummaryStringWithIcon takes pointers, and the effects
    // they point to have to outlive the call.
    struct GroupCase {
        const char* what;
        std::vector<CharacterUpgradeData> group;
        int level;
        const char* line;
    };
    // Multipliers are summed by their excess over 1, so 1.1 and 1.1 give 10 + 10 = 20% and not the
    // compounded 21%. Only complete steps of 5 levels count: level 7 has one, 1 x 2 = 2, and level
    // 10 has two, 2 x 2 = 4. Added and multiplied parts stand side by side in one line, while a
    // set-to leaves the value empty.
    for (const GroupCase& c : std::vector<GroupCase>{
             {"two luck multipliers", {fx(Type::Luck, Op::MultiplyX, 1.1f), fx(Type::Luck, Op::MultiplyX, 1.1f)}, 1, "Luck: +20%"},
             {"per 5 levels at 7", {fx(Type::Armor, Op::AddXPer5Levels, 2)}, 7, "Armor: +2"},
             {"per 5 levels at 10", {fx(Type::Armor, Op::AddXPer5Levels, 2)}, 10, "Armor: +4"},
             {"hit points in tenths", {fx(Type::HpMax, Op::AddX, 100)}, 1, "HpMax: +10"},
             {"both sums", {fx(Type::Armor, Op::AddX, 12), fx(Type::Armor, Op::MultiplyX, 1.15f)}, 1, "Armor: +12+15%"},
             {"set-to is not summed", {fx(Type::Armor, Op::SetToX, 5)}, 1, "Armor: "},
         }) {
        // Effects that grow with the level read it from the hero, so it has to be set before the
        // text is made.
        p.level = c.level;
        std::vector<const CharacterUpgradeData*> group;
        for (const auto& e : c.group) group.push_back(&e);
        EXPECT_EQ(p.getSummaryStringWithIcon(group), c.line) << c.what;
    }

    struct TraitCase {
        CharacterUpgradeData trait;
        const char* line;
    };
    // A trait line states the rule and not the amount reached, so the call is static and needs no
    // hero level. HpRegen is shown in tenths like HpMax: 5 becomes 0.5.
    for (const TraitCase& c : std::vector<TraitCase>{
             {fx(Type::MovementSpeed, Op::AddXPercentPer10Levels, 5), "MovementSpeed: +5% every 10 levels"},
             {fx(Type::Armor, Op::AddXPerLevel, 1), "Armor: +1 every level"},
             {fx(Type::HpRegen, Op::AddX, 5), "HpRegen: +.5"},  // "#.##" drops the leading zero,
             {fx(Type::Luck, Op::MultiplyX, 1.25f), "Luck: +25%"},
         })
        EXPECT_EQ(PlayerLogic::getSummaryTraitStringWithIcon(c.trait), c.line);

    // Each trait ends its own line, so the whole text closes with a line break too.
    p.hero_traits = {fx(Type::Luck, Op::MultiplyX, 1.25f), fx(Type::Armor, Op::AddX, 2)};
    EXPECT_EQ(p.GetTraitsTextTitle(), "Luck: +25%\nArmor: +2\n");
}

TEST_F(HeroEntryTest, WeaponEndingStatsListTheRunsWeapons) {
    // The plain weapon times are measured against this clock: weapon 3, acquired at 40, has 60 s
    // and 1200 / 60 = 20 damage per second. Weapon 4 has 0 s and is left out of the text.
    GameLogic::run.secondi_passati = 100;
    Statistics::run.weapon_acquired_times = {{3, 40}, {4, 100}};  // the second one has no time yet
    Statistics::run.weapon_damage = {{3, 1200}, {4, 5}};
    // These entries are timed from acquisition to upgrade and not to the clock: 70 - 40 = 30 s and
    // 300 / 30 = 10. The second has 0 s but, unlike weapon 4, is still listed, with a rate of 0 in
    // place of a division by zero.
    Statistics::run.weapon_acquired_times_advanced = {{1003, 40}, {2003, 70}};
    Statistics::run.weapon_upgraded_advanced = {{1003, 70}, {2003, 70}};  // upgraded in its own second
    Statistics::run.weapon_damage_advanced = {{1003, 300}, {2003, 900}};
    EXPECT_EQ(PlayerLogic::GetWeaponEndingStats(),
              "[1003] TIME USED: 30 s, TOT DMG: 300  DPS [10.00]\n"
              "[2003] TIME USED: 0 s, TOT DMG: 900  DPS [0.00]\n"
              "[3] TIME USED: 60 s, TOT DMG: 1200  DPS [20.00]\n");
}

}  // namespace
}  // namespace vexlo
