// The game's gamepads start once its first frame is on screen, that is when the second
// has been drawn: not before (SDL's controller start would hold the first frame back),
// and not later (a pad plugged in before the start is there from the title's first
// frames).
#include <gtest/gtest.h>

#include <memory>

#include "app/GamepadsAfterFirstFrame.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/input/SdlVirtualInput.h"
#include "engine/render/Platform.h"
#include "engine/render/RenderSystem.h"

TEST(GamepadsAfterFirstFrame, APadPluggedInBeforeIsThereOnceTheSecondFrameIsDrawn) {
    std::unique_ptr<eng::SdlVirtualGamepad> pad;
    try {
        pad = std::make_unique<eng::SdlVirtualGamepad>();
    } catch (const std::exception& e) {
        GTEST_SKIP() << e.what();
    }
    eng::Engine engine;
    auto platform = eng::Platform::init(engine);
    eng::InputSystem input(&engine);
    eng::SdlInput sdl(input);
    vexlo::GamepadsAfterFirstFrame gamepads(engine, platform->renderer(), sdl);
    for (int frame = 1; frame <= 4; ++frame) {
        engine.step_frame(1.0f / 60.0f);
        ASSERT_EQ(platform->renderer().frames_drawn(), static_cast<uint64_t>(frame));
        EXPECT_EQ(sdl.gamepads_started(), frame >= 2) << "after frame " << frame;
        EXPECT_EQ(input.find_device("Gamepad") != nullptr, frame >= 2) << "after frame " << frame;
    }
}
