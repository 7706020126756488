#pragma once
// What the renderer asks of a drawing back end. The renderer keeps every rule
// (collection, sorting, culling, visibility, lights, batching); a back end only
// puts triangles and text on a target. Screen coordinates: pixels, top-left origin.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Atlas;

// Same layout as SDL_Vertex; u and v are normalised texture coordinates.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// Where an atlas's image lives: a texture (several atlases may share one, so
// their sprites draw in one batch) and how its pixels map to texture coordinates.
struct TexturePlace {
    int texture = -1;  // -1: cannot be drawn (the image failed to load)
    float x = 0, y = 0;          // the image's top-left corner in the texture, pixels
    float inv_w = 1, inv_h = 1;  // 1 / texture size
};

struct ScreenLight {
    Vec2 center;     // pixels
    float radius;    // pixels
    Color color;     // colour times intensity (may exceed 1)
};

struct FrameSetup {
    int width = 0, height = 0;
    Color clear = Color::black();
    // Light map: the global light plus the point lights. Empty lights: none is built
    // and lit draws arrive already multiplied by the global light.
    Color ambient = Color::white();
    std::vector<ScreenLight> lights;
    // Post-processing: the frame is multiplied by `post` when post_active.
    bool post_active = false;
    Color post = Color::white();
    // Then the signed offset `tint` (red, green, blue in 0..1 units) is added when
    // tint_active: positive channels brighten, negative ones darken.
    bool tint_active = false;
    Color tint{0, 0, 0, 0};
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual bool draws_pixels() const = 0;
    virtual void output_size(int& w, int& h) const = 0;

    virtual void begin_frame(const FrameSetup& setup) = 0;
    // Loads an atlas's image on first use; the same answer every time after.
    virtual TexturePlace place(const Atlas& atlas) = 0;
    // Indexed triangles with a texture from place() (-1: untextured colour).
    // Lit triangles are multiplied by the light map.
    virtual void draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices, int index_count,
                                bool lit) = 0;
    virtual Vec2 measure_text(const std::string& font_family, int pixel_size, const std::string& text) = 0;
    virtual void draw_text(const std::string& font_family, int pixel_size, const std::string& text, Vec2 top_left,
                           Color color, bool lit) = 0;
    // The world is finished: lights composited, post-processing applied.
    // Later draws (screen overlays) go to the screen unchanged.
    virtual void end_world() = 0;
    // Clips later draws to a rectangle of pixels (nullptr: the whole target).
    virtual void set_clip(const Rect* /*pixels*/) {}
    // Writes the frame drawn so far as PNG; false with a reason on failure.
    virtual bool save_png(const std::string& path, std::string& error) = 0;
    virtual void present() = 0;
    // Returns when every frame presented so far is on the target (a back end that
    // draws elsewhere than on the calling thread waits for it here).
    virtual void finish() {}
    // Draws the frame before on a thread of its own while the next one is made.
    virtual bool draws_meanwhile() const { return false; }
};

}  // namespace eng
