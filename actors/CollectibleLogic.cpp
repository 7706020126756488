/*
 * Carries a ground pickup from waiting, through its flight, to its removal. awake caches the
 * components and the designed radius, start and Reset widen the circle to the hero's range, and a
 * trigger contact then either collects the item or starts a flight that fixed_update steers; a
 * further contact during the flight collects it. Two flags gate the contacts: used_up_ holds until
 * the next steered step, consumed_ until Reset. Removal runs through disappear, which leaves time
 * for the arrival and the particles before the object is destroyed or goes back to its pool.
 */
#include "actors/CollectibleLogic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/FallingController.h"
#include "actors/PlayerLogic.h"
#include "control/DesignJson.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "foundations/NetworkLogic.h"
#include "presentation/ArrowBehaviour.h"
#include "presentation/Camera_Effects.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleEffects.h"
#include "presentation/SoundManager.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;

VEXLO_REGISTER_COMPONENT(CollectibleLogic);

void CollectibleLogic::describe(eng::Fields<CollectibleLogic>& f) {
    f.add("unique_id", &CollectibleLogic::unique_id)
        .add("Name", &CollectibleLogic::Name)
        .add("NameLoc", &CollectibleLogic::NameLoc)
        .add("Description", &CollectibleLogic::Description)
        .add("DescriptionLoc", &CollectibleLogic::DescriptionLoc)
        .add("debug_only", &CollectibleLogic::debug_only)
        .add("skipRecolorInPerformanceMode", &CollectibleLogic::skipRecolorInPerformanceMode)
        .add("coming_soon", &CollectibleLogic::coming_soon)
        .add("pickup_range_influence", &CollectibleLogic::pickup_range_influence, eng::Range<float>{0.0f, 100.0f})
        .add("immediateEffect", &CollectibleLogic::immediateEffect)
        .add("collectedWeapon", &CollectibleLogic::collectedWeapon)
        .custom(
            "collectedEquipData",
            [](CollectibleLogic& c, const nlohmann::json& j) {
                // A JSON null clears the equipment, so an item can state explicitly that it
                // carries none.
                if (j.is_null()) c.collectedEquipData.reset();
                else c.collectedEquipData = EquipData::FromJson(DesignDataReader(j, "collectedEquipData"));
                // The raw JSON is kept because the getter below returns it as it was read instead
                // of rebuilding it from the parsed data.
                c.collectedEquipJson_ = j;
            },
            [](const CollectibleLogic& c) { return c.collectedEquipJson_; })
        .custom(
            "mode",
            [](CollectibleLogic& c, const nlohmann::json& j) {
                const std::string s = j.is_string() ? j.get<std::string>() : std::string();
                // Text and number forms are both accepted: "immediate" and 0 give the same mode.
                // Other values, such as 2 or true, throw instead of falling back to a default.
                // Writing uses the text form.
                if (s == "immediate" || (j.is_number_integer() && j.get<int>() == 0)) c.mode = CollectMode::immediate;
                else if (s == "animated_exp" || (j.is_number_integer() && j.get<int>() == 1))
                    c.mode = CollectMode::animated_exp;
                else throw eng::DataError("mode: expected \"immediate\" or \"animated_exp\"");
            },
            [](const CollectibleLogic& c) {
                return nlohmann::json(c.mode == CollectMode::immediate ? "immediate" : "animated_exp");
            })
        .add("skipCompacting", &CollectibleLogic::skipCompacting)
        .add("SE_onCollect", &CollectibleLogic::SE_onCollect)
        .add("exp_kickback_on_pickup", &CollectibleLogic::exp_kickback_on_pickup, eng::Range<float>{0.0f, 1000.0f})
        .add("exp_limit_velocity", &CollectibleLogic::exp_limit_velocity, eng::Range<float>{0.0f, 1000.0f})
        .add("effectOnCollect", &CollectibleLogic::effectOnCollect);
}

// ---- Element -------------------------------------------------------------------------

