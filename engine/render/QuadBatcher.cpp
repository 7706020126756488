/*
 * Turns quads into indexed triangles, merging neighbours that share a texture and a lighting into
 * one draw. The push functions that take an atlas look up where it lies, work out screen corners
 * and texture coordinates, and end in push_made, whose call to open() flushes the pending batch
 * when the texture or lighting changes. Quads are not reordered, so a later one lands on top. A
 * caller that draws on the back end directly must flush() first, and begin_frame() drops whatever
 * was not flushed.
 */
#include "engine/render/QuadBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Atlas.h"

namespace eng {

namespace {
uint8_t to_byte(float c) {
    // Colours above 1 (a bright light, say) are held at 255; without the clamp the cast to a byte
    // could not represent them.
    c = c < 0 ? 0 : c > 1 ? 1 : c;
    return static_cast<uint8_t>(std::nearbyint(c * 255.0f));
}
}  // namespace

void QuadBatcher::quad_vertices(const Vec2 s[4], const Rect& uv, Color color, Vertex out[4]) {
    const uint8_t r = to_byte(color.r), g = to_byte(color.g), b = to_byte(color.b), a = to_byte(color.a);
    // Bottom corners take the larger v, because texture rows run down while the corners start at
    // the bottom left.
    out[0] = {s[0].x, s[0].y, r, g, b, a, uv.x, uv.y + uv.h};
    out[1] = {s[1].x, s[1].y, r, g, b, a, uv.x + uv.w, uv.y + uv.h};
    out[2] = {s[2].x, s[2].y, r, g, b, a, uv.x + uv.w, uv.y};
    out[3] = {s[3].x, s[3].y, r, g, b, a, uv.x, uv.y};
}

Rect QuadBatcher::atlas_uv(const TexturePlace& p, const Rect& px) {
    // An image at x 100 in a texture 1024 wide, with a region at px.x 28, starts at 128 / 1024 =
    // 0.125.
    return {(p.x + px.x) * p.inv_w, (p.y + px.y) * p.inv_h, px.w * p.inv_w, px.h * p.inv_h};
}

void QuadBatcher::begin_frame() {
    verts_.clear();
    indices_.clear();
    batch_texture_ = -1;
    batch_lit_ = false;
    batches_ = 0;
}

void QuadBatcher::flush() {
    // An empty batch costs no draw and is not counted, so open() can flush freely on the first
    // quad of a frame.
    if (verts_.empty()) return;
    backend_.draw_triangles(batch_texture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                            static_cast<int>(indices_.size()), batch_lit_);
    ++batches_;
    verts_.clear();
    indices_.clear();
}

const TexturePlace& QuadBatcher::place(const Atlas& atlas) {
    size_t i = static_cast<size_t>(atlas.index());
    // Both vectors grow together to cover the index. Growing moves the entries, so a reference
    // returned earlier does not outlive a call that places a new atlas.
    if (i >= places_.size()) places_.resize(i + 1), placed_.resize(i + 1, false);
    if (!placed_[i]) {
        places_[i] = backend_.place(atlas);
        // Marked even when the place has texture -1, so a failed image is not asked for again.
        placed_[i] = true;
    }
    return places_[i];
}

void QuadBatcher::open(int texture, bool lit) {
    if (texture == batch_texture_ && lit == batch_lit_) return;
    flush();
    batch_texture_ = texture;
    batch_lit_ = lit;
}

bool QuadBatcher::push_quad(const Atlas* atlas, bool lit, const Vec2 s[4], const Rect& px, Color color) {
    if (!atlas) return false;
    const TexturePlace& p = place(*atlas);
    if (p.texture < 0) return false;  // its image failed to load (reported once)
    push_vertices(p.texture, lit, s, atlas_uv(p, px), color);
    return true;
}

void QuadBatcher::push_made(const Vertex v[4], int texture, bool lit) {
    open(texture, lit);
    // Indices count from the start of the batch: its second quad has base 4 and gives 4, 5, 6 and
    // 4, 6, 7.
    const int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), v, v + 4);
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
}

void QuadBatcher::push_vertices(int texture, bool lit, const Vec2 s[4], const Rect& uv, Color color) {
    Vertex v[4];
    quad_vertices(s, uv, color, v);
    push_made(v, texture, lit);
}

