/*
 * Checks text shortening that counts UTF-8 characters instead of bytes, and small helpers for
 * lists, ranges and counters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundations/Extensions.h"

using namespace vexlo;

TEST(Extensions, LimitLengthCountsCharacters) {
    const std::string fifty(50, 'x');
    EXPECT_EQ(Extensions::LimitLength(fifty, 48), std::string(48, 'x'));
    const std::string dotted = Extensions::LimitLength(fifty, 48, true);
    // The dots come on top of the limit: 48 + 2 = 50.
    EXPECT_EQ(dotted.size(), 50u);
    EXPECT_EQ(dotted.substr(48), "..");
    EXPECT_EQ(Extensions::LimitLength("short", 48, true), "short");
    // Multi-byte characters are never cut in half.
    EXPECT_EQ(Extensions::LimitLength("h\xc3\xa9llo", 2), "h\xc3\xa9");
    // The first character takes three bytes, and the limit of 1 keeps all three.
    EXPECT_EQ(Extensions::LimitLength("\xe4\xbd\xa0\xe5\xa5\xbd!", 1), "\xe4\xbd\xa0");
}

TEST(Extensions, ListHelpers) {
    const std::vector<std::string> v{"a", "b", "a"};
    EXPECT_EQ(Extensions::FindIndex(v, std::string("a")), 0);
    EXPECT_EQ(Extensions::FindIndex(v, std::string("z")), -1);
    EXPECT_EQ(Extensions::FindIndex(v, [](const std::string& s) { return s == "b"; }), 1);
    // The end is excluded, so equal ends give an empty list.
    EXPECT_TRUE(Extensions::EnumerateRange(4, 4).empty());
    EXPECT_EQ(Extensions::EnumerateRange(-1, 2), (std::vector<int32_t>{-1, 0, 1}));
    std::map<int, int> counts;
    // The first call creates the missing key with 5, the second brings it to 3.
    Extensions::Increase(counts, 3, 5);
    Extensions::Increase(counts, 3, -2);
    EXPECT_EQ(counts.at(3), 3);
}
