#pragma once
// Steps a sprite list on a renderer: 1.2 sixtieths of a second per fixed step,
// forward (ABCABC) or back and forth (ABCBA), looping or once with a callback.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "presentation/AnimationData.h"

namespace eng {
class SpriteRenderer;
}

namespace vexlo {

class SimpleAnimationScript {
public:
    AnimationType mode = AnimationType::ABCBA_PingPong;
    bool random_frame_start = false;
    float _animationFrameCounter = 0.0f;
    int _animation_index = 0;
    int frames_btw_sprites = 5;
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    int sprite_index = 0;
    bool loop = true;
    std::function<void()> finished_callback;

    int frameRate() const { return frameRate_; }
    void set_frameRate(int rate);
    // The counter threshold for a frame rate (60 Hz based): 12 gives 5, 4 gives 14.
    static int frames_between(int rate);

    void Setup(eng::SpriteRenderer* renderer, const std::vector<eng::Sprite>& sprites);
    // Replaces the frames and shows the one at the current index.
    void SetFrames(const std::vector<eng::Sprite>& sprites);
    void ClearFrames() { has_frames_ = false; }
    bool has_frames() const { return has_frames_; }
    const std::vector<eng::Sprite>& frames() const { return frames_; }
    void Step();
    void Reset();

private:
    void advance();
    void show();
    void terminate();
    int frameRate_ = 12;
    std::vector<eng::Sprite> frames_;
    bool has_frames_ = false;
};

}  // namespace vexlo
