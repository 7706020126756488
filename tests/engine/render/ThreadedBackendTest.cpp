// The drawing thread's back end against the same calls made directly: what reaches the
// back end that draws, in what order and on which thread, and what comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Atlas.h"
#include "engine/render/ThreadedBackend.h"

namespace vexlo_test {

using eng::Color;
using eng::FrameSetup;
using eng::Rect;
using eng::RenderBackend;
using eng::Vec2;
using eng::Vertex;

namespace {

// What a back end was asked, one line a call, with every argument. A call from a
// thread other than the one that made the back end is marked.
struct Calls {
    // Guards lines, which the drawing thread writes while the test reads. The size is atomic
    // instead, as a test changes it with frames under way.
    std::mutex m;
    std::vector<std::string> lines;
    std::thread::id maker;
    std::atomic<int> width{640}, height{360};  // the target's size, as a resize leaves it
    // Gives a copy and leaves the list as it is, so a later call returns the earlier lines again.
    std::vector<std::string> take() {
        std::lock_guard lock(m);
        return lines;
    }
    std::string last() {
        std::lock_guard lock(m);
        return lines.empty() ? "nothing" : lines.back();
    }
};

std::string text_of(Color c) {
    std::ostringstream o;
    o << c.r << "," << c.g << "," << c.b << "," << c.a;
    return o.str();
}

// Writes its calls into a Calls owned by the test, which must outlive it: even the destructor adds
// a line. output_size() adds none, so asking the size doesn't show in a comparison of calls.
class FakeBackend : public RenderBackend {
public:
    // The constructing thread counts as the maker. Behind a ThreadedBackend that is the drawing
    // thread, so a call that reaches the fake from the test's thread gets marked.
    explicit FakeBackend(Calls& calls, int present_ms = 0) : calls_(calls), present_ms_(present_ms) {
        calls_.maker = std::this_thread::get_id();
    }
    ~FakeBackend() override { note("destroyed"); }
    const char* name() const override { return "fake"; }
    bool draws_pixels() const override { return true; }
    void output_size(int& w, int& h) const override { w = calls_.width, h = calls_.height; }
    void begin_frame(const FrameSetup& s) override {
        std::ostringstream o;
        o << "begin " << s.width << "x" << s.height << " clear " << text_of(s.clear) << " ambient "
          << text_of(s.ambient);
        for (const auto& l : s.lights) o << " light " << l.center.x << "," << l.center.y << " r" << l.radius << " " << text_of(l.color);
        o << " post " << s.post_active << " " << text_of(s.post) << " tint " << s.tint_active << " " << text_of(s.tint);
        note(o.str());
    }
    eng::TexturePlace place(const eng::Atlas& atlas) override {
        note("place " + atlas.name());
        // The values differ from one another, so a field lost or swapped on the way back would
        // show in the answer.
        return {atlas.index() + 1, 2, 3, 0.5f, 0.25f};
    }
    void draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices, int index_count,
                        bool lit) override {
        std::ostringstream o;
        o << "triangles " << texture << (lit ? " lit" : " unlit");
        for (int i = 0; i < vertex_count; ++i)
            o << " (" << v[i].x << "," << v[i].y << " " << int(v[i].r) << "," << int(v[i].g) << "," << int(v[i].b)
              << "," << int(v[i].a) << " " << v[i].u << "," << v[i].v << ")";
        for (int i = 0; i < index_count; ++i) o << " " << indices[i];
        note(o.str());
    }
    Vec2 measure_text(const std::string& family, int size, const std::string& text) override {
        note("measure " + family + " " + std::to_string(size) + " " + text);
        // A made-up measure that is easy to foresee: "Level 3" has 7 characters, so at size 16 it
        // is 112 wide and 24 high.
        return {float(size * text.size()), size * 1.5f};
    }
    void draw_text(const std::string& family, int size, const std::string& text, Vec2 at, Color color,
                   bool lit) override {
        std::ostringstream o;
        o << "text " << family << " " << size << " '" << text << "' at " << at.x << "," << at.y << " "
          << text_of(color) << (lit ? " lit" : " unlit");
        note(o.str());
    }
    void end_world() override { note("end world"); }
    void set_clip(const Rect* r) override {
        std::ostringstream o;
        o << "clip";
        if (r) o << " " << r->x << "," << r->y << " " << r->w << "x" << r->h;
        else o << " none";
        note(o.str());
    }
    bool save_png(const std::string& path, std::string& error) override {
        note("save " + path);
        if (path.empty()) error = "no path";
        return !path.empty();
    }
    void present() override {
        // The wait comes before the line is noted, so a frame stays unfinished for at least that
        // long and a test can act while it is in flight.
        if (present_ms_) std::this_thread::sleep_for(std::chrono::milliseconds(present_ms_));
        note("present");
    }

private:
    void note(const std::string& line) {
        std::lock_guard lock(calls_.m);
        calls_.lines.push_back(std::this_thread::get_id() == calls_.maker ? line : "from another thread: " + line);
    }
    Calls& calls_;
    int present_ms_;
};

// The factory is handed over rather than a finished back end, so that the fake is made on the
// drawing thread. It holds calls by reference.
std::unique_ptr<eng::ThreadedBackend> threaded(Calls& calls, int present_ms = 0,
                                               eng::ThreadedBackend::Measure measure = {},
                                               std::function<void()> leave = {}) {
    return std::make_unique<eng::ThreadedBackend>(
        [&calls, present_ms] { return std::make_unique<FakeBackend>(calls, present_ms); }, std::move(measure),
        std::move(leave));
}

// Corners differ in colour, alpha and texture coordinates, so mixed-up vertices or fields would
// change the noted line.
std::vector<Vertex> quad(float x, uint8_t shade) {
    return {{x, 0, shade, 2, 3, 255, 0, 0}, {x + 8, 0, shade, 2, 3, 128, 1, 0}, {x + 8, 8, 9, 9, 9, 0, 1, 1},
            {x, 8, 1, 2, 3, 4, 0, 1}};
}
const std::vector<int> kQuadIndices = {0, 1, 2, 0, 2, 3};

using Frame = std::function<void(RenderBackend&)>;

// Frames as the renderer sends them: world draws, lights, post and tint, screen text,
// clips, frames far larger than the last and far smaller.
std::vector<Frame> frames() {
    std::vector<Frame> out;
    out.push_back([](RenderBackend& b) {  // plain: untextured, unlit, no lights
        FrameSetup s;
        s.width = 640, s.height = 360;
        s.clear = {0.1f, 0.2f, 0.3f, 1};
        b.begin_frame(s);
        // The vertices are local and gone when this function returns, while the drawing thread may
        // get to them later; the threaded back end has to copy them during the call. The same goes
        // for the clip rectangle in the next frame.
        auto q = quad(0, 10);
        b.draw_triangles(-1, q.data(), 4, kQuadIndices.data(), 6, false);
        b.end_world();
        b.draw_text("DejaVu Sans", 18, "Score 12", {4.5f, 6}, {1, 1, 0, 1}, false);
        b.present();
    });
    out.push_back([](RenderBackend& b) {  // lit world, lights, post, tint, clipped UI
        FrameSetup s;
        s.width = 640, s.height = 360;
        s.ambient = {0.3f, 0.3f, 0.4f, 1};
        s.lights = {{{100, 50}, 40, {2.5f, 1, 0.5f, 1}}, {{300, 200}, 12, {0.2f, 0.9f, 1, 1}}};
        s.post_active = true, s.post = {1.2f, 1, 0.8f, 1};
        s.tint_active = true, s.tint = {-0.2f, 0.1f, 0, 0};
        b.begin_frame(s);
        auto q = quad(20, 200);
        b.draw_triangles(0, q.data(), 4, kQuadIndices.data(), 6, true);
        b.draw_text("DejaVu Sans", 12, "lit", {1, 2}, {1, 1, 1, 0.5f}, true);
        // Only 3 of the 6 indices are passed, so the count given must be respected, not the length
        // of the array.
        b.draw_triangles(1, q.data(), 4, kQuadIndices.data(), 3, false);
        b.end_world();
        Rect clip{10, 20, 300.5f, 100.25f};
        b.set_clip(&clip);
        b.draw_text("WenQuanYi Micro Hei", 24, "金币 7", {11, 21}, {0.5f, 0.5f, 0.5f, 1}, false);
        b.draw_triangles(-1, q.data(), 4, kQuadIndices.data(), 6, false);
        b.set_clip(nullptr);
        b.draw_text("DejaVu Sans", 12, "", {0, 0}, {1, 1, 1, 1}, false);
        b.present();
    });
    out.push_back([](RenderBackend& b) {  // a crowd: many batches, many vertices
        FrameSetup s;
        s.width = 1280, s.height = 720;
        b.begin_frame(s);
        for (int batch = 0; batch < 20; ++batch) {
            std::vector<Vertex> v;
            std::vector<int> idx;
            for (int i = 0; i < 50; ++i) {
                auto q = quad(float(batch * 50 + i), uint8_t(i));
                // The base index is the vertex count before this quad is added, so the indices
                // must be written before the insert: the second quad's start at 4. A batch ends up
                // with 50 quads, 200 vertices and 300 indices.
                for (int k : kQuadIndices) idx.push_back(int(v.size()) + k);
                v.insert(v.end(), q.begin(), q.end());
            }
            b.draw_triangles(batch % 3, v.data(), int(v.size()), idx.data(), int(idx.size()), batch % 2 == 0);
        }
        b.end_world();
        b.present();
    });
    out.push_back([](RenderBackend& b) {  // nearly nothing after a large frame
        b.begin_frame(FrameSetup{});
        b.end_world();
        b.draw_text("DejaVu Sans", 30, "Paused", {600, 300}, {1, 1, 1, 1}, false);
        b.present();
    });
    return out;
}

std::unique_ptr<eng::Atlas> test_atlas(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto path = dir / ("threaded_backend_" + name + ".json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded. Its one use is the load, and it is removed straight after.
    std::ofstream(path) << R"({"image": "none.png", "pixels_per_unit": 32, "regions": {}})";
    auto atlas = eng::Atlas::load(name, path.string());
    std::filesystem::remove(path);
    return atlas;
}

}  // namespace

// Sends the same frames to a fake called directly and to one behind the drawing thread, then
// compares the noted lines. A call made on the wrong thread would carry its mark and break the
// match.
TEST(ThreadedBackendTest, DrawsExactlyTheCallsADirectBackEndGets) {
    Calls direct_calls, drawn_calls;
    {
        FakeBackend direct(direct_calls);
        auto t = threaded(drawn_calls);
        EXPECT_STREQ(t->name(), "fake");
        EXPECT_TRUE(t->draws_pixels());
        // Twice round, so that each buffer is reused after frames of other sizes.
        for (int round = 0; round < 2; ++round)
            for (const Frame& f : frames()) {
                f(direct);
                f(*t);
            }
        // Waits for the drawing thread to catch up; without it the last frames might still be
        // missing from drawn_calls.
        t->finish();
        EXPECT_EQ(drawn_calls.take(), direct_calls.take());
    }
    // The back end that draws is destroyed on its own thread too.
    EXPECT_EQ(drawn_calls.take().back(), "destroyed");
}

TEST(ThreadedBackendTest, AnswersAsDirectAndInOrder) {
    Calls direct_calls, drawn_calls;
    FakeBackend direct(direct_calls);
    auto t = threaded(drawn_calls);
    auto atlas = test_atlas("crates");
    int w = 0, h = 0, dw = 0, dh = 0;
    t->output_size(w, h);
    direct.output_size(dw, dh);
    EXPECT_EQ(w, dw);
    EXPECT_EQ(h, dh);

    // A frame cut by calls that answer: each answer is the direct one, and the calls
    // reach the back end after what was recorded before them.
    auto frame = [&](RenderBackend& b, std::vector<std::string>& answers) {
        FrameSetup s;
        s.width = 640, s.height = 360;
        b.begin_frame(s);
        auto q = quad(0, 1);
        b.draw_triangles(-1, q.data(), 4, kQuadIndices.data(), 6, false);
        // The answer is needed at once, so what was recorded so far has to be drawn first; the
        // comparison of the lines at the end shows that the order is kept.
        const eng::TexturePlace p = b.place(*atlas);
        answers.push_back(std::to_string(p.texture) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                          std::to_string(p.inv_w) + " " + std::to_string(p.inv_h));
        const Vec2 size = b.measure_text("DejaVu Sans", 16, "Level 3");
        answers.push_back(std::to_string(size.x) + "x" + std::to_string(size.y));
        b.end_world();
        std::string error;
        // Both the result and the error text have to come back across the threads: the first save
        // adds "1", the second, with an empty path, adds "0no path".
        answers.push_back(std::to_string(b.save_png("shot.png", error)) + error);
        answers.push_back(std::to_string(b.save_png("", error)) + error);
        b.present();
    };
    std::vector<std::string> direct_answers, answers;
    frame(direct, direct_answers);
    frame(*t, answers);
    t->finish();
    EXPECT_EQ(answers, direct_answers);
    EXPECT_EQ(drawn_calls.take(), direct_calls.take());
}

// The renderer asks the size at the start of each frame, while the frame before is
// still being drawn: a resize still reaches the next frame.
TEST(ThreadedBackendTest, AResizeReachesTheFramesThatFollow) {
    Calls calls;
    auto t = threaded(calls, 20);
    std::vector<int> widths;
    for (int i = 0; i < 6; ++i) {
        int w = 0, h = 0;
        t->output_size(w, h);
        widths.push_back(w);
        // The resize falls after frame 1 has asked for its size, so frame 2 is the first to see
        // 800. The 20 ms present makes it likely that the frame before is still being drawn when
        // the question comes.
        if (i == 1) calls.width = 800;
        t->begin_frame(FrameSetup{});
        t->end_world();
        t->present();
    }
    EXPECT_EQ(widths, (std::vector<int>{640, 640, 800, 800, 800, 800}));
}

TEST(ThreadedBackendTest, MeasuresWithItsOwnMeasurerOnTheCallingThread) {
    Calls calls;
    std::thread::id measured_on;
    // The measurer given here answers in place of the drawing back end: 3 characters at size 10
    // give 30 by 15, with no need to wait for the other thread.
    auto t = threaded(calls, 0, [&](const std::string&, int size, const std::string& text) {
        measured_on = std::this_thread::get_id();
        return Vec2{float(size * text.size()), size * 1.5f};
    });
    const Vec2 size = t->measure_text("DejaVu Sans", 10, "abc");
    EXPECT_EQ(size.x, 30);
    EXPECT_EQ(size.y, 15);
    EXPECT_EQ(measured_on, std::this_thread::get_id());
    t->finish();
    EXPECT_TRUE(calls.take().empty()) << "the drawing back end was asked";
}

// The window polls its events between frames: only with nothing being drawn, and only
// after a frame cut by a call was drawn to its end.
TEST(ThreadedBackendTest, RunsBetweenFramesWithNothingBeingDrawn) {
    Calls calls;
    auto t = threaded(calls, 5);
    std::vector<std::string> seen;
    // Notes whether a frame is being drawn and the last line the fake wrote, which tells how far
    // the drawing had come when the hook ran.
    t->set_between_frames([&] {
        seen.push_back(std::string(t->idle() ? "idle" : "drawing") + " after " + calls.last());
    });
    for (int i = 0; i < 3; ++i) {
        t->begin_frame(FrameSetup{});
        t->end_world();
        std::string error;
        // Saving splits the second frame in two, and the part before the save is drawn early. The
        // hook must not take that for the end of a frame, so its next report still follows a
        // present.
        if (i == 1) t->save_png("cut.png", error);
        t->present();
    }
    t->finish();
    // Three frames give three reports, the first before anything was drawn. The last present has
    // none after it, as no further frame begins.
    EXPECT_EQ(seen, (std::vector<std::string>{"idle after nothing", "idle after present", "idle after present"}));
}

TEST(ThreadedBackendTest, AFrameInFlightAtTheEndIsDrawnWhole) {
    Calls calls;
    std::vector<std::string> at_leave;
    {
        // The long present keeps the second frame unfinished when the scope closes, so the
        // destructor has to wait for it. The leave function stores the lines as they stand when it
        // is called.
        auto t = threaded(calls, 60, {}, [&] { at_leave = calls.take(); });
        frames()[1](*t);
        frames()[0](*t);  // waits for the first, then is in flight as the back end goes
    }
    const std::vector<std::string> lines = calls.take();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "present"), 2);
    EXPECT_EQ(lines[lines.size() - 2], "present");
    EXPECT_EQ(lines.back(), "destroyed");
    // The lines seen by the leave function already include "destroyed", so it runs after the
    // drawing back end is gone.
    EXPECT_EQ(at_leave, lines);  // the last thing on the drawing thread
}

// A factory that returns null and one that throws both end in a runtime_error from the
// constructor, so the failure reaches the caller and doesn't stay on the drawing thread.
TEST(ThreadedBackendTest, NoBackEndMadeIsAnError) {
    EXPECT_THROW(eng::ThreadedBackend([] { return std::unique_ptr<RenderBackend>(); }), std::runtime_error);
    EXPECT_THROW(eng::ThreadedBackend([]() -> std::unique_ptr<RenderBackend> { throw std::runtime_error("no GL"); }),
                 std::runtime_error);
}

}  // namespace vexlo_test
