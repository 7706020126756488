/*
 * Checks a distribution that is read from text or bytes and sampled from a random stream. A range
 * is kept as its centre and half width, and generate() samples from those two numbers. The tests
 * also count draws, because a sample moves the shared stream on by a set amount: none for a fixed
 * value, one for a rectangular distribution, two for a normal one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "foundations/Dist.h"

using namespace vexlo;

TEST(Dist, ParseAndText) {
    // The centre is (1 + 5) / 2 = 3 and the half width (5 - 1) / 2 = 2.
    const Dist r = Dist::Parse("1-5");
    EXPECT_EQ(r.type, DistributionType::rectangular);
    EXPECT_EQ(r.value, 3.0f);
    EXPECT_EQ(r.delta, 2.0f);
    EXPECT_EQ(r.ToString(), "1-5");
    // Ends in reverse order give the same centre, and the half width stays positive.
    const Dist back = Dist::Parse("5-1");
    EXPECT_EQ(back.value, 3.0f);
    EXPECT_EQ(back.delta, 2.0f);

    // With "+-" the two numbers are taken as they stand, without halving.
    const Dist n = Dist::Parse("3+-0.5");
    EXPECT_EQ(n.type, DistributionType::normal);
    EXPECT_EQ(n.value, 3.0f);
    EXPECT_EQ(n.delta, 0.5f);
    EXPECT_EQ(n.ToString(), "3+-0.5");

    const Dist fixed = Dist::Parse("2.5");
    EXPECT_EQ(fixed.delta, 0.0f);
    EXPECT_EQ(fixed.ToString(), "2.5");
    Random rg(0);
    EXPECT_EQ(fixed.generate(rg), 2.5f);
    EXPECT_EQ(rg.draws(), 0u);

    EXPECT_THROW(Dist::Parse("abc"), std::invalid_argument);
    // Standard number parsers such as strtof accept "nan", so it has to be refused explicitly.
    EXPECT_THROW(Dist::Parse("nan"), std::invalid_argument);
    EXPECT_EQ(Dist::Parse(" 1e2 ").value, 100.0f);
    try {
        Dist::Parse("1-2 3-4");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Could not match distribution with string [1-2 3-4]");
    }
    // This text does split in two, but "1..2" is no number, so the message shows both parts.
    try {
        Dist::Parse("1..2-3");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "M1:1..2 M2:3 from \"1..2-3\"");
    }
}

TEST(Dist, DrawsStayInRangeAndCountDraws) {
    Random rg(0);
    const Dist r(10.0f, 2.0f, DistributionType::rectangular);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.generate(rg);
        EXPECT_GE(v, 8.0f);
        EXPECT_LE(v, 12.0f);
    }
    EXPECT_EQ(rg.draws(), 1000u);

    const Dist n(0.0f, 1.0f, DistributionType::normal);
    double sum = 0;
    for (int i = 0; i < 4000; ++i) {
        const float v = n.generate(rg);
        ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(std::fabs(v), 10.0f);
        sum += v;
    }
    // Two draws for each of the 4000 normal samples, on top of the 1000 before.
    EXPECT_EQ(rg.draws(), 1000u + 8000u);
    // For a standard deviation of 1 the mean of 4000 samples strays by about 1 / sqrt(4000) =
    // 0.016, so 0.1 leaves ample room.
    EXPECT_NEAR(sum / 4000.0, 0.0, 0.1);
}

TEST(Dist, EndsAndBinaryForm) {
    Dist d(3.0f, 2.0f, DistributionType::rectangular);  // 1 .. 5
    // Moving one end keeps the other: -1 .. 5, which is centre 2 and half width 3.
    d.set_valueL(-1.0f);
    EXPECT_EQ(d.valueL(), -1.0f);
    EXPECT_EQ(d.valueR(), 5.0f);
    d.set_valueR(-3.0f);  // past the left end: the ends swap
    EXPECT_EQ(d.valueL(), -3.0f);
    EXPECT_EQ(d.valueR(), -1.0f);

    std::stringstream ss;
    const Dist n(1.25f, 0.5f, DistributionType::normal);
    n.binary_write(ss);
    const std::string bytes = ss.str();
    // Four bytes each for type, value and delta, with the lowest byte first.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x00\x00\xa0\x3f", 4));  // 1.25f
    Dist read;
    read.binary_read(ss);
    EXPECT_EQ(read.type, DistributionType::normal);
    EXPECT_EQ(read.value, 1.25f);
    EXPECT_EQ(read.delta, 0.5f);

    // The stream ends inside the type. Its first byte is that of the normal type, so a half-done
    // read would show in untouched.
    std::stringstream short_stream(std::string("\x01\x00", 2));
    Dist untouched;
    EXPECT_THROW(untouched.binary_read(short_stream), std::runtime_error);
    EXPECT_EQ(untouched.type, DistributionType::rectangular);
}
