/*
 * Counts start at 0 for a new key and may go below it; converting the list to JSON yields {}
 * whatever it holds.
 */
#include <gtest/gtest.h>

#include "foundations/CountingList.h"

using namespace vexlo;

TEST(CountingList, CountsUpAndDownAndHasNoStoredForm) {
    CountingList<int> c;
    EXPECT_EQ(c.Increase(7), 1);
    EXPECT_EQ(c.Increase(7), 2);
    EXPECT_EQ(c.Decrease(9), -1);
    EXPECT_EQ(c.at(9), -1);
    EXPECT_EQ(c.Decrease(7), 1);
    EXPECT_EQ(c.Decrease(7), 0);
    ASSERT_TRUE(c.contains(7));  // the entry stays at 0
    EXPECT_EQ(nlohmann::json(c).dump(), "{}");
}
