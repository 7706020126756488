#pragma once
// Keyed, directional sprite animator: plays one of its named clips in the block of
// sprites that matches the actor's facing (keypad codes 2 down, 4 left, 6 right, 8 up).
// Frames step once per fixed step; a facing change is taken at the next frame.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/AnimationView.h"
#include "engine/core/Registry.h"
#include "presentation/AnimationData.h"
#include "presentation/SimpleAnimationScript.h"

namespace eng {
class SpriteRenderer;
}

namespace vexlo {

class SpriteAnimator : public eng::ComponentOf<SpriteAnimator, AnimationView> {
public:
    static constexpr const char* TypeName = "SpriteAnimator";
    static void describe(eng::Fields<SpriteAnimator>& f) { f.add("animations", &SpriteAnimator::animations); }

    SpriteAnimator();
    // A copy takes the clips only.
    SpriteAnimator(const SpriteAnimator& o);

    std::vector<AnimationData> animations;
    int animation_index = 0;
    std::string current_animation_key;
    bool paused = false;
    SimpleAnimationScript simpleAnimationScript;

    bool initialized() const { return initialized_; }
    eng::SpriteRenderer* spriteRenderer() const;

    // Throws when renderer is null.
    void Setup(eng::SpriteRenderer* renderer);
    // Throws when the animator is not set up, the key is unknown or has no sprites,
    // or no renderer is bound.
    void play(const std::string& key, bool loop, std::function<void()> finished_callback);
    bool try_play(const std::string& key, bool loop, std::function<void()> finished_callback);
    bool has_animation(const std::string& key);
    float animation_duration(const std::string& key);
    void stop();
    void pause() { paused = true; }
    void resume() { paused = false; }

    int direction() const { return direction_; }
    // Turns to a facing, its frames shown at once: the animator needs no hook of its own
    // each frame (thousands of enemies have one).
    void set_direction(int code);
    // Loads the frames of a new facing, if any is pending.
    void refresh();

    void fixed_update() override;

    bool view_play(const std::string& key, bool loop, std::function<void()> finished) override {
        return try_play(key, loop, std::move(finished));
    }
    void view_bind_renderer() override;
    void view_remove() override;

private:
    int find(const std::string& key) const;
    void take_block(const AnimationData& clip);
    bool initialized_ = false;
    eng::Ref<eng::SpriteRenderer> renderer_;
    int direction_ = 2;
    bool ani_frames_dirty_ = false;
    std::vector<eng::Sprite> spriteArray_;
};

}  // namespace vexlo
