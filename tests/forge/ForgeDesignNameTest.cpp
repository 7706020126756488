// The names of duplicated designs and the plain form every design name takes.
#include <gtest/gtest.h>

#include "forge/ForgeDesignName.h"

namespace vexlo {
namespace {

TEST(ForgeDesignName, CopiesTakeTheFirstFreeNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> taken;
        const char* copy;
    };
    const Case cases[] = {
        {"Laser", {"Laser"}, "Laser(1)"},
        {"Laser", {"Laser", "Laser(1)"}, "Laser(2)"},
        {"Laser(1)", {"Laser", "Laser(1)", "Laser(2)"}, "Laser(3)"},
        {"A(1)x(1)", {"A(1)x(1)"}, "Ax(1)"},
        {"A(1)x(1)", {"A(1)x(1)", "Ax(1)"}, "Ax(2)"},
        {"Blaster(2)!", {"Blaster(2)!"}, "Blaster(2)"},
        // The largest 32-bit number counts on instead of wrapping.
        {"Max(2147483647)", {"Max(2147483647)"}, "Max(2147483648)"},
        // A number too long to count is kept as text.
        {"Big(1234567890123456789012)", {}, "Big(1234567890123456789012)(1)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ForgeDesignName::assignUniqueName(c.name, c.taken), c.copy) << c.name;
}

TEST(ForgeDesignName, NamesArePlainTextOfBoundedLength) {
    EXPECT_EQ(ForgeDesignName::Plain("<color=red>Back</color>"), "color=redBack/color");
    EXPECT_EQ(ForgeDesignName::Plain("Tab\tand\nline"), "Tabandline");
    EXPECT_EQ(ForgeDesignName::Plain(std::string(40, 'x')), std::string(32, 'x'));
    // Cut by characters, never inside one.
    const std::string wide = "火花飞镖火花飞镖火花飞镖火花飞镖火花飞镖火花飞镖火花飞镖火花飞镖火花";
    const std::string cut = ForgeDesignName::Plain(wide);
    EXPECT_EQ(cut, wide.substr(0, 32 * 3));
}

}  // namespace
}  // namespace vexlo