std::string CollectibleLogic::ElementName() const { return DesignJson::localized(NameLoc, Name); }
std::string CollectibleLogic::ElementDescription() const { return DesignJson::localized(DescriptionLoc, Description); }
eng::Sprite CollectibleLogic::ElementIcon() const {
    // The icon is whatever the renderer shows now; before awake, or without a renderer, it is an
    // empty sprite.
    eng::SpriteRenderer* s = sprite_.get();
    return s ? s->sprite : eng::Sprite{};
}

// ---- Life ----------------------------------------------------------------------------

void CollectibleLogic::awake() {
    sprite_ = game_object().get_component<eng::SpriteRenderer>();
    circle_ = game_object().get_component<eng::CircleCollider2D>();
    rb_ = game_object().get_component<eng::Rigidbody2D>();
    // Must be read before start widens the circle: this value is both the lower bound for the
    // pickup range and the small circle used in flight.
    if (eng::CircleCollider2D* c = circle_.get()) collect_original_radius = c->radius();
}

void CollectibleLogic::start() {
    // An object that is itself the match is not taken as its own shadow, or hiding the shadow
    // would switch off the whole item.
    if (GameObject* s = game_object().find("xShadow"); s && s != &game_object()) shadow_ = s;
    // The visibility callbacks may have run before shadow_ was known, so the remembered state is
    // applied here.
    if (GameObject* s = shadow_.get()) s->set_active(inside_screen_);
    if (eng::SpriteRenderer* s = sprite_.get()) original_sprite_ = s->sprite;
    using T = PowerUpData::Type;
    if (immediateEffect.type == T::TreasureChest || immediateEffect.type == T::WeaponChest)
        arrow = ArrowBehaviour::CreateFor(game_object());
    // Only the range here: a drop merged or collected before its first frame stays used up.
    apply_pickup_range();
    initialized_ = true;
}

void CollectibleLogic::set_visible(bool v) {
    inside_screen_ = v;
    if (GameObject* s = shadow_.get()) s->set_active(v);
}

// Clears what the last use left behind. The range has to be applied again because a flight shrinks
// the circle to its original radius.
void CollectibleLogic::Reset() {
    consumed_ = false;
    used_up_ = false;
    taken = false;
    apply_pickup_range();
}

void CollectibleLogic::apply_pickup_range() {
    eng::CircleCollider2D* c = circle_.get();
    // An influence of zero leaves the circle as designed.
    if (!(pickup_range_influence > 0.0f) || !c) return;
    float range = 0.0f;
    if (GameObject* h = GameLogic::run.Player.get())
        if (PlayerLogic* p = h->get_component<PlayerLogic>()) range = p->pickup_range_c;
    // The circle never gets smaller than designed. With an original radius of 0.5, a hero range of
    // 3 and an influence of 0.5 it becomes 1.5; without a hero the range counts as 0 and it stays
    // 0.5.
    c->set_radius(std::max(collect_original_radius, range * pickup_range_influence));
}

// ---- Flight --------------------------------------------------------------------------

namespace {
// Points that practically coincide give a zero vector, which avoids dividing by a length near
// zero.
Vec2 unit_toward(Vec2 from, Vec2 to) {
    Vec2 d = to - from;
    const float m = d.magnitude();
    return m > 1e-6f ? d * (1.0f / m) : Vec2{};
}
}  // namespace

// Starts the flight with a jump away from the target; fixed_update then turns it round. For a
// target straight to the right and a kickback of 8, the first velocity is (-8, 0).
void CollectibleLogic::set_follow_gameobject(GameObject* target) {
    if (FallingController* f = fallingController.get(); f && f->isFalling()) f->stopXMovement();
    following_gameobject = target;
    if (GameObject* s = shine_object.get()) NetworkLogic::MyDestroy(eng::Ref<GameObject>(s));
    shine_object.reset();
    moving = true;
    // An empty rb_ is looked up once more, so a body added after awake can still fly.
    if (!rb_.get()) rb_ = game_object().get_component<eng::Rigidbody2D>();
    if (eng::Rigidbody2D* b = rb_.get(); b && target) {
        const Vec2 u = unit_toward(transform().position(), target->transform().position());
        b->set_velocity(u * -exp_kickback_on_pickup);
    }
    // moving is already set, so the next contact counts as arrival. The wide pickup circle would
    // touch the hero at once and skip the flight.
    if (eng::CircleCollider2D* c = circle_.get()) c->set_radius(collect_original_radius);
    used_up_ = true;
}

