/*
 * Gives a UI test its own engine and a backend that copies what is drawn into plain lists. SetUp
 * builds engine, backend, renderer and canvas in that order; a test then adds rectangles under the
 * canvas, changes them and calls frame(), which fills the lists through the renderer. The lists
 * are emptied when the next frame begins, so references into them must not be kept across frames.
 */
#pragma once
// A headless engine with its renderer (1280x720) and a canvas at 1:1 scale, with
// helpers to make UI objects and to record what the UI pass drew.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace vexlo_test {

// Keeps the quads and texts of each frame.
class RecordingBackend : public eng::HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    struct Quad {
        eng::Vec2 corner[4];  // screen pixels: bottom-left, bottom-right, top-right, top-left
        eng::Color color;
        float u0, v0, u1, v1;
    };
    struct TextDraw {
        std::string text;
        int size;
        eng::Vec2 top_left;
        eng::Color color;
    };
    std::vector<Quad> quads;
    std::vector<TextDraw> texts;
    // True for a clip being set, false for it being taken off, in the order of the calls.
    std::vector<bool> clip_changes;

    void begin_frame(const eng::FrameSetup& s) override {
        HeadlessBackend::begin_frame(s);
        quads.clear();
        texts.clear();
        clip_changes.clear();
    }
    void draw_triangles(int texture, const eng::Vertex* v, int n, const int* idx, int ni, bool lit) override {
        HeadlessBackend::draw_triangles(texture, v, n, idx, ni, lit);
        // Takes the vertices in fours in the corner order of Quad and ignores the indices. A rest
        // of fewer than four is skipped: 10 vertices give two quads.
        for (int i = 0; i + 3 < n; i += 4) {
            Quad q;
            for (int k = 0; k < 4; ++k) q.corner[k] = {v[i + k].x, v[i + k].y};
            // The first vertex stands for the whole quad, its channels brought from 0..255 to
            // 0..1.
            q.color = {v[i].r / 255.0f, v[i].g / 255.0f, v[i].b / 255.0f, v[i].a / 255.0f};
            // Vertex 0 is the bottom-left corner and vertex 2 the top-right, so v1 belongs to the
            // bottom edge and v0 to the top.
            q.u0 = v[i].u, q.v1 = v[i].v, q.u1 = v[i + 2].u, q.v0 = v[i + 2].v;
            quads.push_back(q);
        }
    }
    void draw_text(const std::string& f, int size, const std::string& t, eng::Vec2 tl, eng::Color c,
                   bool lit) override {
        HeadlessBackend::draw_text(f, size, t, tl, c, lit);
        texts.push_back({t, size, tl, c});
    }
    void set_clip(const eng::Rect* r) override {
        HeadlessBackend::set_clip(r);
        clip_changes.push_back(r != nullptr);
    }
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig cfg;
        cfg.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(cfg);
        auto b = std::make_unique<RecordingBackend>(1280, 720);
        // Taken before the move below leaves b empty. The renderer owns the backend, so this
        // pointer is good only as long as the renderer lives.
        backend = b.get();
        renderer = std::make_unique<eng::RenderSystem>(*engine, std::move(b));
        canvas_object = eng::GameObject::create("Canvas");
        canvas = canvas_object->add_component<eng::ui::Canvas>();
        canvas->scale_mode = eng::ui::CanvasScaleMode::ConstantPixelSize;
    }
    void TearDown() override {
        // The renderer was built on the engine and has to go before it.
        renderer.reset();
        engine.reset();
    }
    // A child with a rectangle: anchors, pivot, anchored position, size delta.
    eng::ui::RectTransform* rect(const std::string& name, eng::GameObject* parent, eng::Vec2 amin = {0.5f, 0.5f},
                                 eng::Vec2 amax = {0.5f, 0.5f}, eng::Vec2 size = {100, 100}, eng::Vec2 pos = {},
                                 eng::Vec2 pivot = {0.5f, 0.5f}) {
        // A null parent means the canvas object, so the rectangle is still laid out and drawn.
        auto* go = eng::GameObject::create(name, parent ? parent : canvas_object);
        auto* rt = go->add_component<eng::ui::RectTransform>();
        rt->set_anchors(amin, amax);
        rt->set_pivot(pivot);
        rt->set_size_delta(size);
        rt->set_anchored_position(pos);
        return rt;
    }
    void frame() { engine->step_frame(1.0f / 60.0f); }
    // Step a frame afterwards before reading layout or scale.
    void resize(int w, int h) { backend->set_output_size(w, h); }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::RenderSystem> renderer;
    RecordingBackend* backend = nullptr;
    eng::GameObject* canvas_object = nullptr;
    eng::ui::Canvas* canvas = nullptr;
};

}  // namespace vexlo_test
