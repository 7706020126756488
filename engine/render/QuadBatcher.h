#pragma once
// Quads in screen pixels gathered into batches of one texture and one lighting, each
// batch handed to the back end as one triangle draw when the next quad needs another,
// or when flushed. It places each atlas on the back end the first time one of its
// images is drawn.
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng {

class Atlas;

class QuadBatcher {
public:
    explicit QuadBatcher(RenderBackend& backend) : backend_(backend) {}
    QuadBatcher(const QuadBatcher&) = delete;
    QuadBatcher& operator=(const QuadBatcher&) = delete;

    // A dissolving sprite is cut into at most this many cells a side.
    static constexpr int kDissolveCells = 16;

    // A quad's vertices: corners bottom-left, bottom-right, top-right, top-left of the
    // image region `uv` (texture coordinates).
    static void quad_vertices(const Vec2 screen[4], const Rect& uv, Color color, Vertex out[4]);
    // An image region's pixels in its atlas, as texture coordinates where the atlas lies.
    static Rect atlas_uv(const TexturePlace& p, const Rect& px);

    // A new frame: no batch open, none drawn yet.
    void begin_frame();
    // Draws the open batch, if any.
    void flush();
    // Triangle draws handed to the back end since the frame began.
    int batches() const { return batches_; }

    // Where the atlas lies on the back end, placed there first if it is not yet.
    const TexturePlace& place(const Atlas& atlas);
    // Where the atlas of that index lies, or nullptr while it is not placed.
    const TexturePlace* placed(size_t atlas_index) const {
        return atlas_index < placed_.size() && placed_[atlas_index] ? &places_[atlas_index] : nullptr;
    }

    // The quad of an atlas's image region (pixels); false when it cannot be drawn.
    bool push_quad(const Atlas* atlas, bool lit, const Vec2 screen[4], const Rect& uv_px, Color color);
    // Four vertices already made.
    void push_made(const Vertex v[4], int texture, bool lit);
    // texture -1: a plain colour.
    void push_vertices(int texture, bool lit, const Vec2 screen[4], const Rect& uv, Color color);
    // The sprite quad cut into cells, those whose noise is under 1 - integrity left out.
    bool push_dissolved(const Atlas* atlas, bool lit, const Vec2 screen[4], const Rect& uv_px, Color color,
                        float integrity, uint64_t seed);
    // The sprite repeated over the quad, `tiles` copies across and up (the last ones cut).
    bool push_tiled(const Atlas* atlas, bool lit, const Vec2 screen[4], const Rect& uv_px, Color color, Vec2 tiles);

private:
    void open(int texture, bool lit);

    RenderBackend& backend_;
    std::vector<Vertex> verts_;
    std::vector<int> indices_;
    std::vector<TexturePlace> places_;  // by atlas index
    std::vector<bool> placed_;
    int batch_texture_ = -1;
    bool batch_lit_ = false;
    int batches_ = 0;
};

}  // namespace eng
