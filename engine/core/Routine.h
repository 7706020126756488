#pragma once
// Routines: C++20 coroutines resumed by the engine once per frame.
//   eng::Routine blink(...) { co_await eng::NextFrame{}; co_await eng::WaitSeconds{0.5f}; }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace eng {

using RoutineId = uint64_t;

class Routine {
public:
    struct promise_type {
        float wait_scaled = 0.0f;
        float wait_unscaled = 0.0f;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    // True when the routine may be resumed this frame (its wait is over).
    bool ready(float scaled_dt, float unscaled_dt);
    // Resumes once; rethrows an exception the routine raised.
    void resume();

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Waits: one frame; scaled seconds; real seconds; until a predicate holds.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) const noexcept {}
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait_scaled = seconds; }
    void await_resume() const noexcept {}
};
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait_unscaled = seconds; }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) { h.promise().until = std::move(predicate); }
    void await_resume() const noexcept {}
};

}  // namespace eng