namespace {
// A stable value in [0, 1) for a cell of a sprite.
float cell_noise(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The upper 24 bits over 2^24: a float holds them exactly, so the result stays under 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}
}  // namespace

bool QuadBatcher::push_dissolved(const Atlas* atlas, bool lit, const Vec2 s[4], const Rect& px, Color color,
                                  float integrity, uint64_t seed) {
    // Written as a negation so that a NaN integrity is refused too.
    if (!atlas || !(integrity > 0.0f)) return false;
    const TexturePlace& p = place(*atlas);
    if (p.texture < 0) return false;
    // Cells of about four texels, at most 16 a side.
    const int nx = std::clamp(static_cast<int>(px.w / 4.0f), 1, kDissolveCells);
    // A region 10 pixels high gives 2 cells, 100 gives 16 rather than 25, and 3 still gives 1.
    const int ny = std::clamp(static_cast<int>(px.h / 4.0f), 1, kDissolveCells);
    const float threshold = 1.0f - integrity;
    constexpr float kEdge = 0.12f;  // width of the fading band above the threshold
    // Bilinear over the quad: corners bottom-left, bottom-right, top-right, top-left.
    auto at = [&](float u, float v) {
        const Vec2 bottom = s[0] + (s[1] - s[0]) * u, top = s[3] + (s[2] - s[3]) * u;
        return bottom + (top - bottom) * v;
    };
    bool any = false;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const float n = cell_noise(static_cast<uint32_t>(i), static_cast<uint32_t>(j), static_cast<uint32_t>(seed));
            if (n < threshold) continue;
            // With integrity 0.7 the threshold is 0.3: a cell of noise 0.36 is drawn at half
            // alpha, one of 0.42 or more at full alpha.
            const float fade = std::min(1.0f, (n - threshold) / kEdge);
            const float u0 = float(i) / nx, u1 = float(i + 1) / nx, v0 = float(j) / ny, v1 = float(j + 1) / ny;
            const Vec2 q[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
            // v runs up the image; texture rows run down.
            const Rect uv{(p.x + px.x + px.w * u0) * p.inv_w, (p.y + px.y + px.h * (1.0f - v1)) * p.inv_h,
                          px.w * (u1 - u0) * p.inv_w, px.h * (v1 - v0) * p.inv_h};
            push_vertices(p.texture, lit, q, uv, {color.r, color.g, color.b, color.a * fade});
            any = true;
        }
    // False when every cell was left out, so the caller does not count a sprite that drew nothing.
    return any;
}

bool QuadBatcher::push_tiled(const Atlas* atlas, bool lit, const Vec2 s[4], const Rect& px, Color color, Vec2 tiles) {
    if (!atlas || !(tiles.x > 0.0f) || !(tiles.y > 0.0f)) return false;
    const TexturePlace& p = place(*atlas);
    if (p.texture < 0) return false;
    constexpr float kMaxTiles = 256.0f;  // a side; a larger count is drawn stretched to it
    tiles = {std::min(tiles.x, kMaxTiles), std::min(tiles.y, kMaxTiles)};
    auto at = [&](float u, float v) {
        const Vec2 bottom = s[0] + (s[1] - s[0]) * u, top = s[3] + (s[2] - s[3]) * u;
        return bottom + (top - bottom) * v;
    };
    const int nx = static_cast<int>(std::ceil(tiles.x)), ny = static_cast<int>(std::ceil(tiles.y));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // For 2.5 tiles there are 3 columns; the last has fw 0.5 and spans u from 0.8 to 1,
            // showing the left half of the image.
            const float fw = std::min(1.0f, tiles.x - static_cast<float>(i));
            const float fh = std::min(1.0f, tiles.y - static_cast<float>(j));
            const float u0 = static_cast<float>(i) / tiles.x, u1 = (static_cast<float>(i) + fw) / tiles.x;
            const float v0 = static_cast<float>(j) / tiles.y, v1 = (static_cast<float>(j) + fh) / tiles.y;
            const Vec2 q[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
            // A cut tile keeps the image's left and bottom part; texture rows run down.
            const Rect uv{(p.x + px.x) * p.inv_w, (p.y + px.y + px.h * (1.0f - fh)) * p.inv_h, px.w * fw * p.inv_w,
                          px.h * fh * p.inv_h};
            push_vertices(p.texture, lit, q, uv, color);
        }
    return true;
}

}  // namespace eng
