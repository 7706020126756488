/*
 * Checks a list that drops its oldest entries when Add goes past the size given at construction.
 */
#include <gtest/gtest.h>

#include "foundations/FixedList.h"

using namespace vexlo;

TEST(FixedList, KeepsTheNewestEntries) {
    FixedList<int> f(5);
    for (int i = 1; i <= 7; ++i) f.Add(i);
    EXPECT_EQ(std::vector<int>(f.begin(), f.end()), (std::vector<int>{3, 4, 5, 6, 7}));
    f.push_back(8);  // only Add enforces the size
    EXPECT_EQ(f.size(), 6u);
    FixedList<int> none(0);
    none.Add(1);
    EXPECT_TRUE(none.empty());
}
