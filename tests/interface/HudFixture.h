#pragma once
// The UI fixture with a running game clock (no scene change under way, 50 fixed
// steps a game second) and an input system; the class-level state of the game
// controller and the level is reset around each test.
#include <memory>

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiFixture.h"

namespace vexlo_test {

class HudFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        reset();
        vexlo::GameLogic::process.ChangingScene = false;
        vexlo::GameLogic::process.DefaultGamePlayFixedDeltaTime = 0.02f;
        vexlo::GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
        input = std::make_unique<eng::InputSystem>(engine.get());
    }
    void TearDown() override {
        engine->flush_destroyed();
        UiFixture::TearDown();
        input.reset();
        reset();
    }
    static void reset() {
        vexlo::GameLogic::ResetClassState();
        vexlo::LevelSettings::Instance = nullptr;
    }
    std::unique_ptr<eng::InputSystem> input;
};

}  // namespace vexlo_test