// Keeps only the part of the velocity that points along the line to the target, so sideways drift
// is dropped at each step. With a kickback of 8, a limit of 20 and steps of 0.02 s, the speed
// rises by 0.64 a step: from -8 it turns positive on the 13th step and reaches the limit on the
// 44th.
void CollectibleLogic::fixed_update() {
    if (!moving) return;
    GameObject* target = following_gameobject.get();
    eng::Rigidbody2D* b = rb_.get();
    if (!target || !b) return;  // drifts with its last velocity
    const Vec2 u = unit_toward(transform().position(), target->transform().position());
    const Vec2 v = b->velocity();
    const float c = v.x * u.x + v.y * u.y;
    if (c > 12.0f && !continuous_collision_mode) continuous_collision_mode = true;
    const float speed = std::min(exp_limit_velocity, c + 32.0f * GameLogic::process.GamePlayFixedDeltaTime);
    b->set_velocity(u * speed);
    // The flight has had its first steered step, so contacts may count again.
    used_up_ = false;
}

// Assumes the present closing speed stays constant. 3 units at 6 per second give 0.5; at 2 per
// second the result would be 1.5, beyond the limit, so 0 is returned. Standing still or moving
// away counts as infinite and also gives 0.
float CollectibleLogic::time_to_target() const {
    GameObject* target = following_gameobject.get();
    eng::Rigidbody2D* b = rb_.get();
    if (!target || !b) return 0.0f;
    const Vec2 at = transform().position();
    const Vec2 u = unit_toward(at, target->transform().position());
    const Vec2 v = b->velocity();
    const float toward = v.x * u.x + v.y * u.y;
    const float dist = (target->transform().position() - at).magnitude();
    const float t = toward > 0.0f ? dist / toward : std::numeric_limits<float>::infinity();
    return t <= 1.0f ? t : 0.0f;
}

// ---- Contacts --------------------------------------------------------------------------

void CollectibleLogic::on_trigger_enter(eng::Collider2D& other) { contact(other, false); }
void CollectibleLogic::on_trigger_stay(eng::Collider2D& other) { contact(other, true); }

void CollectibleLogic::contact(eng::Collider2D& other, bool staying) {
    if (isUsedUp() || GameLogic::run.Paused) return;
    PlayerLogic* p = other.game_object().get_component<PlayerLogic>();
    // The hero's collider may sit on a child object, so the object that owns the rigidbody is
    // tried as well.
    if (!p)
        if (eng::Rigidbody2D* b = other.attached_rigidbody()) p = b->game_object().get_component<PlayerLogic>();
    if (!p) return;
    // A lasting contact repeats, so an item the hero can't take now is asked about again later
    // without calling Collect each time.
    if (staying && !p->can_collect(*this)) return;
    manage_player_collision(*p);
}

// Works in two stages: an animated item that is lying still only starts its flight here, and the
// contact made while it is moving collects it. Immediate items go straight to Collect.
void CollectibleLogic::manage_player_collision(PlayerLogic& player) {
    if (consumed_) return;
    if (mode == CollectMode::immediate || moving) {
        if (!player.Collect(*this)) {
            // The hero refused it, so the flight ends and the item lies where it is, not consumed,
            // and can be tried again.
            moving = false;
            if (eng::Rigidbody2D* b = rb_.get()) b->set_velocity({});
            return;
        }
        disappear(false);
        ParticleEffects::AtPickup(Component::transform().position());
        play_collect_sound();
        show_collect_effect();
        return;
    }
    if (!isUsedUp() && player.can_collect(*this)) set_follow_gameobject(&player.game_object());
}

