/*
 * Checks the text, colour, arithmetic and binary forms of Tone, a value of red, green, blue and
 * gray that may be negative. Each test builds its own values, so none depends on another.
 */
#include <gtest/gtest.h>

#include "presentation/Tone.h"

namespace vexlo {
namespace {

TEST(ToneTest, TextShowsSignsBeforeWholeDigitsAndAPlainZero) {
    // Rounding is to the nearest whole number with halves away from zero: 12.5 gives +13 and -7.6
    // gives -8. Only positive values get a plus sign.
    struct Case {
        Tone tone;
        const char* text;
    } cases[] = {
        {Tone(), "R:0 G:0 B:0 W:0"},
        {Tone(-16, -16, -16, 32), "R:-16 G:-16 B:-16 W:+32"},
        {Tone(6.4f, 255, 0), "R:+6 G:+255 B:0 W:0"},
        {Tone(12.5f, -7.6f, 0, 0), "R:+13 G:-8 B:0 W:0"},
    };
    for (auto& c : cases) EXPECT_EQ(c.tone.ToString(), c.text);
}

TEST(ToneTest, ColoursSplitThePositiveAndTheNegativeParts) {
    eng::Color plus, minus;
    // Channels are divided by 255: 51 gives 0.2 in plus, and -102 gives 0.4 in minus without its
    // sign. Gray appears in neither colour, while ToVector4 keeps it.
    Tone(51, -102, 0, 99).toColors(plus, minus);
    EXPECT_EQ(plus, (eng::Color{0.2f, 0, 0, 0}));
    EXPECT_EQ(minus, (eng::Color{0, 0.4f, 0, 0}));
    EXPECT_EQ(Tone(255, 0, -255, 51).ToVector4(), (eng::Color{1, 0, -1, 0.2f}));
}

TEST(ToneTest, LerpIsUnclampedAndCopiesAreIndependent) {
    const Tone a(0, 10, -10, 4), b(100, 20, 10, 8);
    Tone t;
    t.LerpInPlace(a, b, 0.5f);
    EXPECT_EQ(t, Tone(50, 15, 0, 6));
    // A factor of 1.5 goes past b: 0 + 1.5 * 100 = 150 and -10 + 1.5 * 20 = 20.
    t.LerpInPlace(a, b, 1.5f);
    EXPECT_EQ(t, Tone(150, 25, 20, 10));
    Tone c = t;
    c.set(1, 2, 3);
    EXPECT_EQ(c, Tone(1, 2, 3, 10));  // three values: gray kept
    EXPECT_NE(c, t);
    EXPECT_TRUE(Tone().isDefault());
    EXPECT_FALSE(Tone(0, 0, 0, 1).isDefault());
    EXPECT_EQ(a + b, Tone(100, 30, 0, 12));
}

TEST(ToneTest, BinaryFormIsFourLittleEndianFloats) {
    std::vector<uint8_t> bytes;
    Tone(1.0f, -2.5f, 0.0f, 32.0f).binary_write(bytes);
    ASSERT_EQ(bytes.size(), 16u);
    // 1.0f is 0x3f800000, stored with its lowest byte first.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{0, 0, 0x80, 0x3f}));
    Tone back;
    size_t at = 0;
    // A successful read moves `at` forward by the 16 bytes it used, so values can be read one
    // after another.
    EXPECT_TRUE(back.binary_read(bytes, at));
    EXPECT_EQ(at, 16u);
    EXPECT_EQ(back, Tone(1.0f, -2.5f, 0.0f, 32.0f));
    EXPECT_FALSE(back.binary_read(bytes, at));  // nothing left: unchanged
    EXPECT_EQ(back, Tone(1.0f, -2.5f, 0.0f, 32.0f));
}

}  // namespace
}  // namespace vexlo
