#include <gtest/gtest.h>

#include "engine/render/Window.h"

namespace vexlo_test {

TEST(WindowTest, FitsTheDisplayKeepingItsShape) {
    struct Case {
        int want_w, want_h, usable_w, usable_h, w, h;
    };
    const Case cases[] = {
        {1280, 720, 1920, 1080, 1280, 720},  // fits: as asked
        {1280, 720, 1024, 600, 1024, 576},   // a small netbook screen: limited by the width
        {1280, 720, 1280, 690, 1226, 690},   // a panel takes some height
        {1280, 720, 0, 0, 1280, 720},        // no display size known
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        eng::Window::fit_size(c.want_w, c.want_h, c.usable_w, c.usable_h, w, h);
        EXPECT_EQ(w, c.w) << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(h, c.h) << c.usable_w << "x" << c.usable_h;
    }
}

}  // namespace vexlo_test
