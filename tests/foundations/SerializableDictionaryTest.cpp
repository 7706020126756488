/*
 * Checks that the dictionary goes to JSON as two parallel arrays, keys and values, and that
 * malformed stored forms throw. The first test goes out and back with integer and enumeration
 * keys. The second reads broken text into one dictionary again and again and looks at what each
 * failed read leaves in it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundations/SerializableDictionary.h"

using namespace vexlo;

namespace {
enum class Kind { A = 0, B = 3 };
}

TEST(SerializableDictionary, RoundTripsThroughJson) {
    SerializableDictionary<int, int> d;
    d[5] = 50;
    d[1] = 10;
    const nlohmann::json j = d;
    EXPECT_EQ(j.at("keys").size(), 2u);
    EXPECT_EQ(j.at("values").size(), 2u);
    const auto back = j.get<SerializableDictionary<int, int>>();
    using Map = std::map<int, int>;
    // Comparing through the std::map base looks at the pairs alone, so the keys and values lists
    // take no part.
    EXPECT_EQ(static_cast<const Map&>(back), static_cast<const Map&>(d));

    EXPECT_EQ(nlohmann::json(SerializableDictionary<int, int>{}).dump(), R"({"keys":[],"values":[]})");

    // Enumeration keys are written as numbers.
    SerializableDictionary<Kind, std::vector<float>> e;
    e[Kind::B] = {1.5f};
    const nlohmann::json je = e;
    EXPECT_EQ(je.dump(), R"({"keys":[3],"values":[[1.5]]})");
    EXPECT_EQ(je.get<decltype(e)>().at(Kind::B), std::vector<float>{1.5f});

    d.OnBeforeSerialize();
    // Both lists follow the map's key order, not the order of insertion: 5 went in first, yet 1
    // leads, with its 10 at the same index.
    EXPECT_EQ(d.keys, (std::vector<int>{1, 5}));
    EXPECT_EQ(d.values, (std::vector<int>{10, 50}));
}

TEST(SerializableDictionary, BrokenStoredForms) {
    SerializableDictionary<int, int> d;
    d[1] = 1;
    try {
        nlohmann::json::parse(R"({"keys":[1,2,3],"values":[4,5]})").get_to(d);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "there are 3 keys and 2 values after deserialization. Make sure that both key and value types are "
                     "serializable.");
    }
    // The pair 1:1 stored before the read is gone as well, so a count mismatch leaves the target
    // empty.
    EXPECT_TRUE(d.empty());

    EXPECT_THROW(nlohmann::json::parse(R"({"keys":[1,2,1],"values":[4,5,6]})").get_to(d), std::invalid_argument);
    EXPECT_EQ(d.size(), 2u);  // the pairs before the repeated key stay
    EXPECT_THROW(nlohmann::json::parse("[1,2]").get_to(d), std::invalid_argument);
}
