/*
 * Runs the general helpers on small inputs: membership, counted loops, fallback values, colour
 * parsing, and sorting, slicing, printing and picking from sequences. Each test is independent of
 * the others and mixes ordinary input with the edges, such as an absent or empty sequence, a
 * negative count or a malformed colour. Failures are told apart by exception type, so callers that
 * catch one of them depend on these expectations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundations/ZqExtensions.h"

using namespace vexlo;

TEST(ZqExtensions, ContainsTimesAndOr) {
    const std::vector<int32_t>* absent = nullptr;
    EXPECT_FALSE(ZqExtensions::Contains(absent, 5));
    EXPECT_TRUE(ZqExtensions::Contains(std::vector<int32_t>{3, 5}, 5));
    EXPECT_FALSE(ZqExtensions::Contains(std::vector<int32_t>{}, 0));

    int calls = 0;
    ZqExtensions::Times_Breakable(10, [&](int i) {
        ++calls;
        return i == 2;
    });
    // Returning true ends the loop, and the call that does so still counts: i = 0, 1 and 2 make
    // three calls.
    EXPECT_EQ(calls, 3);
    int sum = 0;
    ZqExtensions::Times(4, [&](int i) { sum += i; });
    ZqExtensions::Times(3, [&] { sum += 100; });
    ZqExtensions::Times(-2, [&] { sum += 1000; });
    // The indexed form adds 0+1+2+3 = 6 and the plain form 3 * 100. The count of -2 runs nothing,
    // or 1000s would show up here.
    EXPECT_EQ(sum, 6 + 300);
    std::vector<int32_t> seq;
    for (int32_t i : ZqExtensions::Times(3)) seq.push_back(i);
    EXPECT_EQ(seq, (std::vector<int32_t>{0, 1, 2}));

    EXPECT_EQ(ZqExtensions::Or(-1, 7), 7);
    // For integers -1 gives way to the fallback, but zero is kept as a real value.
    EXPECT_EQ(ZqExtensions::Or(0, 7), 0);
    EXPECT_EQ(ZqExtensions::Or(std::optional<float>{}, std::optional<float>{2.0f}), 2.0f);
    auto p = std::make_shared<int>(1);
    EXPECT_EQ(ZqExtensions::Or(std::shared_ptr<int>{}, p), p);
}

TEST(ZqExtensions, ParseColour) {
    const eng::Color c = ZqExtensions::Parse(eng::Color{}, "{255,128,0,255}");
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 128.0f / 255.0f);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
    // Blanks around the numbers are accepted, and 51 / 255 gives 0.2.
    EXPECT_EQ(ZqExtensions::Parse(eng::Color{}, "{ 0, 0, 51, 0}").b, 0.2f);
    // The three failures differ in type: too few components, a component that is not a number, and
    // one above 255.
    EXPECT_THROW(ZqExtensions::Parse(eng::Color{}, "{1,2,3}"), std::out_of_range);
    EXPECT_THROW(ZqExtensions::Parse(eng::Color{}, "{1,x,3,4}"), std::invalid_argument);
    EXPECT_THROW(ZqExtensions::Parse(eng::Color{}, "{1,256,3,4}"), std::overflow_error);
}

TEST(ZqExtensions, ArraysAndSequences) {
    std::vector<int32_t> a{3, 1, 3, 2, 3};
    ZqExtensions::SortQuick(a);
    EXPECT_EQ(a, (std::vector<int32_t>{1, 2, 3, 3, 3}));
    std::vector<int32_t> none;
    ZqExtensions::SortQuick(none);
    EXPECT_TRUE(none.empty());
    std::vector<int32_t> big;
    for (int i = 0; i < 20000; ++i) big.push_back(i % 7 == 0 ? -i : i);  // mostly sorted: the worst case
    ZqExtensions::SortQuick(big);
    EXPECT_TRUE(std::is_sorted(big.begin(), big.end()));

    EXPECT_EQ(ZqExtensions::SubArray(std::vector<int>{1, 2, 3, 4}, 1, 2), (std::vector<int>{2, 3}));
    // Starting at 1, two elements would reach index 2, one past the end; the slice is refused, not
    // shortened.
    EXPECT_THROW(ZqExtensions::SubArray(std::vector<int>{1, 2}, 1, 2), std::invalid_argument);

    EXPECT_EQ(ZqExtensions::ArrayToString(std::vector<std::string>{"a", "b", "c"}), "[3]{a,b,c}]");
    const int one = 1;
    // Pointers are printed as the value they point to, and a null one as NULL.
    EXPECT_EQ(ZqExtensions::ArrayToString(std::vector<const int*>{&one, nullptr}), "[2]{1,NULL}]");

    struct E {
        int key;
        char id;
    };
    const std::vector<E> es{{1, 'a'}, {3, 'b'}, {3, 'c'}, {1, 'd'}};
    // On a tie the later element wins: b and c share the key 3 and c is returned, just as d beats
    // a for the minimum below.
    EXPECT_EQ(ZqExtensions::GetMax(es, [](const E& e) { return e.key; }).id, 'c');
    EXPECT_EQ(ZqExtensions::GetMin(es, [](const E& e) { return e.key; }).id, 'd');
    EXPECT_THROW(ZqExtensions::GetMax(std::vector<E>{}, [](const E& e) { return e.key; }), std::invalid_argument);

    GM::init(1);
    EXPECT_THROW(ZqExtensions::sample(std::vector<int>{}), std::out_of_range);
    EXPECT_EQ(ZqExtensions::sample(std::vector<int>{9}), 9);
}
