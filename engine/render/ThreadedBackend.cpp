/*
 * Runs another back end on its own thread while the caller records the next frame. Two recordings
 * alternate: hand_over() gives the filled one to loop(), which replays it, and the caller goes on
 * in the other. There is one job slot, guarded by mutex_ and marked by busy_, so a second job
 * waits for the first. Calls that need an answer travel through the same slot and block until it
 * is free again.
 */
#include "engine/render/ThreadedBackend.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace eng {

ThreadedBackend::ThreadedBackend(Make make, Measure measure, std::function<void()> leave)
    : measure_(std::move(measure)) {
    thread_ = std::thread([this, make = std::move(make), leave = std::move(leave)] { loop(make, leave); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return started_; });
    // loop() leaves by itself when there is no inner back end, but needs the mutex to do so, hence
    // the unlock before the join. Throwing with the thread still joinable would end the program.
    if (!inner_) {
        lock.unlock();
        thread_.join();
        throw std::runtime_error("the drawing thread made no back end");
    }
}

ThreadedBackend::~ThreadedBackend() {
    {
        std::unique_lock lock(mutex_);
        // A job already handed over is completed before the stop; a recording not yet handed over
        // is dropped.
        wait_idle(lock);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ThreadedBackend::loop(const Make& make, const std::function<void()>& leave) {
    std::unique_ptr<RenderBackend> made;
    safe_call("making the drawing back end", [&] { made = make(); });
    {
        std::lock_guard lock(mutex_);
        inner_ = std::move(made);
        if (inner_) {
            name_ = inner_->name();
            draws_pixels_ = inner_->draws_pixels();
            inner_->output_size(width_, height_);
        }
        // Set even when no back end was made, or the constructor would wait forever.
        started_ = true;
    }
    changed_.notify_all();
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return busy_ || stop_ || !inner_; });
        if (!busy_) break;  // stopped, with nothing left to draw
        const RecordedFrame* frame = job_frame_;
        // Taken out so that the job runs without the lock. busy_ stays true meanwhile, which keeps
        // other threads off the frame and inner_.
        std::function<void(RenderBackend&)> call = std::move(job_call_);
        lock.unlock();
        if (frame) safe_call("drawing a frame", [&] { frame->replay(*inner_); });
        if (call) safe_call("a call on the drawing thread", [&] { call(*inner_); });
        lock.lock();
        // A job without a frame leaves whole_ as the last frame set it.
        if (frame) whole_ = frame->whole();
        job_frame_ = nullptr;
        job_call_ = nullptr;
        busy_ = false;
        lock.unlock();
        changed_.notify_all();
    }
    // Destroyed on the thread that made it, and before leave runs.
    inner_.reset();
    if (leave) safe_call("leaving the drawing thread", leave);
}

void ThreadedBackend::wait_idle(std::unique_lock<std::mutex>& lock) const {
    changed_.wait(lock, [this] { return !busy_; });
}

void ThreadedBackend::hand_over(std::function<void(RenderBackend&)> call) {
    RecordedFrame& frame = recording();
    if (frame.empty() && !call) return;
    {
        std::unique_lock lock(mutex_);
        wait_idle(lock);
        // The other buffer is drawn: it takes the recording from here on.
        job_frame_ = frame.empty() ? nullptr : &frame;
        job_call_ = std::move(call);
        busy_ = true;
    }
    changed_.notify_all();
    if (!frame.empty()) {
        // Recording 0 is now being drawn, so the caller moves to 1. Clearing that one is possible
        // because wait_idle() above saw its job end.
        recording_ ^= 1;
        recording().clear();
    }
}

void ThreadedBackend::finish() {
    std::unique_lock lock(mutex_);
    wait_idle(lock);
}

bool ThreadedBackend::idle() const {
    std::lock_guard lock(mutex_);
    return !busy_ && whole_;
}

void ThreadedBackend::output_size(int& w, int& h) const {
    std::lock_guard lock(mutex_);
    // inner_ is asked directly only between jobs and after a whole frame; otherwise the last known
    // size is returned.
    if (!busy_ && whole_) inner_->output_size(width_, height_);
    w = width_, h = height_;
}

void ThreadedBackend::run_on_thread(const std::function<void(RenderBackend&)>& f) {
    // Whatever is recorded so far goes along and is replayed before f, which may cut a frame in
    // two. finish() keeps f and the caller's locals alive until the job ends. Calling this from
    // the drawing thread would wait on its own job forever.
    hand_over([&f](RenderBackend& b) { f(b); });
    finish();
}

TexturePlace ThreadedBackend::place(const Atlas& atlas) {
    TexturePlace place;
    run_on_thread([&](RenderBackend& b) { place = b.place(atlas); });
    return place;
}

Vec2 ThreadedBackend::measure_text(const std::string& font_family, int pixel_size, const std::string& text) {
    // Measuring here spares the wait and does not cut the frame.
    if (measure_) return measure_(font_family, pixel_size, text);
    Vec2 size;
    run_on_thread([&](RenderBackend& b) { size = b.measure_text(font_family, pixel_size, text); });
    return size;
}

bool ThreadedBackend::save_png(const std::string& path, std::string& error) {
    bool ok = false;
    run_on_thread([&](RenderBackend& b) { ok = b.save_png(path, error); });
    return ok;
}

void ThreadedBackend::present() {
    recording().present();
    bool whole = false;
    {
        std::unique_lock lock(mutex_);
        // The previous job must end first, since whole_ is written as it finishes.
        wait_idle(lock);
        whole = whole_;
    }
    // A frame cut by a call is drawn to its end before the events are polled.
    if (!whole) {
        hand_over({});
        finish();
    }
    if (between_frames_) between_frames_();
    {
        // The size after the events just polled (a resize), for the next frame.
        std::lock_guard lock(mutex_);
        inner_->output_size(width_, height_);
    }
    // After a cut frame the recording was already handed over above, so an empty one makes this
    // return at once.
    hand_over({});
}

}  // namespace eng
