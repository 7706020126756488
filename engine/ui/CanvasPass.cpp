/*
 * Draws the live canvases in the renderer's UI pass, back to front, laying each out just before
 * drawing it. The system subscribes when it is created.
 */
#include "engine/ui/CanvasPass.h"

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPainter.h"

namespace eng::ui {

CanvasPass& CanvasPass::get() {
    Engine& e = Engine::get();
    if (CanvasPass* p = e.find_system<CanvasPass>()) return *p;
    return static_cast<CanvasPass&>(*e.own_system(std::make_unique<CanvasPass>()));
}

CanvasPass::CanvasPass() { attach(); }

CanvasPass::~CanvasPass() {
    // The stored pointer is used only while it is still the current renderer, since that one may
    // be gone.
    if (renderer_ && RenderSystem::current() == renderer_) renderer_->ui_pass.unsubscribe(token_);
}

void CanvasPass::attach() {
    RenderSystem* r = RenderSystem::current();
    // A second subscription to the same renderer would draw everything twice.
    if (r == renderer_) return;
    renderer_ = r;
    if (r) token_ = r->ui_pass.subscribe([](RenderSystem& rs) { draw_all(&rs); });
}

void CanvasPass::draw_all(RenderSystem* renderer) {
    UiPainter painter(renderer, Canvas::screen_size());
    for (Canvas* c : Canvas::all_sorted()) {
        c->update_layout();
        c->draw(painter);
    }
}

}  // namespace eng::ui
