// SdlInput's gamepads wait for start_gamepads(): a pad plugged in before is found by
// the start (SDL may have told of it already, to nobody), one plugged in after arrives
// with SDL's device events; either is one device, whose buttons reach the input
// system, and unplugging takes it away. Through SDL's own event path: a virtual pad,
// a window on SDL's dummy video driver polling the events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/input/SdlVirtualInput.h"
#include "engine/render/Window.h"

namespace vexlo_test {
namespace {

// The engine, a window polling SDL's events, the input system and SdlInput; one pad.
struct Rig {
    Rig() {
        engine = std::make_unique<eng::Engine>();
        window = std::make_unique<eng::Window>(*engine, "gamepads", 320, 200);
        input = std::make_unique<eng::InputSystem>(engine.get());
        sdl = std::make_unique<eng::SdlInput>(*input);
    }
    ~Rig() {
        pad.reset();
        sdl.reset();
        input.reset();
        window.reset();
        engine.reset();
    }
    void plug() { pad = std::make_unique<eng::SdlVirtualGamepad>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step_frame(1.0f / 60.0f);
    }
    int gamepads() const {
        int n = 0;
        for (const auto& d : input->devices())
            if (d->layout() == "Gamepad") ++n;
        return n;
    }
    bool south_down() const {
        const eng::InputDevice* d = input->find_device("Gamepad");
        return d && d->read_float(d->find_control("buttonSouth")) > 0.5f;
    }
    void south(bool down) { pad->set_button(eng::SdlVirtualGamepad::Button::South, down); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::InputSystem> input;
    std::unique_ptr<eng::SdlInput> sdl;
    std::unique_ptr<eng::SdlVirtualGamepad> pad;
};

// SDL's dummy video driver while a test runs.
struct DummyVideo {
    DummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~DummyVideo() { unsetenv("SDL_VIDEODRIVER"); }
};

TEST(SdlInputGamepadTest, APadIsOneDeviceFromTheStartWhetherPluggedInBeforeOrAfter) {
    const DummyVideo video;
    try {
        const eng::SdlVirtualGamepad probe;
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    struct Case {
        const char* what;
        bool plugged_before_start;
        int frames_before_start;  // SDL's events of the pad polled (and dropped) before the start
    };
    const Case cases[] = {
        {"plugged in before the start", true, 5},
        {"plugged in before the start, its events still queued", true, 0},
        {"plugged in after the start", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Rig> rig;
        try {
            rig = std::make_unique<Rig>();
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no SDL video: " << e.what();
        }
        if (c.plugged_before_start) {
            rig->plug();
            rig->south(true);
            rig->frames(c.frames_before_start);
            EXPECT_EQ(rig->gamepads(), 0) << "no gamepad before the start";
            EXPECT_FALSE(rig->sdl->gamepads_started());
            rig->sdl->start_gamepads();
            EXPECT_EQ(rig->gamepads(), 1) << "found by the start itself";
        } else {
            rig->sdl->start_gamepads();
            EXPECT_EQ(rig->gamepads(), 0);
            rig->plug();
            rig->frames(2);
            rig->south(true);
        }
        EXPECT_TRUE(rig->sdl->gamepads_started());
        rig->frames(3);
        EXPECT_EQ(rig->gamepads(), 1) << "SDL's device-added events add it no second time";
        rig->south(false);
        rig->frames(2);
        EXPECT_FALSE(rig->south_down());
        rig->south(true);
        rig->frames(2);
        EXPECT_TRUE(rig->south_down());
        rig->sdl->start_gamepads();  // a second start changes nothing
        rig->frames(2);
        EXPECT_EQ(rig->gamepads(), 1);
        EXPECT_TRUE(rig->south_down());
        rig->pad.reset();  // unplugged
        rig->frames(3);
        EXPECT_EQ(rig->gamepads(), 0);
    }
}

}  // namespace
}  // namespace vexlo_test
