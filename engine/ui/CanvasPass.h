#pragma once
// Draws the live canvases in the renderer's UI pass, back to front. Made by the
// first canvas that comes alive and owned by the engine; it follows the renderer
// when one is made or replaced.
#include "engine/core/Engine.h"
#include "engine/core/Event.h"

namespace eng {
class RenderSystem;
}

namespace eng::ui {

class CanvasPass : public EngineSystem {
public:
    static CanvasPass& get();
    CanvasPass();
    ~CanvasPass() override;
    CanvasPass(const CanvasPass&) = delete;
    CanvasPass& operator=(const CanvasPass&) = delete;

    void update(float, float) override { attach(); }
    // Subscribes to the current renderer's UI pass when not done yet.
    void attach();
    // Lays out and draws every live canvas.
    static void draw_all(RenderSystem* renderer);

private:
    RenderSystem* renderer_ = nullptr;
    Event<RenderSystem&>::Token token_ = 0;
};

}  // namespace eng::ui
