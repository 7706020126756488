#pragma once
// A fixture of the title's tests with a real window on SDL's dummy video driver and
// the title's input fed by SdlInput, so that events pushed through SDL reach the game
// as a player's do. Skips when SDL has no video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"

namespace vexlo::testing {

template <class Base>
class SdlWindowFixture : public Base {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Base::SetUp();
        this->input.reset();
        try {
            window = std::make_unique<eng::Window>(*this->engine, "menu input", 1280, 720);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no SDL video: " << e.what();
        }
        eng::ui::Canvas::set_fallback_screen_size({1280, 720});
        this->input = std::make_unique<eng::InputSystem>(this->engine.get());
        sdl = std::make_unique<eng::SdlInput>(*this->input);
    }
    void TearDown() override {
        sdl.reset();
        this->input.reset();
        window.reset();
        Base::TearDown();
        unsetenv("SDL_VIDEODRIVER");
    }

    std::unique_ptr<eng::Window> window;
    std::unique_ptr<eng::SdlInput> sdl;
};

}  // namespace vexlo::testing
