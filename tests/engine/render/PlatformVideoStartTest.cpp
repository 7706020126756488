// The video system started ahead of the platform (a program's start) is the platform's
// to end: the window takes it over, and once the platform is gone nothing holds it.
// A start that no window follows (headless) starts nothing. On SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Platform.h"

namespace vexlo_test {
namespace {

// The environment a test changes, as it was.
struct Env {
    explicit Env(const char* name) : name(name), had(std::getenv(name) != nullptr), was(had ? std::getenv(name) : "") {}
    ~Env() {
        if (had) setenv(name, was.c_str(), 1);
        else unsetenv(name);
    }
    const char* name;
    bool had;
    std::string was;
};

TEST(PlatformVideoStartTest, AnEarlyStartIsTheWindowsAndEndsWithThePlatform) {
    const Env video("SDL_VIDEODRIVER"), headless("VEXLO_HEADLESS");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct Case {
        const char* what;
        bool engine_headless;
        bool forced_headless;
        bool window;
    };
    const Case cases[] = {
        {"a window", false, false, true},
        {"a headless engine", true, false, false},
        {"headless forced", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        if (c.forced_headless) setenv("VEXLO_HEADLESS", "1", 1);
        else unsetenv("VEXLO_HEADLESS");
        eng::EngineConfig config;
        config.headless = c.engine_headless;
        eng::Engine engine(config);
        eng::Platform::start_video(engine);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, c.window) << "started only for a window";
        {
            std::unique_ptr<eng::Platform> platform;
            try {
                platform = eng::Platform::init(engine);
            } catch (const std::exception& e) {
                GTEST_SKIP() << "no SDL video: " << e.what();
            }
            EXPECT_EQ(platform->window() != nullptr, c.window);
            engine.step_frame(1.0f / 60.0f);
            EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, c.window);
        }
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "nothing holds the video system after the platform";
    }
}

}  // namespace
}  // namespace vexlo_test