void CollectibleLogic::disappear(bool destroy_only) {
    // Collected for good, whether or not its flight target still exists, so it is
    // never collected or merged a second time.
    consumed_ = true;
    eng::ParticleSystem* ps = emitter();
    float d = 0.0f;
    if (moving) {
        // Has to be read while the target and velocity are still those of the flight.
        d = time_to_target();
        if (ps) {
            ps->play();
            if (disappear_routine_) stop_routine(disappear_routine_);
            disappear_routine_ = start_routine(DisappearAfterTime(d));
            // Hiding and removal are timed separately. With 0.4 s to arrival and an emitter
            // lasting 1 s, the sprite hides after about 0.4 s while the object stays for the full
            // second, so its particles aren't cut off.
            d = std::max(ps->main.duration, d);
        }
        // fixed_update stops steering from here on, and the body coasts towards the target at its
        // last velocity.
        moving = false;
    } else {
        if (ps) {
            ps->play();
            d = ps->main.duration;
        }
        if (GameObject* a = arrow.get()) NetworkLogic::MyDestroy(eng::Ref<GameObject>(a));
    }
    if (destroy_only) NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()), d);
    else DestroyOrRelease(d);
}

eng::Routine CollectibleLogic::DisappearAfterTime(float time_to_intercept) {
    while (time_to_intercept > 0.0f) {
        time_to_intercept -= GameLogic::process.GamePlayFixedDeltaTime;
        co_await eng::NextFrame{};
    }
    if (eng::SpriteRenderer* s = sprite_.get()) s->set_enabled(false);
    moving = false;
    if (eng::Rigidbody2D* b = rb_.get()) b->set_velocity({});
    // Zero means no routine is running, so Release and disappear don't try to stop one that has
    // finished.
    disappear_routine_ = 0;
}

eng::ParticleSystem* CollectibleLogic::emitter() const { return game_object().get_component<eng::ParticleSystem>(); }

// The thief needs two calls for a lying animated coin: the first sends it flying and returns
// false, a later one made while it is moving takes it. An immediate item is taken on the first
// call.
bool CollectibleLogic::AttractCollectable(GameObject* go) {
    if (mode == CollectMode::animated_exp && !moving) {
        if (!isUsedUp()) set_follow_gameobject(go);
        return false;
    }
    // The grab always destroys it, a pooled coin too.
    disappear(true);
    ParticleEffects::AtPickup(Component::transform().position());
    play_collect_sound();
    show_collect_effect();
    return true;
}

void CollectibleLogic::show_collect_effect() {
    GameObject* effect = effectOnCollect.get();
    if (!effect) return;
    if (Camera_Effects* camera = Camera_Effects::Instance.get())
        camera->effectCollectable(*effect, immediateEffect.duration_seconds);
}

void CollectibleLogic::play_collect_sound() {
    if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(SE_onCollect, Component::transform().position());
}

// ---- Removal ---------------------------------------------------------------------------

void CollectibleLogic::DestroyOrRelease(float delay) {
    // Used up at once: nothing may collect or merge it during the delay.
    consumed_ = true;
    if (!DestroyToPool.get()) {
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()), delay);
        return;
    }
    if (delay <= 0.0f) {
        Release();
        return;
    }
    // The delayed call keeps a Ref and resolves it when it fires, so an item destroyed during the
    // delay is skipped.
    eng::Ref<CollectibleLogic> self(this);
    eng::TweenManager::get()
        .delayed_call(delay,
                      [self] {
                          if (CollectibleLogic* c = self.get()) c->Release();
                      })
        .set_unscaled(true)
        .set_owner(game_object().id());
}

void CollectibleLogic::DestroyOrRelease() { DestroyOrRelease(0.0f); }

void CollectibleLogic::Release() {
    GameObjectPool* pool = DestroyToPool.get();
    if (!pool) {
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()));
        return;
    }
    // Stopped before the sprite is shown again; a routine still running would hide the coin after
    // its reuse.
    if (disappear_routine_) stop_routine(disappear_routine_);
    disappear_routine_ = 0;
    if (eng::SpriteRenderer* s = sprite_.get()) s->set_enabled(true);
    following_gameobject.reset();
    moving = false;
    used_up_ = false;
    taken = false;  // a reused coin is free for fetching again
    if (eng::Rigidbody2D* b = rb_.get()) b->set_velocity({});
    // Stays used up while it waits in the pool; the level's Reset makes it fresh.
    consumed_ = true;
    // Handed over last, when the flight, the sprite and the flags are already back in order for
    // the next use.
    pool->ReleaseGoldCoin(&game_object());
}

}  // namespace vexlo
