/*
 * Runs the boss cinematic as a chain of timed calls: Show gathers bosses and waits, Opening
 * changes the scene and schedules the rest, Freeze stops the other enemies and Restore puts things
 * back. The steps share enemies_to_allow, which is emptied only at the end or by Clear. What
 * Opening changes in speed, drawing order, damage, camera and music has its counterpart in
 * Restore, so the two must be edited together. The timers belong to the overlay object.
 */
#include "presentation/BossBulletTimeEffect.h"

#include <algorithm>

#include "control/GameLogic.h"
#include "presentation/BulletTimeTarget.h"
#include "control/LevelSettings.h"
#include "engine/tween/TweenManager.h"
#include "foundations/GameOptions.h"
#include "presentation/SoundManager.h"
#include "presentation/cameraFollow.h"

namespace vexlo {

void BossBulletTimeEffect::describe(eng::Fields<BossBulletTimeEffect>& f) {
    f.add("DelayBeforeShowing", &BossBulletTimeEffect::DelayBeforeShowing)
        .add("duration", &BossBulletTimeEffect::duration)
        .add("fadeout_duration", &BossBulletTimeEffect::fadeout_duration)
        .add("frozenEnemiesColor", &BossBulletTimeEffect::frozenEnemiesColor)
        .add("cameraSpeedDuringShift", &BossBulletTimeEffect::cameraSpeedDuringShift)
        .add("game_rallenty_during_animation", &BossBulletTimeEffect::game_rallenty_during_animation)
        .add("timeBeforeFreeze", &BossBulletTimeEffect::timeBeforeFreeze)
        .add("se", &BossBulletTimeEffect::se);
}

VEXLO_REGISTER_COMPONENT(BossBulletTimeEffect);

namespace {
// A missing object or one without a sprite is skipped, so callers can pass the hero or a boss
// unchecked.
void set_order(eng::GameObject* go, int order) {
    if (!go) return;
    if (auto* sr = go->get_component<eng::SpriteRenderer>()) sr->order_in_layer = order;
}
// Missing options count as not muted.
bool muted() {
    const GameOptions* o = GameOptions::Instance();
    return o && o->mute;
}
void music_pitch(float delta) {
    if (SoundManager* m = SoundManager::Instance.get()) m->BGMPitchChange(delta);
}
}  // namespace

// At least 1, because Opening and Freeze divide by it: a setting of 0 or -2 gives 1.
float BossBulletTimeEffect::factor() const { return static_cast<float>(std::max(1, game_rallenty_during_animation)); }

// The renderer's enabled flag is the state itself. It is still off during the first delay, which
// lets Show accept more bosses until Opening.
bool BossBulletTimeEffect::playing() const {
    const eng::SpriteRenderer* r = _spriteRenderer.get();
    return r && r->enabled();
}

void BossBulletTimeEffect::Initialize() {
    if (eng::SpriteRenderer* r = game_object().get_component<eng::SpriteRenderer>()) {
        _spriteRenderer = r;
        // Remembered because the closing fade leaves the alpha at 0; Opening starts again from
        // this colour.
        startingColor = r->color;
        r->set_enabled(false);
    }
    if (LevelSettings* level = LevelSettings::Instance.get())
        if (eng::Camera* cam = level->camera.get()) camera_follow = cam->game_object().get_component<cameraFollow>();
    initialized_ = true;
}

void BossBulletTimeEffect::Show(eng::GameObject* boss) {
    if (!initialized_) Initialize();
    // A boss arriving while the overlay shows is not added to the running cinematic.
    if (playing()) return;
    if (boss) enemies_to_allow.emplace_back(boss);
    // Restore leaves the object inactive, so it is woken before it is given a new timer.
    game_object().set_active(true);
    if (eng::SpriteRenderer* r = _spriteRenderer.get()) r->set_enabled(false);
    // Each further boss restarts the wait: with a delay of 1 second, calls at 0 and 0.6 open the
    // cinematic at 1.6.
    scheduled_call.kill();
    eng::Ref<BossBulletTimeEffect> self(this);
    // This wait is not set to unscaled time, unlike the ones Opening schedules.
    scheduled_call = eng::TweenManager::get()
                         .delayed_call(DelayBeforeShowing,
                                       [self] {
                                           if (BossBulletTimeEffect* b = self.get()) b->Opening();
                                       })
                         .set_owner(game_object().id());
}

void BossBulletTimeEffect::Opening() {
    scheduled_call = {};
    se.Play();
    if (eng::SpriteRenderer* r = _spriteRenderer.get()) {
        r->color = startingColor;
        r->set_enabled(true);
    }
    const float k = factor();
    GameLogic::Slowmo(game_rallenty_during_animation);
    for (auto& e : enemies_to_allow) {
        eng::GameObject* go = e.get();
        if (!go) continue;
        // Order 10 lifts the boss and Restore returns it to 0. A slow-motion factor of 3 scales
        // the damage to one third.
        set_order(go, 10);
        if (BulletTimeTarget* t = go->get_component<BulletTimeTarget>()) t->set_bullet_time_damage_multiplier(1.0f / k);
    }
    set_order(GameLogic::run.Player.get(), 10);

    auto& tweens = eng::TweenManager::get();
    const eng::ObjectId owner = game_object().id();
    eng::Ref<BossBulletTimeEffect> self(this);
    // With the defaults, counted from the opening, the freeze comes at 0.15 seconds, the fade and
    // the camera's release at 3, and Restore at 4.
    const float release = duration - fadeout_duration;
    tweens.delayed_call(timeBeforeFreeze, [self] {
              if (BossBulletTimeEffect* b = self.get()) b->Freeze();
          })
        .set_unscaled()
        .set_owner(owner);
    if (eng::SpriteRenderer* r = _spriteRenderer.get()) {
        eng::Ref<eng::SpriteRenderer> sr(r);
        tweens
            .alpha([sr] { return sr.get() ? sr->color.a : 0.0f; },
                   [sr](float a) {
                       if (auto* s = sr.get()) s->color.a = a;
                   },
                   0.0f, fadeout_duration)
            .set_delay(release)
            .set_unscaled()
            .set_owner(owner);
    }
    tweens.delayed_call(release, [self] {
              if (BossBulletTimeEffect* b = self.get())
                  if (cameraFollow* f = b->camera_follow.get()) f->shiftTarget = nullptr;
          })
        .set_unscaled()
        .set_owner(owner);
    tweens.delayed_call(duration, [self] {
              if (BossBulletTimeEffect* b = self.get()) b->Restore();
          })
        .set_unscaled()
        .set_owner(owner);

    if (cameraFollow* f = camera_follow.get()) {
        // The speed is saved only when no shift is active. Otherwise a shift's own speed could be
        // saved, and Restore would make it permanent.
        if (!f->shiftTarget.get()) defaultCameraFollowSpeed = f->smoothSpeed;
        // The camera leans toward the first boss registered, or toward nothing if that one is
        // gone.
        eng::GameObject* first = enemies_to_allow.empty() ? nullptr : enemies_to_allow.front().get();
        f->shiftTarget = first;
        f->smoothSpeed = cameraSpeedDuringShift;
    }
    // Lowered by 0.2 here and raised by the same amount in Restore.
    if (!muted()) music_pitch(-0.2f);
}

void BossBulletTimeEffect::Freeze() {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return;
    const float k = factor();
    // Real seconds are turned into slowed ones. With the defaults, 4 - 0.15 - 1 - 1 leaves 1.85,
    // which divided by 3 is about 0.62; the freeze thus ends one second before the fade starts.
    const float stop = (duration - timeBeforeFreeze - fadeout_duration - 1.0f) / k;
    for (eng::GameObject* go : level->live_enemy_objects()) {
        const bool allowed = std::any_of(enemies_to_allow.begin(), enemies_to_allow.end(),
                                         [go](const eng::Ref<eng::GameObject>& r) { return r.get() == go; });
        // Bosses of this cinematic, and objects without a BulletTimeTarget, are left moving.
        if (BulletTimeTarget* t = allowed ? nullptr : go->get_component<BulletTimeTarget>())
            t->StopMovement(stop, frozenEnemiesColor, true);
    }
}

void BossBulletTimeEffect::Restore() {
    // Has to run before the list is cleared; bosses destroyed in the meantime are skipped.
    for (auto& e : enemies_to_allow) {
        eng::GameObject* go = e.get();
        if (!go) continue;
        set_order(go, 0);
        if (BulletTimeTarget* t = go->get_component<BulletTimeTarget>()) t->set_bullet_time_damage_multiplier(1.0f);
    }
    GameLogic::Slowmo(1);
    set_order(GameLogic::run.Player.get(), 0);
    enemies_to_allow.clear();
    if (cameraFollow* f = camera_follow.get()) {
        f->shiftTarget = nullptr;
        f->smoothSpeed = defaultCameraFollowSpeed;
    }
    // From here playing() is false and Show accepts a new cinematic.
    if (eng::SpriteRenderer* r = _spriteRenderer.get()) r->set_enabled(false);
    if (!muted()) music_pitch(0.2f);
    // Last: deactivating the object stops the tweens it owns.
    game_object().set_active(false);
}

}  // namespace vexlo
