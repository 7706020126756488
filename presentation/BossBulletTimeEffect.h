#pragma once
// The boss-arrival cinematic, on the overlay object under the level camera. When a
// boss first comes into view: after a delay the overlay shows with a sound, the
// game drops into slow motion, the bosses and the hero are drawn above the rest,
// the camera leans toward the boss, every other enemy freezes in a tint and the
// bosses' contact damage is scaled down; at the end the overlay fades, the camera
// comes back and everything is put back. Later waits run on real time, so the slow
// motion does not stretch them.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class cameraFollow;

class BossBulletTimeEffect : public eng::ComponentOf<BossBulletTimeEffect> {
public:
    static constexpr const char* TypeName = "BossBulletTimeEffect";
    static void describe(eng::Fields<BossBulletTimeEffect>& f);

    // Set in the scene.
    float DelayBeforeShowing = 1.0f;
    float duration = 4.0f;
    float fadeout_duration = 1.0f;
    eng::Color frozenEnemiesColor{0.55f, 0.65f, 1.0f, 1.0f};
    float cameraSpeedDuringShift = 0.03f;
    int game_rallenty_during_animation = 3;
    float timeBeforeFreeze = 0.15f;
    SoundEffect se;

    // Run time.
    eng::Ref<eng::SpriteRenderer> _spriteRenderer;
    eng::Color startingColor = eng::Color::white();
    eng::Ref<cameraFollow> camera_follow;
    std::vector<eng::Ref<eng::GameObject>> enemies_to_allow;
    float defaultCameraFollowSpeed = 0.0f;
    eng::Tween scheduled_call;
    bool Initialized() const { return initialized_; }
    // The overlay is showing: a cinematic is playing.
    bool playing() const;

    void Initialize();
    // A boss came into view: it joins the coming cinematic, whose start waits again.
    void Show(eng::GameObject* boss);
    void Clear() { enemies_to_allow.clear(); }

private:
    void Opening();
    void Freeze();
    void Restore();
    float factor() const;
    bool initialized_ = false;
};

}  // namespace vexlo
