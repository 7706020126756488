/*
 * Plays keyed sprite clips by cutting the block for the current facing out of a clip's flat sprite
 * list and handing it to simpleAnimationScript, which fixed_update then steps. A renderer must be
 * bound through Setup or view_bind_renderer before play. Lookups and playback share
 * animation_index: it selects the clip whose block a later turn loads, and -1 makes a turn do
 * nothing. play reports trouble by throwing, while try_play, the path view_play takes, turns it
 * into false.
 */
#include "presentation/SpriteAnimator.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(SpriteAnimator);

// The first binding stays, as later calls return early. An object without a SpriteRenderer remains
// uninitialized, and play throws until one is bound.
void SpriteAnimator::view_bind_renderer() {
    if (initialized_) return;
    if (eng::SpriteRenderer* r = game_object().get_component<eng::SpriteRenderer>()) Setup(r);
}

void SpriteAnimator::view_remove() { eng::destroy(this); }

SpriteAnimator::SpriteAnimator() {
    animations.push_back(AnimationData("Move", {}, 12, AnimationType::ABCBA_PingPong, true));
    animations.push_back(AnimationData("Destroy", {}, 12, AnimationType::ABCABC, false));
    simpleAnimationScript.mode = AnimationType::ABCBA_PingPong;
    simpleAnimationScript.set_frameRate(12);
    simpleAnimationScript.loop = true;
    spriteArray_.resize(3);
}

// Playback state is not copied: the new animator faces down (2), holds no renderer and must be set
// up before it can play.
SpriteAnimator::SpriteAnimator(const SpriteAnimator& o) : ComponentOf(o), animations(o.animations) {
    simpleAnimationScript.mode = AnimationType::ABCBA_PingPong;
    simpleAnimationScript.set_frameRate(12);
    simpleAnimationScript.loop = true;
    spriteArray_.resize(3);
}

eng::SpriteRenderer* SpriteAnimator::spriteRenderer() const { return renderer_.get(); }

void SpriteAnimator::Setup(eng::SpriteRenderer* renderer) {
    if (!renderer) throw std::invalid_argument("spriterenderer cannot be null");
    renderer_ = renderer;
    initialized_ = true;
}

int SpriteAnimator::find(const std::string& key) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].key == key) return static_cast<int>(i);
    return -1;
}

// The sprite list holds the directions one after another in equal blocks. With 12 sprites and 4
// directions, per is 3; facing 6 gives block 6 / 2 - 1 = 2, so sprites 6 to 8 are taken.
void SpriteAnimator::take_block(const AnimationData& clip) {
    if (clip.directions <= 1) {
        spriteArray_ = clip.sprites;
        return;
    }
    const size_t per = clip.sprites.size() / static_cast<size_t>(clip.directions);
    int block = direction_ / 2 - 1;
    // A code without a block of its own falls back to the first one, such as 8 (block 3) in a clip
    // with 2 directions.
    if (block < 0 || block >= clip.directions) block = 0;
    if (spriteArray_.size() != per) spriteArray_.resize(per);
    for (size_t i = 0; i < per; ++i) spriteArray_[i] = clip.sprites[i + per * static_cast<size_t>(block)];
}

void SpriteAnimator::play(const std::string& key, bool loop, std::function<void()> finished_callback) {
    if (!initialized_)
        throw std::logic_error("Animator is not initialized in " + game_object().name() + ".SpriteAnimator.play(..)");
    animation_index = find(key);
    if (animation_index < 0) throw std::invalid_argument("Animation key: \"" + key + "\" is not supported by this animator");
    current_animation_key = key;
    const AnimationData& clip = animations[static_cast<size_t>(animation_index)];
    if (clip.sprites.empty())
        throw std::invalid_argument("Animation sprites are not configured for animation key: \"" + key + "\"");
    SimpleAnimationScript& s = simpleAnimationScript;
    s.Reset();
    s.mode = clip.mode;
    s.set_frameRate(clip.frame_rate);
    s.loop = loop;
    s.finished_callback = std::move(finished_callback);
    take_block(clip);
    // initialized_ stays true once set, so the reference itself is tested too; by now the script
    // already carries the new mode, rate and callback.
    if (!renderer_.get()) throw std::logic_error("no spriterenderer is assigned in SpriteAnimator.play");
    s.Setup(renderer_.get(), spriteArray_);
}

// A missing or empty clip returns false without a log entry, and the callback is dropped uncalled;
// other failures are logged.
bool SpriteAnimator::try_play(const std::string& key, bool loop, std::function<void()> finished_callback) {
    if (!has_animation(key)) return false;
    try {
        play(key, loop, std::move(finished_callback));
        return true;
    } catch (const std::exception& e) {
        eng::log_error("Playing animation " + key + " failed on " + game_object().name() + ": " + e.what());
        return false;
    }
}

bool SpriteAnimator::has_animation(const std::string& key) {
    animation_index = find(key);
    return animation_index >= 0 && !animations[static_cast<size_t>(animation_index)].sprites.empty();
}

float SpriteAnimator::animation_duration(const std::string& key) {
    animation_index = find(key);
    if (animation_index < 0) throw std::invalid_argument("Animation key: \"" + key + "\" is not supported by this animator");
    current_animation_key = key;
    const AnimationData& clip = animations[static_cast<size_t>(animation_index)];
    if (clip.sprites.empty())
        throw std::invalid_argument("Animation sprites are not configured for animation key: \"" + key + "\"");
    // Only one facing's frames count: 24 sprites in 4 directions at 12 frames per second give 6 /
    // 12 = 0.5 seconds. A ping-pong's way back is not included.
    const int per = static_cast<int>(clip.sprites.size()) / clip.directions;
    return static_cast<float>(per) / static_cast<float>(clip.frame_rate);
}

void SpriteAnimator::stop() {
    simpleAnimationScript.ClearFrames();
    simpleAnimationScript.Reset();
}

void SpriteAnimator::set_direction(int code) {
    // A turn while paused is dropped, not kept for resume, so the caller has to send it again.
    if (code == direction_ || paused) return;
    if (animation_index < 0 || animation_index >= static_cast<int>(animations.size())) return;
    if (animations[static_cast<size_t>(animation_index)].directions <= 1) return;
    direction_ = code;
    ani_frames_dirty_ = true;
    refresh();
}

void SpriteAnimator::refresh() {
    if (!ani_frames_dirty_) return;
    ani_frames_dirty_ = false;
    if (animation_index < 0 || animation_index >= static_cast<int>(animations.size())) return;
    const AnimationData& clip = animations[static_cast<size_t>(animation_index)];
    if (clip.sprites.empty()) return;
    take_block(clip);
    if (simpleAnimationScript.has_frames()) simpleAnimationScript.SetFrames(spriteArray_);
}

void SpriteAnimator::fixed_update() {
    if (!paused) simpleAnimationScript.Step();
}

}  // namespace vexlo
