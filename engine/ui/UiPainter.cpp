/*
 * Passes quads and texts on to the renderer, flipping y at the screen height on the way. The clip
 * stack stays in UI space and holds finished intersections, so its top alone is the current clip,
 * and each push or pop sends that top to the renderer. Without a renderer the counts and the clip
 * stack still work, and measuring gives an estimate.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"

namespace eng::ui {

Vec2 measure_text(const std::string& font, float pixel_size, const std::string& s) {
    if (RenderSystem* r = RenderSystem::current()) return r->measure_text(font, pixel_size, s);
    return RenderSystem::estimate_text(pixel_size, s);
}

UiPainter::UiPainter(RenderSystem* renderer, Vec2 screen) : renderer_(renderer), screen_(screen) {}

void UiPainter::quad(const SpriteData* sprite, const Vec2 c[4], const Rect& region, Color color) {
    if (color.a <= 0.0f) return;
    if (!clips_.empty()) {
        const Rect& k = clips_.back();
        if (k.w <= 0 || k.h <= 0) return;
        // The corners may be rotated, so the test takes their bounding box; a quad partly inside
        // is left to the renderer's clip.
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
            y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
        }
        if (!Rect{x0, y0, x1 - x0, y1 - y0}.overlaps(k)) return;  // wholly clipped away
    }
    // Transparent and wholly clipped quads have returned by now and are not counted.
    ++quads_;
    if (!renderer_) return;
    Vec2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = {c[i].x, screen_.y - c[i].y};
    renderer_->draw_screen_quad(sprite, s, region, color);
}

void UiPainter::text(const std::string& font, float pixel_size, const std::string& str, Vec2 top_left, Color color) {
    if (str.empty() || color.a <= 0.0f) return;
    ++texts_;
    if (!renderer_) return;
    renderer_->draw_screen_text(font, pixel_size, str, {top_left.x, screen_.y - top_left.y}, color);
}

Vec2 UiPainter::measure(const std::string& font, float pixel_size, const std::string& s) const {
    if (renderer_) return renderer_->measure_text(font, pixel_size, s);
    return RenderSystem::estimate_text(pixel_size, s);
}

void UiPainter::push_clip(const Rect& w) {
    Rect r = w;
    if (!clips_.empty()) {
        const Rect& k = clips_.back();
        float x0 = std::max(r.x, k.x), y0 = std::max(r.y, k.y);
        float x1 = std::min(r.x_max(), k.x_max()), y1 = std::min(r.y_max(), k.y_max());
        // Rectangles that do not meet get size 0 instead of a negative one: x0 50 and x1 40 give
        // width 0, and quad() then draws nothing until the matching pop.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(r);
    apply_clip();
}

void UiPainter::pop_clip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    apply_clip();
}

bool UiPainter::clip(Rect& out) const {
    if (clips_.empty()) return false;
    out = clips_.back();
    return true;
}

void UiPainter::apply_clip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        renderer_->set_screen_clip(nullptr);
        return;
    }
    const Rect& k = clips_.back();
    // The flip makes the top edge the smaller y, so y_max is used: on a screen 600 high, y 100
    // with height 50 becomes 450.
    Rect px{k.x, screen_.y - k.y_max(), k.w, k.h};
    renderer_->set_screen_clip(&px);
}

}  // namespace eng::ui
