#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Platform.h"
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

// On an X display with no window manager (the window_fullscreen_bare_x test starts
// one) full screen cannot change the window's size: the window stays as it is, says
// so, and reports the size it really has, which is what the view is laid out for.
// Alone, and with the platform's frames drawn on their own thread meanwhile.
namespace {
void full_screen_cannot_take(eng::Window& window, const std::function<void()>& frame) {
    for (int round = 0; round < 2; ++round) {
        window.toggle_fullscreen();
        for (int i = 0; i < 100 && window.fullscreen(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(window.fullscreen()) << round;
        EXPECT_EQ(window.width(), 1280) << round;
        EXPECT_EQ(window.height(), 720) << round;
    }
}
}  // namespace

TEST(WindowDisplayTest, FullScreenThatCannotTakeKeepsTheRealSize) {
    if (!std::getenv("VEXLO_BARE_X")) GTEST_SKIP() << "needs an X display with no window manager";
    // One video start for both windows: the X server resets when its last client
    // leaves, and a window opened meanwhile would find no display.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    for (const bool platform : {false, true}) {
        std::vector<std::string> warnings;
        const int sink = eng::add_log_sink([&](eng::LogLevel l, const std::string& m) {
            if (l == eng::LogLevel::Warning && m.find("full screen") != std::string::npos) warnings.push_back(m);
        });
        eng::EngineConfig cfg;
        cfg.headless = false;
        eng::Engine engine(cfg);
        if (platform) {
            eng::PlatformOptions options;
            options.window = true;
            const std::string headless = std::getenv("VEXLO_HEADLESS") ? std::getenv("VEXLO_HEADLESS") : "";
            unsetenv("VEXLO_HEADLESS");  // the test runner's default
            auto p = eng::Platform::init(engine, options);
            if (!headless.empty()) setenv("VEXLO_HEADLESS", headless.c_str(), 1);
            ASSERT_NE(p->window(), nullptr);
            full_screen_cannot_take(*p->window(), [&] { engine.step_frame(1.0f / 60.0f); });
        } else {
            eng::Window window(engine, "Vexlo test", 1280, 720);
            full_screen_cannot_take(window, [&] { window.begin_frame(); });
        }
        eng::remove_log_sink(sink);
        ASSERT_EQ(warnings.size(), 2u) << platform;
        EXPECT_NE(warnings[0].find("1280x720"), std::string::npos) << warnings[0];
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace vexlo_test
