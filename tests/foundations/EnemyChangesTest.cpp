/*
 * Checks how two sets of enemy changes combine: percents multiply as parts of 100 and are rounded,
 * plus fields add. The defaults 0 and 100 therefore change nothing, and the array form alternates
 * a plus field with its percent.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundations/EnemyChanges.h"

using namespace vexlo;

namespace {
EnemyChanges percents(int hp, int speed = 100, int damage = 100) {
    EnemyChanges c;
    c.hp_percent = hp;
    c.speed_percent = speed;
    c.damage_percent = damage;
    return c;
}
}  // namespace

TEST(EnemyChanges, PercentsMultiplyInFloatAndRoundHalfToEven) {
    struct Case {
        int a, b, expected;
    };
    // 150 with 150 is 1.5 * 1.5 = 2.25, so 225. 15 with 190 gives 29 but 190 with 15 gives 28, so
    // the order of the operands and the float precision are part of the result.
    const Case cases[] = {
        {100, 100, 100}, {150, 150, 225}, {101, 50, 50},  // 50.5 to the even 50
        {50, 25, 12},    {50, 75, 38},    {15, 190, 29},  // the float product is just above 28.5
        {190, 15, 28},                                     // exactly 28.5, to even
        {-50, 5, -2},    {0, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        const EnemyChanges r = percents(c.a, c.a, c.a) + percents(c.b, c.b, c.b);
        EXPECT_EQ(r.hp_percent, c.expected);
        EXPECT_EQ(r.speed_percent, c.expected);
        EXPECT_EQ(r.damage_percent, c.expected);
    }
}

TEST(EnemyChanges, PlusFieldsAddAndOperandsStayUnchanged) {
    EnemyChanges a(std::vector<int32_t>{5, 200, -1, 100, 3, 50});
    EnemyChanges b(std::vector<int32_t>{7, 100, 2, 100, 0, 100});
    const EnemyChanges r = a + b;
    // Plus: 5 + 7 = 12 and -1 + 2 = 1. Percent: 200 with 100 stays 200.
    EXPECT_EQ(r.ToArray(), (std::array<int32_t, 6>{12, 200, 1, 100, 3, 50}));
    EXPECT_EQ(a.ToArray(), (std::array<int32_t, 6>{5, 200, -1, 100, 3, 50}));
    EXPECT_EQ(EnemyChanges() + EnemyChanges(), EnemyChanges());
    EXPECT_THROW(EnemyChanges(std::vector<int32_t>{1, 2, 3, 4, 5}), std::out_of_range);
}

TEST(EnemyChanges, ReadsBothForms) {
    auto obj = EnemyChanges::FromJson(DesignDataReader(nlohmann::json::parse(R"({"hp_percent": 150})"), "c"));
    // Members absent from the object keep their neutral defaults.
    EXPECT_EQ(obj.ToArray(), (std::array<int32_t, 6>{0, 150, 0, 100, 0, 100}));
    auto arr = EnemyChanges::FromJson(DesignDataReader(nlohmann::json::parse("[1,2,3,4,5,6]"), "c"));
    EXPECT_EQ(arr.ToArray(), (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
    // A short array in data is a FieldError, not the out_of_range of the constructor.
    EXPECT_THROW(EnemyChanges::FromJson(DesignDataReader(nlohmann::json::parse("[1,2,3]"), "c")),
                 DesignDataReader::FieldError);
}
