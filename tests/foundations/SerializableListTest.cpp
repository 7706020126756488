/*
 * Checks that a list is written as an object with one values array and read back in stored order,
 * without sorting, and that an object lacking that array reads as an empty list.
 */
#include <gtest/gtest.h>

#include "foundations/SerializableList.h"

using namespace vexlo;

TEST(SerializableList, RoundTripsInStoredOrder) {
    SerializableList<std::string> l;
    l.push_back("b");
    l.push_back("a");
    const nlohmann::json j = l;
    EXPECT_EQ(j.dump(), R"({"values":["b","a"]})");
    const auto back = nlohmann::json::parse(R"({"values":["z","y","x"]})").get<SerializableList<std::string>>();
    EXPECT_EQ(std::vector<std::string>(back.begin(), back.end()), (std::vector<std::string>{"z", "y", "x"}));
    EXPECT_EQ(back.values.size(), 3u);
    EXPECT_TRUE(nlohmann::json::parse("{}").get<SerializableList<int>>().empty());
}
