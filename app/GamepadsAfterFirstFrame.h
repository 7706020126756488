#pragma once
// Starts the gamepads once the game's first frame is on screen: SDL's controller start
// (udev and a scan of the devices) took up to 20 ms of the first frame under load. A
// frame is on screen once the next one has been handed over to be drawn, so the pads
// start at the end of the second frame; a pad plugged in before is found then.
#include "engine/core/Engine.h"
#include "engine/input/SdlInput.h"
#include "engine/render/RenderSystem.h"

namespace vexlo {

class GamepadsAfterFirstFrame : public eng::EngineSystem {
public:
    GamepadsAfterFirstFrame(eng::Engine& engine, eng::RenderSystem& renderer, eng::SdlInput& input)
        : engine_(engine), renderer_(renderer), input_(input) {
        engine_.add_system(this);
    }
    ~GamepadsAfterFirstFrame() override { engine_.remove_system(this); }
    GamepadsAfterFirstFrame(const GamepadsAfterFirstFrame&) = delete;
    GamepadsAfterFirstFrame& operator=(const GamepadsAfterFirstFrame&) = delete;

    void end_frame() override {
        if (!input_.gamepads_started() && renderer_.frames_drawn() >= 2) input_.start_gamepads();
    }

private:
    eng::Engine& engine_;
    eng::RenderSystem& renderer_;
    eng::SdlInput& input_;
};

}  // namespace vexlo
