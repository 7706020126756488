#pragma once
// A back end whose drawing runs on a thread of its own. That thread makes the back end
// that draws (`make`), replays each frame on it and presents, while the calling thread
// records the next frame: at most one frame is in flight, and present() waits only
// while the one before is still being drawn.
//
// Calls that answer (place, save_png, and measure_text without a measurer of its own)
// first hand over what was recorded so far, then run on the drawing thread and wait.
// output_size() answers the size seen when the drawing thread was last idle.
// Destroying it draws the frame in flight, then stops the thread; the back end that
// draws is made and destroyed on that thread.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/render/RecordedFrame.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class ThreadedBackend : public RenderBackend {
public:
    using Make = std::function<std::unique_ptr<RenderBackend>()>;
    using Measure = std::function<Vec2(const std::string& font_family, int pixel_size, const std::string& text)>;

    // `measure` answers measure_text on the calling thread; `leave` runs last on the
    // drawing thread. Throws std::system_error when no thread can start, and
    // std::runtime_error when `make` gives no back end.
    explicit ThreadedBackend(Make make, Measure measure = {}, std::function<void()> leave = {});
    ~ThreadedBackend() override;
    ThreadedBackend(const ThreadedBackend&) = delete;
    ThreadedBackend& operator=(const ThreadedBackend&) = delete;

    const char* name() const override { return name_.c_str(); }
    bool draws_pixels() const override { return draws_pixels_; }
    void output_size(int& w, int& h) const override;

    void begin_frame(const FrameSetup& setup) override { recording().begin_frame(setup); }
    TexturePlace place(const Atlas& atlas) override;
    void draw_triangles(int texture, const Vertex* v, int vertex_count, const int* indices, int index_count,
                        bool lit) override {
        recording().draw_triangles(texture, v, vertex_count, indices, index_count, lit);
    }
    Vec2 measure_text(const std::string& font_family, int pixel_size, const std::string& text) override;
    void draw_text(const std::string& font_family, int pixel_size, const std::string& text, Vec2 top_left,
                   Color color, bool lit) override {
        recording().draw_text(font_family, pixel_size, text, top_left, color, lit);
    }
    void end_world() override { recording().end_world(); }
    void set_clip(const Rect* pixels) override { recording().set_clip(pixels); }
    bool save_png(const std::string& path, std::string& error) override;
    void present() override;
    void finish() override;
    bool draws_meanwhile() const override { return true; }

    // Runs on the calling thread at each hand-over of a frame, once the frames before
    // are drawn whole and before this one starts (the window polls its events there).
    void set_between_frames(std::function<void()> f) { between_frames_ = std::move(f); }
    // Nothing is being drawn, and the last frame handed over was whole: the drawing
    // back end's target may be touched from the calling thread until the next hand-over.
    bool idle() const;
    // Hands over what was recorded, runs `f` on the drawing thread with its back end,
    // and waits for it.
    void run_on_thread(const std::function<void(RenderBackend&)>& f);

private:
    RecordedFrame& recording() { return frames_[recording_]; }
    void loop(const Make& make, const std::function<void()>& leave);
    // Waits for the drawing thread, then gives it the recorded frame (when there is
    // one) and `call`.
    void hand_over(std::function<void(RenderBackend&)> call);
    void wait_idle(std::unique_lock<std::mutex>& lock) const;

    Measure measure_;
    std::function<void()> between_frames_;
    std::string name_ = "threaded";
    bool draws_pixels_ = false;

    RecordedFrame frames_[2];
    int recording_ = 0;  // frames_[recording_] is this thread's; the other may be in flight

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    // Under mutex_:
    bool started_ = false;
    bool busy_ = false;  // a frame or a call was handed over and is not done
    bool stop_ = false;
    bool whole_ = true;  // the last frame handed over ended with its present
    const RecordedFrame* job_frame_ = nullptr;
    std::function<void(RenderBackend&)> job_call_;
    std::unique_ptr<RenderBackend> inner_;
    mutable int width_ = 0, height_ = 0;

    std::thread thread_;
};

}  // namespace eng
