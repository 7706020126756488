/*
 * Drives a sprite animation for an owner that calls Step itself; pause and time scale are left to
 * that caller. Setup or SetFrames supplies the frames, Step counts up to the threshold, advance
 * picks the index and show puts the sprite on the renderer. When a non-looping run ends, terminate
 * stops the stepping and calls the callback. Neither Setup nor SetFrames rewinds, so Reset comes
 * before a replay.
 */
#include "presentation/SimpleAnimationScript.h"

#include <limits>

#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {

int SimpleAnimationScript::frames_between(int rate) {
    // Avoids a division by zero and gives a threshold that the counter in effect never reaches.
    if (rate <= 0) return std::numeric_limits<int>::max();
    // The float result is cut, not rounded: rate 4 comes out just under 15 and gives 14. Rates
    // above 60 give 0, so each step advances.
    return static_cast<int>(1.0f / (static_cast<float>(rate) / 60.0f));
}

void SimpleAnimationScript::set_frameRate(int rate) {
    frameRate_ = rate;
    frames_btw_sprites = frames_between(rate);
}

void SimpleAnimationScript::Setup(eng::SpriteRenderer* renderer, const std::vector<eng::Sprite>& sprites) {
    frames_btw_sprites = frames_between(frameRate_);
    spriteRenderer = renderer;
    SetFrames(sprites);
    if (random_frame_start) {
        _animation_index = Extensions::Range(NetworkLogic::graphics_random, 0, 2147483646);
        advance();
    }
}

void SimpleAnimationScript::SetFrames(const std::vector<eng::Sprite>& sprites) {
    frames_.assign(sprites.begin(), sprites.end());
    has_frames_ = true;
    show();
}

void SimpleAnimationScript::Reset() {
    _animationFrameCounter = 0.0f;
    _animation_index = 0;
    sprite_index = 0;
}

void SimpleAnimationScript::Step() {
    if (!has_frames_ || frames_.empty()) return;
    _animationFrameCounter += 1.2f;
    if (_animationFrameCounter >= static_cast<float>(frames_btw_sprites)) {
        _animationFrameCounter = 0.0f;
        advance();
    }
}

void SimpleAnimationScript::advance() {
    const int n = static_cast<int>(frames_.size());
    if (n == 0) return;
    ++_animation_index;
    sprite_index = 0;
    if (mode == AnimationType::ABCBA_PingPong) {
        // Both end frames are shown once per round: three frames give 4 and the order 0, 1, 2, 1.
        const int p = 2 * n - 2;
        // A single frame gives 0, which must not reach the modulo below.
        if (p == 0) {
            _animation_index = 0;
        } else {
            if (_animation_index >= p) {
                if (!loop) {
                    terminate();
                    return;
                }
                _animation_index %= p;
            }
            sprite_index = _animation_index >= n ? p - _animation_index : _animation_index;
        }
    } else {
        if (_animation_index >= n) {
            if (!loop) {
                terminate();
                return;
            }
            _animation_index %= n;
        }
        sprite_index = _animation_index;
    }
    show();
}

void SimpleAnimationScript::show() {
    eng::SpriteRenderer* r = spriteRenderer.get();
    if (!r || sprite_index < 0 || sprite_index >= static_cast<int>(frames_.size())) return;
    r->sprite = frames_[static_cast<size_t>(sprite_index)];
}

void SimpleAnimationScript::terminate() {
    // Cleared before the callback, so that frames set inside it stay in force.
    has_frames_ = false;
    if (finished_callback) {
        // A copy runs, so the callback may replace finished_callback while it is being called.
        auto cb = finished_callback;
        cb();
    }
}

}  // namespace vexlo
