/*
 * Stands in for a drawing back end by recording calls: counters for the work submitted, and the
 * latest frame setup and clip rectangle for callers to inspect. begin_frame() zeroes the counters,
 * so read them after a frame and before the next one begins. The clip state is not reset there and
 * lasts until set_clip() changes it.
 */
#pragma once
// The back end without a window: draws nothing, counts what it was given.
#include "engine/render/RenderBackend.h"

namespace eng {

class HeadlessBackend : public RenderBackend {
public:
    HeadlessBackend(int width = 1280, int height = 720) : width_(width), height_(height) {}
    const char* name() const override { return "headless"; }
    bool draws_pixels() const override { return false; }
    void output_size(int& w, int& h) const override { w = width_, h = height_; }
    void set_output_size(int w, int h) { width_ = w, height_ = h; }

    void begin_frame(const FrameSetup& setup) override;
    TexturePlace place(const Atlas& atlas) override;
    void draw_triangles(int texture, const Vertex*, int vertex_count, const int*, int index_count, bool lit) override;
    Vec2 measure_text(const std::string& font_family, int pixel_size, const std::string& text) override;
    void draw_text(const std::string&, int, const std::string&, Vec2, Color, bool) override { ++texts_; }
    void end_world() override {}
    // Null turns clipping off but leaves the old rectangle in place, so clip() describes the
    // current state only while clipped() is true. The rectangle is copied and need not outlive the
    // call.
    void set_clip(const Rect* pixels) override {
        clipped_ = pixels != nullptr;
        if (clipped_) clip_ = *pixels;
    }
    bool save_png(const std::string& path, std::string& error) override;
    void present() override {}

    // Of the current frame.
    int draw_calls() const { return draw_calls_; }
    int triangles() const { return triangles_; }
    // Lit triangles are counted in triangles() as well.
    int lit_triangles() const { return lit_triangles_; }
    int texts() const { return texts_; }
    const FrameSetup& last_setup() const { return setup_; }
    bool clipped() const { return clipped_; }
    const Rect& clip() const { return clip_; }

private:
    int width_, height_;
    int draw_calls_ = 0, triangles_ = 0, lit_triangles_ = 0, texts_ = 0;
    FrameSetup setup_;
    bool clipped_ = false;
    Rect clip_;
};

}  // namespace eng
