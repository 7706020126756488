#pragma once
// A looping sprite cycle for scenery and effects: forward, or back and forth with
// the last frame shown twice. Stands still while the game is paused.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "presentation/AnimationData.h"

namespace eng {
class SpriteRenderer;
}

namespace vexlo {

class SimpleAnimation : public eng::ComponentOf<SimpleAnimation> {
public:
    static constexpr const char* TypeName = "SimpleAnimation";
    static void describe(eng::Fields<SimpleAnimation>& f);

    AnimationType mode = AnimationType::ABCABC;
    std::vector<eng::Sprite> animationFramesArray;
    int frameRate = 12;
    bool random_frame_start = false;
    bool looping = true;
    float _animationFrameCounter = 0.0f;
    int _animation_index = 0;
    int frames_btw_sprites = 5;
    int sprite_index = 0;

    void Setup(eng::SpriteRenderer* renderer, const std::vector<eng::Sprite>& sprites);
    void SetFrames(const std::vector<eng::Sprite>& sprites);

    void awake() override;
    void fixed_update() override;

private:
    void advance();
    void random_start();
    eng::Ref<eng::SpriteRenderer> spriteRenderer_;
};

}  // namespace vexlo
