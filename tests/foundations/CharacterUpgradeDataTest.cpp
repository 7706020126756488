/*
 * Pins down the arithmetic of upgrade effects: applying one to a value, merging a list of them,
 * resolving which weapons they count for, turning them into display text and reading them from
 * JSON. Operators that depend on the level count whole steps, which is why the tables hold levels
 * just below and on a step. A weapon filter is plain text until process_weapon_filter resolves it
 * against the usable weapons, and the tests ask admits after that call.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "foundations/CharacterUpgradeData.h"

using namespace vexlo;
using FT = CharacterUpgradeData::CharacterFeatureType;
using Op = CharacterUpgradeData::Operator;

namespace {

// Sets the four fields the tests vary and leaves the others at their defaults, so a test that
// needs a name or a display flag sets it on the result.
CharacterUpgradeData fx(FT type, Op op, float x, std::string filter = "all") {
    CharacterUpgradeData d;
    d.type = type;
    d.operation = op;
    d.X = x;
    d.weapon_filter = std::move(filter);
    return d;
}

// Collects log messages for as long as it lives. The sink keeps a pointer to this object, so it
// must stay where it was built, and the destructor removes the sink before lines is destroyed.
// lines is declared ahead of id because members are built in that order and the vector must exist
// once the sink is registered.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() : id(eng::add_log_sink([this](eng::LogLevel, const std::string& m) { lines.push_back(m); })) {}
    ~LogCapture() { eng::remove_log_sink(id); }
};

}  // namespace

struct OperatorCase {
    // A plain int, so that the table can also hold -1 and 11, which lie outside the operators
    // 0..10.
    int op;
    float a, x;
    int level;
    float expected;
};

// Operators 3 to 6 add X percent of the value for every 1, 5, 10 or 20 levels, and 7 to 10 add X
// itself at the same steps. Only full steps count: operator 5 at level 25 has two, so 100 becomes
// 100 + 2 * 10% = 120, and operator 6 at level 19 has none and leaves 100. Operator 2 ignores the
// old value, and a number outside 0..10 returns it unchanged.
TEST(CharacterUpgradeData, OperatorTableAppliedToOneValue) {
    const OperatorCase cases[] = {
        {0, 10, 5, 0, 15},     {1, 10, 1.5f, 0, 15},   {2, 10, 3, 7, 3},
        {3, 100, 10, 3, 130},  {4, 100, 10, 9, 110},   {4, 100, 10, 4, 100},
        {5, 100, 10, 25, 120}, {6, 100, 10, 19, 100},  {6, 100, 10, 40, 120},
        {7, 10, 2, 3, 16},     {8, 10, 2, 10, 14},     {9, 10, 2, 29, 14},
        {10, 10, 2, 45, 14},   {11, 10, 99, 5, 10},    {-1, 10, 99, 5, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("operator " + std::to_string(c.op) + " level " + std::to_string(c.level));
        EXPECT_FLOAT_EQ(CharacterUpgradeData::ApplyOperator(static_cast<Op>(c.op), c.a, c.x, c.level), c.expected);
    }
}

TEST(CharacterUpgradeData, ListOrderMatters) {
    auto run = [](std::vector<CharacterUpgradeData> list, float start) {
        // Each effect works on the result of the one before, so (10 + 5) * 2 = 30 but 10 * 2 + 5 =
        // 25.
        for (const auto& e : list) start = e.Apply(start, 0);
        return start;
    };
    EXPECT_FLOAT_EQ(run({fx(FT::Damage, Op::AddX, 5), fx(FT::Damage, Op::MultiplyX, 2)}, 10), 30);
    EXPECT_FLOAT_EQ(run({fx(FT::Damage, Op::MultiplyX, 2), fx(FT::Damage, Op::AddX, 5)}, 10), 25);
    // SetToX discards what came before it.
    EXPECT_FLOAT_EQ(
        run({fx(FT::Luck, Op::AddX, 5), fx(FT::Luck, Op::SetToX, 3), fx(FT::Luck, Op::MultiplyX, 2)}, 10), 6);
}

// CalcBonus gives percentages as fractions: 10 percent per 10 levels at level 25 is 2 * 0.10 =
// 0.2, and a factor of 1.25 counts as its gain of 0.25. SetToX has no bonus to add up and yields
// the marker 9999 at both levels tried, as does the unknown operator 11.
TEST(CharacterUpgradeData, BonusFiguresAndClasses) {
    struct Case {
        Op op;
        float x;
        int level;
        float bonus;
    };
    const Case cases[] = {
        {Op::AddXPer5Levels, 2, 4, 0},          {Op::AddXPer5Levels, 2, 5, 2},
        {Op::AddXPer5Levels, 2, 9, 2},          {Op::AddXPer5Levels, 2, 10, 4},
        {Op::AddXPercentPer10Levels, 10, 25, 0.2f}, {Op::SetToX, 5, 0, 9999},
        {Op::SetToX, 5, 33, 9999},              {Op::MultiplyX, 1.25f, 3, 0.25f},
        {Op::AddXPercentPerLevel, 5, 3, 0.15f}, {static_cast<Op>(11), 1, 1, 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CharacterUpgradeData::NameOf(c.op) + " level " + std::to_string(c.level));
        EXPECT_FLOAT_EQ(fx(FT::Damage, c.op, c.x).CalcBonus(c.level), c.bonus);
    }
    // The two classes never overlap. Operator 2, which replaces the value, and the unknown 11
    // belong to neither.
    for (int o = 0; o <= 11; ++o) {
        auto e = fx(FT::Damage, static_cast<Op>(o), 1);
        EXPECT_EQ(e.IsAdditionalOperation(), o == 0 || (o >= 7 && o <= 10)) << o;
        EXPECT_EQ(e.IsPercentAdd(), o == 1 || (o >= 3 && o <= 6)) << o;
    }
}

TEST(CharacterUpgradeData, MergingByOperator) {
    auto one = [](std::vector<CharacterUpgradeData> in) {
        auto out = CharacterUpgradeData::CombineSimilarEffects(in);
        // A fatal ASSERT needs a function returning void, so this lambda uses EXPECT and returns 0
        // for an empty result rather than reading out[0].
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? 0.0f : out[0].X;
    };
    EXPECT_FLOAT_EQ(one({fx(FT::Damage, Op::AddX, 5), fx(FT::Damage, Op::AddX, 3)}), 8);
    // Factors merge by adding their gains, 1 + 0.2 + 0.3 = 1.5, and not by multiplying to 1.56.
    EXPECT_FLOAT_EQ(one({fx(FT::Damage, Op::MultiplyX, 1.2f), fx(FT::Damage, Op::MultiplyX, 1.3f)}), 1.5f);
    EXPECT_FLOAT_EQ(one({fx(FT::Luck, Op::SetToX, 50), fx(FT::Luck, Op::SetToX, 80)}), 80);
    EXPECT_FLOAT_EQ(one({fx(FT::Armor, Op::AddXPer5Levels, 1), fx(FT::Armor, Op::AddXPer5Levels, 2)}), 3);
    // Effects on the same stat with different operators stay separate, since the order of adding
    // and multiplying changes the result.
    EXPECT_EQ(CharacterUpgradeData::CombineSimilarEffects(
                  std::vector{fx(FT::Damage, Op::AddX, 5), fx(FT::Damage, Op::MultiplyX, 2)})
                  .size(),
              2u);
    EXPECT_TRUE(CharacterUpgradeData::CombineSimilarEffects(std::vector<CharacterUpgradeData>{}).empty());
}

TEST(CharacterUpgradeData, MergingKeepsWeaponFiltersApart) {
    auto in = std::vector{fx(FT::Damage, Op::AddX, 5, "3"), fx(FT::Damage, Op::AddX, 7, "5"),
                          fx(FT::Damage, Op::AddX, 1, "3"), fx(FT::Damage, Op::AddX, 2, "all"),
                          fx(FT::Damage, Op::AddX, 4, ""), fx(FT::Damage, Op::AddX, 8, " 3, ")};
    auto out = CharacterUpgradeData::CombineSimilarEffects(in);
    // Groups are told apart by the weapons they admit, not by spelling, and come out in the order
    // of their first member. Hence 5 + 1 + 8 = 14 for weapon 3, then 7 for weapon 5, then 2 + 4 =
    // 6 for all weapons.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].weapon_filter, "3");
    EXPECT_FLOAT_EQ(out[0].X, 14);  // "3", "3" and " 3, " admit the same weapon
    EXPECT_EQ(out[1].weapon_filter, "5");
    EXPECT_FLOAT_EQ(out[1].X, 7);
    EXPECT_FLOAT_EQ(out[2].X, 6);  // "all" and "" admit every weapon

    // The bonus for weapon 3 must not reach weapon 5.
    std::set<int32_t> usable{3, 5};
    for (auto& e : out) e.process_weapon_filter(usable);
    EXPECT_TRUE(out[0].admits(3));
    EXPECT_FALSE(out[0].admits(5));
    EXPECT_FALSE(out[1].admits(3));
}

TEST(CharacterUpgradeData, MergedFlagsTypeActivationsAndCopies) {
    auto hidden = fx(FT::Damage, Op::AddX, 1);
    hidden.ShowInSummary = false;
    auto shown = fx(FT::Damage, Op::AddX, 2);
    // One hidden member hides the merged effect, whichever order the two come in.
    for (auto order : {std::vector{hidden, shown}, std::vector{shown, hidden}}) {
        auto out = CharacterUpgradeData::CombineSimilarEffects(order);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FALSE(out[0].ShowInSummary);
        EXPECT_TRUE(out[0].ShowInGameOver);
    }
    EXPECT_FALSE(CharacterUpgradeData::CombineSimilarEffects(std::vector{hidden})[0].ShowInSummary);

    // Activations with the same X are not merged, because adding 7 and 7 would name a different
    // object. They keep their names and follow the merged effects, although they came first in the
    // input. A stat effect loses its name even when it is alone in its group.
    auto act1 = fx(FT::ActivateGameObjectWithIdX, Op::AddX, 7);
    act1.name = "first";
    auto act2 = fx(FT::ActivateGameObjectWithIdX, Op::AddX, 7);
    act2.name = "second";
    auto named = fx(FT::Luck, Op::AddX, 4);
    named.name = "Lucky +4";
    std::vector in{act1, act2, named};
    auto out = CharacterUpgradeData::CombineSimilarEffects(in);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, FT::Luck);
    EXPECT_TRUE(out[0].name.empty());
    EXPECT_EQ(out[1].name, "first");
    EXPECT_EQ(out[2].name, "second");
    // The result holds copies: changing it must leave the input list as it was.
    out[0].X = 100;
    EXPECT_FLOAT_EQ(in[2].X, 4);
}

// The operator matters only once two values have to be combined, so a single unknown one passes
// through and a pair throws.
TEST(CharacterUpgradeData, MergingAnUnknownOperatorTwiceFails) {
    auto bad = fx(FT::Damage, static_cast<Op>(11), 1);
    EXPECT_EQ(CharacterUpgradeData::CombineSimilarEffects(std::vector{bad}).size(), 1u);
    EXPECT_THROW(CharacterUpgradeData::CombineSimilarEffects(std::vector{bad, bad}), std::logic_error);
}

// Tokens are split at spaces and commas and applied from left to right: a number adds a weapon, a
// minus removes one, and "all" in either case adds every usable weapon. So "5 all 1,-8" ends as
// {1, 3, 5}, while in "-3 all" the later "all" brings 3 back. A filter without tokens means all,
// but one whose tokens all fail admits nothing. A bad token is logged and skipped, and the rest
// still count.
TEST(CharacterUpgradeData, WeaponFilterResolution) {
    const std::set<int32_t> usable{1, 3, 5, 8};
    struct Case {
        const char* filter;
        std::set<int32_t> admitted;
        const char* logged;  // part of the error, or nullptr
    };
    const Case cases[] = {
        {"all", usable, nullptr},
        {"", usable, nullptr},
        {"   ", usable, nullptr},
        {",,", usable, nullptr},
        {"3 5", {3, 5}, nullptr},
        {"3,5", {3, 5}, nullptr},
        {"ALL -3", {1, 5, 8}, nullptr},
        {"-3 all", usable, nullptr},
        {"5 all 1,-8", {1, 3, 5}, nullptr},
        {"abc", {}, "Error in upgrade_data Fx, token abc in weapon_filter is not a valid int"},
        {"3 999", {3}, "Error in upgrade_data Fx, 999 is not a valid weapon in the CharacterUpgradeData with name Fx"},
        {"all -999", usable, "999 is not a valid weapon in the CharacterUpgradeData with name Fx"},
        {"1 -x 3", {1}, "token -x in weapon_filter is not a valid int"},
        {"0", {}, "0 is not a valid weapon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("filter '") + c.filter + "'");
        // A fresh capture for each row, so that the count of exactly one message covers this
        // filter alone.
        LogCapture log;
        auto e = fx(FT::Damage, Op::AddX, 1, c.filter);
        e.name = "Fx";
        e.process_weapon_filter(usable);
        ASSERT_TRUE(e.weapon_filter_processed.has_value());
        EXPECT_EQ(std::set<int32_t>(e.weapon_filter_processed->begin(), e.weapon_filter_processed->end()), c.admitted);
        if (c.logged) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
    // Resolved once: a later, different set of weapons changes nothing.
    auto e = fx(FT::Damage, Op::AddX, 1, "all");
    e.process_weapon_filter({1});
    e.process_weapon_filter({1, 2});
    EXPECT_FALSE(e.admits(2));
}

// TraitBonus splits an effect into a flat part a and a fraction b, and ValueText prints whichever
// is not zero. The text shows the gain of one step, with LevelStep telling how many levels a step
// takes: 5 percent per 10 levels gives "+5%" and 10. HpMax is shown at a tenth of its stored
// value, so 100 reads "+10", and SetToX gives no text.
TEST(CharacterUpgradeData, StatTextFigures) {
    struct Case {
        CharacterUpgradeData e;
        std::string text;
        int step;
    };
    const Case cases[] = {
        {fx(FT::HpMax, Op::AddX, 100), "+10", 0},
        {fx(FT::Damage, Op::MultiplyX, 1.15f), "+15%", 0},
        {fx(FT::MovementSpeed, Op::AddXPercentPer10Levels, 5), "+5%", 10},
        {fx(FT::Armor, Op::AddXPer5Levels, -2), "-2", 5},
        {fx(FT::Luck, Op::SetToX, 50), "", 0},
    };
    for (const auto& c : cases) {
        float a = 0, b = 0;
        c.e.TraitBonus(a, b);
        EXPECT_EQ(CharacterUpgradeData::ValueText(a, b), c.text);
        EXPECT_EQ(c.e.LevelStep(), c.step);
    }
    EXPECT_EQ(CharacterUpgradeData::ValueText(12, 0.15f), "+12+15%");
    EXPECT_EQ(CharacterUpgradeData::ValueText(1.254f, 0), "+1.25");
    EXPECT_EQ(CharacterUpgradeData::ValueText(0, -0.05f), "-5%");
}

TEST(CharacterUpgradeData, ReadFromDesignData) {
    auto j = nlohmann::json::parse(R"([
        {"name": "Edge +3", "type": "Damage", "operation": "AddX", "X": 3, "weapon_filter": "1, 3"},
        {"type": "NoSuchStat", "X": 3},
        {"type": 29, "operation": "MultiplyX", "X": 1.1}
    ])");
    LogCapture log;
    auto list = CharacterUpgradeData::ListFromJson(DesignDataReader(j, "features", "f.json"));
    // The record with the unknown type is dropped with a warning that names its index, and reading
    // goes on. A type may also be given as a number; 29 is Luck.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].weapon_filter, "1, 3");
    EXPECT_EQ(list[1].type, FT::Luck);
    EXPECT_FLOAT_EQ(list[1].X, 1.1f);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines[0].find("f.json: features[1].type: unknown value 'NoSuchStat'"), std::string::npos);

    // A value of the wrong kind throws instead of being skipped. This reader was given no file
    // name, so the message starts directly with the field path.
    auto wrong = nlohmann::json::parse(R"([{"X": "three"}])");
    try {
        CharacterUpgradeData::ListFromJson(DesignDataReader(wrong, "features"));
        FAIL() << "no error";
    } catch (const DesignDataReader::FieldError& e) {
        EXPECT_STREQ(e.what(), "features[0].X: expected a number");
    }
}
