#pragma once
// The renderer: each frame (the engine's render phase) it collects every live
// sprite renderer, tilemap and text, reports became-visible / became-invisible
// against the main camera, sorts (sorting layer, order in layer, then lower y in
// front when y sorting is on), culls what is out of view, and draws through its
// back end in batches by atlas. Then the post-processing step, the screen
// overlays, an optional screenshot, and the present. The quads go in batches through a
// QuadBatcher.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/render/QuadBatcher.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Sprite.h"

namespace eng {

class Camera;
class Renderer;
class SpriteRenderer;
class Tilemap;
class TextRenderer;

// What the last frame drew.
struct RenderStats {
    int renderers = 0;  // live renderers considered
    int visible = 0;    // in the camera's view (screen-space text included)
    int culled = 0;     // out of view, not drawn
    int sprites = 0;    // sprite quads drawn
    int tiles = 0;      // tile quads drawn
    int particles = 0;  // particle quads drawn
    int texts = 0;      // texts drawn
    int batches = 0;    // triangle draw calls
    int point_lights = 0;
    int ui_quads = 0;   // quads drawn by the UI pass
    int ui_texts = 0;   // texts drawn by the UI pass
};

// Wall milliseconds of the last frame's render phase and two of its parts.
struct RenderTimes {
    double total_ms = 0;    // the whole phase, present included
    double collect_ms = 0;  // collecting, visibility, sorting and culling the world's renderers
    double ui_ms = 0;       // the UI pass (canvases laid out and drawn)
};

class RenderSystem : public EngineSystem {
public:
    RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* current() { return current_; }
    RenderBackend& backend() { return *backend_; }

    void render() override;

    const RenderStats& stats() const { return stats_; }
    const RenderTimes& times() const { return times_; }
    uint64_t frames_drawn() const { return frames_; }
    // Renderers drawn in the last frame, back to front.
    const std::vector<ObjectId>& draw_order() const { return draw_order_; }

    // Lower y in front within the same layer and order (on by default).
    void set_y_sort(bool on) { y_sort_ = on; }
    bool y_sort() const { return y_sort_; }

    // Writes the next drawn frame to a PNG file.
    void request_screenshot(const std::string& path) { screenshot_path_ = path; }
    bool screenshot_pending() const { return !screenshot_path_.empty(); }
    // "" after a screenshot was written; the reason when it failed.
    const std::string& screenshot_error() const { return screenshot_error_; }
    bool screenshot_written() const { return screenshot_written_; }

    // The UI pass: raised after the world, its post-processing and the screen-space
    // texts, before the overlays. Canvases draw here with the draw_screen_* calls.
    Event<RenderSystem&> ui_pass;
    // Raised after the UI pass, before the present: screen overlays draw here with
    // the draw_screen_* calls.
    Event<RenderSystem&> overlay;
    // A quad in screen pixels, corners bottom-left, bottom-right, top-right, top-left.
    // `region` is in pixels of the sprite's atlas image (y down); without a sprite
    // the quad is a plain colour.
    void draw_screen_quad(const SpriteData* sprite, const Vec2 corners[4], const Rect& region, Color color);
    // Clips the later screen draws to pixels; nullptr: no clip.
    void set_screen_clip(const Rect* pixels);
    void draw_screen_sprite(const Sprite& sprite, Rect pixels, Color color);
    void draw_screen_text(const std::string& font, float pixel_size, const std::string& text, Vec2 top_left,
                          Color color);

    Vec2 measure_text(const std::string& font, float pixel_size, const std::string& text);
    static Vec2 estimate_text(float pixel_size, const std::string& text);

private:
    struct Item;
    struct Quad;
    struct Look;
    struct Collected;
    // Live renderers a chunk of the collect.
    static constexpr uint32_t kChunkRenderers = 512;
    void collect(Camera* cam, const Rect& view, const Look* look);
    void draw_item(const Item& it, Camera& cam, const Rect& view, const Look& look);
    const Quad& made_quad(uint32_t at) const;
    void draw_text_renderer(const TextRenderer& t, Camera* cam, bool lit);
    void deliver_visibility();

    static inline RenderSystem* current_ = nullptr;
    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    QuadBatcher batcher_;  // draws through backend_
    RenderStats stats_;
    RenderTimes times_;
    uint64_t frames_ = 0;
    bool y_sort_ = true;
    std::string screenshot_path_;
    std::string screenshot_error_;
    bool screenshot_written_ = false;

    std::vector<Item> items_;
    std::vector<Collected> collected_;  // by chunk of the live renderers
    std::vector<Item> merging_;
    std::vector<Item> later_items_;  // renderers in view but not sprites, on the world's pass
    std::vector<size_t> run_ends_;   // the sorted runs of items_ being merged
    std::vector<Item> screen_items_;
    std::vector<Vec2> corners_;
    std::vector<ObjectId> draw_order_;
    std::vector<std::pair<ObjectId, bool>> visibility_changes_;
    bool in_ui_pass_ = false;
    bool clip_set_ = false;
};

}  // namespace eng
