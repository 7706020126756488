#include "engine/render/HeadlessBackend.h"

#include "engine/render/Atlas.h"

namespace eng {

void HeadlessBackend::begin_frame(const FrameSetup& setup) {
    setup_ = setup;
    draw_calls_ = triangles_ = lit_triangles_ = texts_ = 0;
}

TexturePlace HeadlessBackend::place(const Atlas& atlas) {
    // No pixels: every atlas shares texture 0, scaled by its described size.
    TexturePlace p;
    p.texture = 0;
    if (atlas.width() > 0) p.inv_w = 1.0f / atlas.width();
    if (atlas.height() > 0) p.inv_h = 1.0f / atlas.height();
    return p;
}

void HeadlessBackend::draw_triangles(int, const Vertex*, int, const int*, int index_count, bool lit) {
    ++draw_calls_;
    triangles_ += index_count / 3;
    if (lit) lit_triangles_ += index_count / 3;
}

Vec2 HeadlessBackend::measure_text(const std::string&, int pixel_size, const std::string& text) {
    // No font is opened without a window: an estimate of a proportional font.
    size_t glyphs = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++glyphs;
    return {0.55f * pixel_size * glyphs, 1.2f * pixel_size};
}

bool HeadlessBackend::save_png(const std::string&, std::string& error) {
    error = "screenshots need a window (the headless back end draws nothing)";
    return false;
}

}  // namespace eng
