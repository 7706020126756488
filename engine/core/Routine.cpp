/*
 * Counts down the wait a suspended coroutine has set and resumes the coroutine, passing an
 * exception raised inside it on to the caller.
 */
#include "engine/core/Routine.h"

namespace eng {

bool Routine::ready(float scaled_dt, float unscaled_dt) {
    if (done()) return false;
    auto& p = h_.promise();
    if (p.wait_scaled > 0.0f) {
        // With a wait of 0.5 and steps of 0.2, two calls return false and the third true; the
        // overshoot is dropped.
        p.wait_scaled -= scaled_dt;
        if (p.wait_scaled > 0.0f) return false;
        p.wait_scaled = 0.0f;
        return true;
    }
    if (p.wait_unscaled > 0.0f) {
        p.wait_unscaled -= unscaled_dt;
        if (p.wait_unscaled > 0.0f) return false;
        p.wait_unscaled = 0.0f;
        return true;
    }
    if (p.until) {
        if (!p.until()) return false;
        p.until = nullptr;
    }
    return true;
}

void Routine::resume() {
    if (done()) return;
    h_.resume();
    if (h_.promise().error) {
        auto e = h_.promise().error;
        h_.promise().error = nullptr;
        std::rethrow_exception(e);
    }
}

}  // namespace eng
