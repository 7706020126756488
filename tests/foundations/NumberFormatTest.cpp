/*
 * Checks how numbers, time spans and dates become text: custom digit patterns, one-letter standard
 * formats, the default form without a format, and composite texts with numbered items. The first
 * two groups run as tables through check; the composite tests then join such formats with
 * literals, widths and argument numbers.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundations/NumberFormat.h"

using namespace vexlo;

namespace {

// The C++ type of the value matters: 0.25f, 1234.5678 and 5 reach FormatArg as float, double and
// int, and a float is read at 7 significant digits before rounding.
struct Case {
    FormatArg value;
    const char* format;
    const char* expected;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::FormatArgument(c.value, c.format), c.expected)
            << "format \"" << c.format << "\" expected " << c.expected;
}

}  // namespace

// The section also depends on the rounded value: 0.001 is positive but rounds to zero under #.##,
// so the third section prints 0. Zeros set a least width without cutting (1000 under 000 stays
// 1000), and a trailing comma divides by 1000, so 1234567 becomes 1234.567 and prints 1,235.
TEST(NumberFormat, CustomFormats) {
    check({
        // Midpoints go away from zero on the float's 7 significant digits.
        {0.25f, "0.#", "0.3"},
        {-0.25f, "0.#", "-0.3"},
        {0.35f, "0.#", "0.4"},
        {0.05f, "0.0", "0.1"},
        {12.0f, "0.#", "12"},
        {1.234f, "0.##", "1.23"},
        {1.5f, "0.0", "1.5"},
        {3.14159f, "00.00", "03.14"},
        {2.5f, "0.", "3"},
        {0.5f, "0.", "1"},
        {0.4f, "0.", "0"},
        {123456789.0f, "0.#", "123456800"},
        // Negative zero and negatives that round to zero have no sign.
        {-0.0f, "0.#", "0"},
        {-0.01f, "0.#", "0"},
        {-0.0, "0.00", "0.00"},
        // Sections: positive, negative (no sign added), zero.
        {12.0f, "+#.##;-#.##;0", "+12"},
        {-3.456f, "+#.##;-#.##;0", "-3.46"},
        {0.0f, "+#.##;-#.##;0", "0"},
        {0.001f, "+#.##;-#.##;0", "0"},
        {-0.001f, "+#.##;-#.##;0", "0"},
        {0.15f, "+#.#%;-#.#%;+0%", "+15%"},
        {0.155f, "+#.#%;-#.#%;+0%", "+15.5%"},
        {-0.5f, "+#.#%;-#.#%;+0%", "-50%"},
        {0.0f, "+#.#%;-#.#%;+0%", "+0%"},
        {5, "+#;-#;0", "+5"},
        {-5, "+#;-#;0", "-5"},
        {0, "+#;-#;0", "0"},
        {0, "#", ""},
        // Integer padding and literals.
        {5, "000", "005"},
        {12, "000", "012"},
        {1000, "000", "1000"},
        {-7, "000", "-007"},
        {1234567, "#,##0", "1,234,567"},
        {1234567, "#,##0,", "1,235"},
        {7, "'x'0\\#", "x7#"},
    });
}

TEST(NumberFormat, StandardFormats) {
    check({
        {5, "D2", "05"},
        {-5, "D2", "-05"},
        {123, "D2", "123"},
        {1234567, "N0", "1,234,567"},
        {1234.5f, "N0", "1,235"},
        {-0.4f, "N0", "0"},
        {1234.5678, "N2", "1,234.57"},
        {2.5f, "F0", "3"},
        {1.005f, "F2", "1.01"},
        {-1.25f, "F1", "-1.3"},
        {0.125f, "P1", "12.5 %"},
        {0.5f, "G", "0.5"},
    });
    EXPECT_THROW(NumberFormat::Format(1.5f, "D2"), std::invalid_argument);
    EXPECT_THROW(NumberFormat::Format(1.5f, "Q"), std::invalid_argument);
}

TEST(NumberFormat, DefaultTextForms) {
    struct F {
        float v;
        const char* text;
    };
    // A float switches to an exponent when it needs more than 7 digits before the point, or when
    // it falls below 0.0001: 1234567 stays plain, 1e7 does not.
    for (const F& c : std::vector<F>{{0.1f, "0.1"},
                                     {2.5f, "2.5"},
                                     {-0.0f, "0"},
                                     {1234567.0f, "1234567"},
                                     {1e7f, "1E+07"},
                                     {16777217.0f, "1.677722E+07"},
                                     {0.0001f, "0.0001"},
                                     {1e-5f, "1E-05"},
                                     {1.0f / 3.0f, "0.3333333"}})
        EXPECT_EQ(NumberFormat::ToString(c.v), c.text) << c.text;
    EXPECT_EQ(NumberFormat::ToString(0.1 + 0.2), "0.3");
    EXPECT_EQ(NumberFormat::ToString(-42), "-42");
}

TEST(NumberFormat, CompositeTexts) {
    EXPECT_EQ(NumberFormat::Composite("{0}:{1:00}", {3, 7}), "3:07");
    // Doubled braces are literal ones, so {{{1}}} is a brace, item 1 and a brace. The text put in
    // is not parsed again.
    EXPECT_EQ(NumberFormat::Composite("[{0}]{{{1}}}]", {3, "a,b,c"}), "[3]{a,b,c}]");
    EXPECT_EQ(NumberFormat::Composite("xButton({0:000})", {0}), "xButton(000)");
    EXPECT_EQ(NumberFormat::Composite("xButton({0:000})", {1000}), "xButton(1000)");
    EXPECT_EQ(NumberFormat::Composite("{0}: {1:0.#} {2}", {"Damage", 2.25f, "hp"}), "Damage: 2.3 hp");
    // A positive width pads on the left and a negative one on the right.
    EXPECT_EQ(NumberFormat::Composite("|{0,4}|{1,-3}|", {12, "a"}), "|  12|a  |");
    EXPECT_EQ(NumberFormat::Composite("{0}", {true}), "True");
    EXPECT_THROW(NumberFormat::Composite("{1}", {1}), std::invalid_argument);
    EXPECT_THROW(NumberFormat::Composite("{0", {1}), std::invalid_argument);
    EXPECT_THROW(NumberFormat::Composite("a}b", {}), std::invalid_argument);
}

TEST(NumberFormat, TimeSpansAndDates) {
    const TimeSpanValue t = TimeSpanValue::FromSeconds(125);
    EXPECT_EQ(NumberFormat::Composite("{0:mm\\:ss}", {t}), "02:05");
    EXPECT_EQ(TimeFormat::Format(t, ""), "00:02:05");
    EXPECT_EQ(TimeFormat::Format(TimeSpanValue::FromSeconds(3725.5), "h\\:mm\\:ss\\.ff"), "1:02:05.50");
    const DateTimeValue d{2026, 12, 26, 4, 5, 6, 0};
    // Only the first colon in an item ends the number; the later ones belong to the format. MM is
    // the month and mm the minutes.
    EXPECT_EQ(NumberFormat::Composite("{0:yyyy-MM-dd HH:mm:ss} [Network]: {1}", {d, "hi"}),
              "2026-12-26 04:05:06 [Network]: hi");
    // The space after the colon is part of the format, so it appears in the output.
    EXPECT_EQ(NumberFormat::Composite("{0: mm:ss}> {1}", {d, "x"}), " 05:06> x");
}
