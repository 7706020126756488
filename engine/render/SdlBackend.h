#pragma once
// The SDL2 drawing back end: SDL_RenderGeometry batches, a light map built in a
// target texture, post-processing through a scene target, text through SDL2_ttf,
// PNG screenshots through SDL2_image.
#include <memory>

#include "engine/render/RenderBackend.h"

struct SDL_Renderer;

namespace eng {

class SdlBackend : public RenderBackend {
public:
    explicit SdlBackend(SDL_Renderer* renderer);
    ~SdlBackend() override;

    const char* name() const override { return "sdl"; }
    bool draws_pixels() const override { return true; }
    void output_size(int& w, int& h) const override;
    void begin_frame(const FrameSetup& setup) override;
    TexturePlace place(const Atlas& atlas) override;
    void draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices, int index_count,
                        bool lit) override;
    Vec2 measure_text(const std::string& font_family, int pixel_size, const std::string& text) override;
    void draw_text(const std::string& font_family, int pixel_size, const std::string& text, Vec2 top_left, Color color,
                   bool lit) override;
    void end_world() override;
    void set_clip(const Rect* pixels) override;
    bool save_png(const std::string& path, std::string& error) override;
    void present() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
