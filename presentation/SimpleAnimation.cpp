/*
 * Steps a sprite list on a SpriteRenderer from the fixed update. awake turns frameRate into a
 * counter threshold; fixed_update fills the counter and calls advance, which moves
 * _animation_index, folds it into sprite_index and sets the sprite. Setup and SetFrames swap the
 * frames and keep the place in the cycle, except that Setup draws a new one when
 * random_frame_start is set.
 */
#include "presentation/SimpleAnimation.h"

#include <nlohmann/json.hpp>

#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/SimpleAnimationScript.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(SimpleAnimation);

void SimpleAnimation::describe(eng::Fields<SimpleAnimation>& f) {
    f.custom(
         "mode",
         [](SimpleAnimation& a, const nlohmann::json& j) {
             // Accepts the number 1 or the name; other values mean ABCABC. Saving writes the
             // enum's number, so reading it back relies on ABCBA_PingPong being 1.
             a.mode = (j.is_number_integer() ? j.get<int>() == 1 : j == "ABCBA_PingPong") ? AnimationType::ABCBA_PingPong
                                                                                            : AnimationType::ABCABC;
         },
         [](const SimpleAnimation& a) { return nlohmann::json(static_cast<int>(a.mode)); })
        .add("animationFramesArray", &SimpleAnimation::animationFramesArray)
        .add("frameRate", &SimpleAnimation::frameRate)
        .add("random_frame_start", &SimpleAnimation::random_frame_start)
        .add("looping", &SimpleAnimation::looping);
}

void SimpleAnimation::awake() {
    frames_btw_sprites = SimpleAnimationScript::frames_between(frameRate);
    spriteRenderer_ = game_object().get_component<eng::SpriteRenderer>();
    if (random_frame_start) random_start();
}

void SimpleAnimation::Setup(eng::SpriteRenderer* renderer, const std::vector<eng::Sprite>& sprites) {
    spriteRenderer_ = renderer;
    animationFramesArray = sprites;
    if (random_frame_start) random_start();
}

void SimpleAnimation::SetFrames(const std::vector<eng::Sprite>& sprites) {
    animationFramesArray = sprites;
    // The current index may lie past the end of a shorter list; then the old sprite stays until
    // advance wraps the index.
    if (auto* r = spriteRenderer_.get(); r && sprite_index >= 0 && sprite_index < static_cast<int>(sprites.size()))
        r->sprite = sprites[static_cast<size_t>(sprite_index)];
}

void SimpleAnimation::random_start() {
    // The upper bound leaves room for the increment in advance without overflowing int.
    _animation_index = Extensions::Range(NetworkLogic::graphics_random, 0, 2147483646);
    advance();
}

void SimpleAnimation::fixed_update() {
    if (GameLogic::run.Paused || animationFramesArray.empty()) return;
    // At time scale 1 and threshold 5 the counter goes 1.2, 2.4, 3.6, 4.8, 6.0, so the sprite
    // changes on the fifth step.
    _animationFrameCounter += 1.2f * eng::Time::time_scale();
    if (_animationFrameCounter >= static_cast<float>(frames_btw_sprites)) {
        _animationFrameCounter = 0.0f;
        advance();
    }
}

void SimpleAnimation::advance() {
    const int n = static_cast<int>(animationFramesArray.size());
    ++_animation_index;
    if (n == 0) return;
    if (mode == AnimationType::ABCBA_PingPong) {
        // Three frames give a period of 5 and the order 0, 1, 2, 2, 1.
        const int period = 2 * n - 1;
        _animation_index %= period;
        sprite_index = _animation_index >= n ? period - _animation_index : _animation_index;
    } else {
        _animation_index %= n;
        sprite_index = _animation_index;
    }
    if (auto* r = spriteRenderer_.get(); r && sprite_index < n) r->sprite = animationFramesArray[static_cast<size_t>(sprite_index)];
}

}  // namespace vexlo
