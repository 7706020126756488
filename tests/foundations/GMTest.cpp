/*
 * Checks global helpers: a random stream seeded by init(), integer ranges, and text and conversion
 * functions. The stream is compared with a second one of the same seed, so both must be drawn from
 * in the same order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundations/Extensions.h"
#include "foundations/GM.h"

using namespace vexlo;

TEST(GM, GeneralStream) {
    GM::init(42);
    Random ref(42);
    EXPECT_EQ(GM::rand(100, "tag"), ref.Next(100));
    EXPECT_EQ(GM::randDouble(), ref.NextDouble());
    EXPECT_EQ(GM::rand(3, 9), ref.Next(3, 9));
    const float u = static_cast<float>(ref.NextDouble());
    // The range 1 to 3 is scaled as (3 - 1) * u + 1, with u already cut to float.
    EXPECT_EQ(GM::rand(1.0f, 3.0f), 2.0f * u + 1.0f);
    const int32_t seed = GM::clock_seed();
    EXPECT_GE(seed, 0);
    EXPECT_LT(seed, 2147483647);

    // The general shuffle takes c - 1 draws.
    std::vector<int> v{1, 2, 3, 4};
    const uint64_t before = GM::rangen().draws();
    Extensions::Shuffle(v);
    EXPECT_EQ(GM::rangen().draws(), before + 3);
}

TEST(GM, RangesAndTexts) {
    EXPECT_TRUE(GM::From_To(3, 3).empty());
    // From_To leaves out the end, while FromTo below includes it.
    EXPECT_EQ(GM::From_To(1, 4), (std::vector<int32_t>{1, 2, 3}));
    try {
        GM::From_To(3, 2);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "End must be bigger than start in fromto :-D");
    }
    std::vector<int32_t> seq;
    for (int32_t i : GM::FromTo(2, 4)) seq.push_back(i);
    EXPECT_EQ(seq, (std::vector<int32_t>{2, 3, 4}));
    auto bad = GM::FromTo(4, 2);  // creating the sequence is fine; walking it is not
    EXPECT_THROW(bad.begin(), std::invalid_argument);

    EXPECT_EQ(GM::split("a,,b,", ","), (std::vector<std::string>{"a", "b"}));
    std::string text = "hp 12 and 7";
    EXPECT_EQ(GM::slice_ip(text, R"((\d+))"), "12");
    // The match is cut out in place and the spaces on both sides stay.
    EXPECT_EQ(text, "hp  and 7");
    GM::gsub_ip(text, R"(\d+)", std::function<std::string(int)>([](int n) { return std::to_string(n * 2); }));
    // The matched text reaches the function as a number: 7 becomes 14.
    EXPECT_EQ(text, "hp  and 14");
    EXPECT_EQ(GM::slice("abc", "x*"), std::nullopt);  // empty first match
    EXPECT_EQ(GM::sprintf("{0}/{1}", {3, 5}), "3/5");
    EXPECT_TRUE(GM::to_bool(std::any(2)));
    EXPECT_FALSE(GM::to_bool(std::any(0.0f)));
    // Truncates toward zero; rounding down would give -3.
    EXPECT_EQ(GM::to_int(std::any(-2.7f)), -2);
    EXPECT_EQ(GM::to_int(std::any(std::string("x"))), 0);
}
