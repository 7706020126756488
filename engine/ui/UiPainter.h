#pragma once
// What a graphic draws with: quads and texts given in UI world space (pixels,
// origin bottom-left, y up), turned into the renderer's screen calls (y down),
// with a stack of clip rectangles (the masks of scroll views). Without a renderer
// it only counts.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace eng {
class RenderSystem;
}

namespace eng::ui {

class UiPainter {
public:
    UiPainter(RenderSystem* renderer, Vec2 screen);

    // Corners bottom-left, bottom-right, top-right, top-left in UI world space;
    // `region` in the sprite's atlas pixels (y down); no sprite: plain colour.
    void quad(const SpriteData* sprite, const Vec2 corners[4], const Rect& region, Color color);
    // `top_left` in UI world space; `pixel_size` in screen pixels.
    void text(const std::string& font, float pixel_size, const std::string& s, Vec2 top_left, Color color);
    Vec2 measure(const std::string& font, float pixel_size, const std::string& s) const;

    // Clips to the intersection with a UI world rectangle until pop_clip.
    void push_clip(const Rect& world);
    void pop_clip();
    // The current clip in UI world space; false when there is none.
    bool clip(Rect& out) const;

    int quads() const { return quads_; }
    int texts() const { return texts_; }

private:
    void apply_clip();
    RenderSystem* renderer_;
    Vec2 screen_;
    std::vector<Rect> clips_;
    int quads_ = 0, texts_ = 0;
};

// Text size in pixels through the current renderer, else an estimate.
Vec2 measure_text(const std::string& font, float pixel_size, const std::string& s);

}  // namespace eng::ui
