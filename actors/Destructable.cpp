/*
 * Runs a breakable object from its first hit to its removal. applyDamage takes the armour off a
 * hit, starts the flash and the shake, drops a coin and calls die when the hit points run out; die
 * rolls the drop set, frees the particle children and lets the features decide how long the object
 * lingers. Flash and shake are frame counters advanced by update_effects: starting one registers
 * the object with the level's destructables, and the last to finish unregisters it. broken_ is set
 * on entry to either way of dying, so an object breaks once.
 */
#include "actors/Destructable.h"

#include <algorithm>
#include <cmath>

#include "actors/CollectibleLogic.h"
#include "actors/FallingController.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SortingLayers.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/DamageBehaviour.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using FT = EnemyLogic::EnemyFeature::FeatureType;

VEXLO_REGISTER_COMPONENT(Destructable);

namespace {
// The coins' landed layer keeps the design's name; it is our background.
[[maybe_unused]] const bool sfondo_mapped = (eng::SortingLayers::alias("Sfondo", "Background"), true);

// Looks at immediate children only and returns the first with that name; a deeper one is not
// found.
GameObject* direct_child(GameObject& go, const char* name) {
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == name) return &go.transform().child_object(i);
    return nullptr;
}
}  // namespace

void Destructable::describe(eng::Fields<Destructable>& f) {
    f.add("features", &Destructable::features)
        .add("_penetrationCost", &Destructable::_penetrationCost)
        .add("SE_onHit", &Destructable::SE_onHit)
        .add("unique_id", &Destructable::unique_id)
        .add("max_hp", &Destructable::max_hp, eng::Range<int>{1, 1000000})
        .add("phisical_armor", &Destructable::phisical_armor)
        .custom(
            "legacy_drops",
            [](Destructable& d, const nlohmann::json& j) {
                if (!j.is_array()) throw eng::DataError("legacy_drops: expected a list");
                // Only the number of entries is kept. It serves die, which logs an error when
                // there are some.
                d.legacy_drops = j.size();
            },
            [](const Destructable&) { return nlohmann::json::array(); })
        .add("dropSet", &Destructable::dropSet)
        .add("MyInstanceId", &Destructable::MyInstanceId)
        .add("AlternativePerformanceModeSprite", &Destructable::AlternativePerformanceModeSprite);
}

void Destructable::awake() {
    sprite_ = game_object().get_component<eng::SpriteRenderer>();
    body_ = game_object().get_component<eng::Rigidbody2D>();
}

void Destructable::start() {
    set_hp(static_cast<float>(max_hp));
    setup_shadow();
    // The colour the flash is derived from and the one restored after it.
    if (eng::SpriteRenderer* s = sprite_.get()) defaultColor = s->color;
}

void Destructable::setup_shadow() {
    GameObject* shadow = direct_child(game_object(), "xShadow");
    if (!shadow) return;
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) {
        shadow->set_active(true);
        return;
    }
    // A shadow this faint is removed altogether. At 0.1 it is destroyed; at 0.5 it stays with that
    // alpha and is left inactive here.
    if (level->dropShadowOpacity < 0.2f) {
        eng::destroy(shadow);
        return;
    }
    if (auto* s = shadow->get_component<eng::SpriteRenderer>()) s->color.a = level->dropShadowOpacity;
    shadow->set_active(false);
}

// During a flash the new colour is soon painted over, but it is what the flash restores when it
// ends.
void Destructable::setDefaultColor(Color c) {
    defaultColor = c;
    paint(c);
}

void Destructable::paint(Color c) {
    if (eng::SpriteRenderer* s = sprite_.get()) s->color = c;
}

// One hundredth of the damage, capped: 10 damage gives 0.1 and anything from 50 up gives 0.5.
float Destructable::shake_amplitude_for(float d) { return std::min(d * 0.1f / 10.0f, 0.5f); }

// Returns the damage left after armour, or 0 when the hit did nothing. The result isn't cut to the
// remaining hit points: 20 damage against 5 left still returns 20.
float Destructable::applyDamage(float damage, bool critical, Vec2 hit_direction, bool suppress_animation, int) {
    // Still dissolving after the break: a second hit would break it again.
    if (broken_ || !alive_) return 0.0f;
    const float d = damage - static_cast<float>(phisical_armor);
    // Armour that absorbs the whole hit also suppresses the flash, coin, number and sound.
    if (d <= 0.0f) return 0.0f;
    // Keeps the red and alpha of the default colour and drops green and blue. A new hit restarts
    // the flash.
    flash({defaultColor.r, 0, 0, defaultColor.a}, 10);
    if (!suppress_animation) {
        // A running shake isn't restarted: its start point would be read from the displaced
        // position, and the object would creep away from its place.
        if (!shaking) shake(shake_amplitude_for(d), 10);
        drop_coin();
    }
    // Fractions are cut off for display, so 2.7 shows as 2, while the hit points lose the full
    // value.
    show_hp_change(-static_cast<int>(std::trunc(d)), critical);
    // The hit that would take it from above 1 to nothing leaves it at 1.
    if (_hp > 1.0f && d >= _hp) {
        // With 10 hit points a hit of 15 leaves 1, and the next hit of 1 or more breaks it. An
        // object that starts with 1 skips this branch and can break on its first hit.
        set_hp(1.0f);
    } else {
        set_hp(_hp - d);
        if (_hp <= 0.0f) die(hit_direction);
    }
    if (SoundManager* sound = SoundManager::Instance.get()) sound->playSEClip(SE_onHit, Component::transform().position());
    return d;
}

// ---- Hit effects ------------------------------------------------------------------

void Destructable::set_effect_update(bool enable) {
    if (LevelSettings* level = LevelSettings::Instance.get()) level->destructables.SetDestructableUpdate(this, enable);
}

void Destructable::flash(Color color, int frames) {
    flash_color = color;
    flash_total_duration = frames;
    flash_duration = 0;
    // The second test keeps the object registered for a shake in progress even when the flash has
    // no frames.
    if (frames > 0 || shake_duration < shake_total_duration) set_effect_update(true);
}

Vec2 Destructable::body_position() const {
    if (eng::Rigidbody2D* b = body_.get()) return b->position();
    return Component::transform().position();
}

void Destructable::move_body(Vec2 p) {
    eng::Rigidbody2D* b = body_.get();
    if (b && b->body_type() == eng::BodyType::Kinematic) b->move_position(p);
    else Component::transform().set_position(p);
}

void Destructable::shake(float amplitude, int frames) {
    shaking = true;
    shake_amplitude = amplitude;
    shake_total_duration = frames;
    shake_duration = 0;
    // Offsets are measured from this point and the shake ends exactly on it, so it must be the
    // resting position.
    shake_starting_point = body_position();
    if (frames > 0 || flash_duration < flash_total_duration) set_effect_update(true);
}

bool Destructable::CheckNeedUpdate() const {
    return flash_duration < flash_total_duration || shake_duration < shake_total_duration;
}

// Both effects advance one frame per call and hold still while the game is paused.
void Destructable::update_effects() {
    if (GameLogic::run.Paused) return;
    if (flash_duration < flash_total_duration) {
        paint(flash_color);
        // With 10 frames the flash colour remains after nine calls, and the tenth puts the default
        // back.
        if (++flash_duration >= flash_total_duration) {
            // A zero total marks the effect as finished for CheckNeedUpdate and for the shake's
            // own test below.
            flash_total_duration = 0;
            paint(defaultColor);
            // Unregisters only if the shake is over too, otherwise the shake would freeze halfway.
            if (!(shake_duration < shake_total_duration)) set_effect_update(false);
        }
    }
    if (shake_duration < shake_total_duration) {
        const int k = ++shake_duration;
        const int n = shake_total_duration;
        constexpr float kTwoPi = 6.28318530717958647692f;
        if (k < n) {
            // One full sideways sine swing. For 10 frames and amplitude 0.1, frame 2 is about
            // 0.095 to the right, frame 5 is back at the middle and frame 8 is about 0.095 to the
            // left.
            move_body(shake_starting_point +
                      Vec2{1, 0} * (std::sin(static_cast<float>(k) * kTwoPi / static_cast<float>(n)) * shake_amplitude));
        } else {
            shake_total_duration = 0;
            move_body(shake_starting_point);
            shaking = false;
            if (!(flash_duration < flash_total_duration)) set_effect_update(false);
        }
    }
}

void Destructable::drop_coin() {
    GameLogic* g = GameLogic::Instance.get();
    LevelSettings* level = LevelSettings::Instance.get();
    GameObject* coin_template = g ? g->coin.get() : nullptr;
    if (!coin_template || !level) return;
    // The draws below share one generator with the drop set roll in die, so adding, removing or
    // reordering one changes the results that follow.
    Random& r = NetworkLogic::drops_random;
    const Vec2 at = Component::transform().position();
    const float offset = Extensions::Range(r, -1.0f, 1.0f) * 0.5f;
    GameObject* coin = level->drops.create_drop(*coin_template, {at.x + offset, at.y + 2.0f}, -1.0f);
    if (!coin) return;
    FallingController* fall = coin->get_component<FallingController>();
    // A coin that already has the component keeps its shadow and sorting setup and only gets a new
    // throw.
    if (!fall) {
        fall = coin->add_component<FallingController>();
        fall->shadow = direct_child(*coin, "xShadow");
        fall->SortingLayerAfterFalling = "Sfondo";
        fall->SortingOrderAfterFalling = 3;
    }
    // Turns a draw of 0 into -1 and a draw of 1 into 1, which picks the side the coin flies to.
    const float s = static_cast<float>(2 * Extensions::Range(r, 0, 2) - 1);
    fall->startingspeed.x = Extensions::Range(r, 1.0f, 2.0f) * s;
    fall->startingspeed.y = Extensions::Range(r, 2.0f, 4.0f);
    fall->startingspeed.z = 0.0f;
    // The coin starts 2 units above the object but lands within half a unit of the object's own
    // height.
    fall->targetHeight = at.y + Extensions::Range(r, -0.5f, 0.5f);
    fall->Reset();
}

void Destructable::show_hp_change(int delta, bool critical) {
    if (!PerformanceOptions::ShowDamage || !GameLogic::run.Player.get()) return;
    // The sign chooses the colour and isn't shown: -12 appears as 12, in red if critical and
    // otherwise in white.
    const Color c = delta > 0 ? Color{0, 1, 0, 1} : critical ? Color{1, 0, 0, 1} : Color::white();
    DamageBehaviour::Show(Component::transform().position(), delta > 0 ? delta : -delta, c, 0.4f);
}

// ---- Breaking ---------------------------------------------------------------------

float Destructable::burst_rotation(Vec2 d, float arc) { return std::atan2(d.y, d.x) * eng::kRad2Deg - arc / 2.0f; }

void Destructable::release_particles(Vec2 direction_hit) {
    for (eng::ParticleSystem* p : game_object().get_components_in_children<eng::ParticleSystem>(true)) {
        GameObject& go = p->game_object();
        // The object's own emitter is left out, because the loop schedules each emitter's object
        // for destruction and that would hit this object too.
        if (&go == &game_object()) continue;
        if (!go.active_self()) go.set_active(true);
        // Detached so that the burst outlives the broken object, which may be destroyed at once.
        go.transform().set_parent(nullptr, true);
        // Centres the arc on the hit direction: for a hit pointing up (90 degrees) and an arc of
        // 60, the rotation is 60 and the arc runs to 120.
        if (p->shape.type == eng::ParticleShapeType::Circle) p->shape.rotation = burst_rotation(direction_hit, p->shape.arc);
        p->play();
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(&go), p->main.start_lifetime.max);
    }
}

void Destructable::die(Vec2 direction_hit) {
    if (broken_) return;
    // Set before anything is spawned, so a further call made in the meantime returns at once.
    broken_ = true;
    LevelSettings* level = LevelSettings::Instance.get();
    // An id of 0 means the object has none, and its breaking isn't recorded.
    if (MyInstanceId != 0 && level) level->destructables.record_broken(MyInstanceId);
    if (legacy_drops > 0)
        eng::log_error("Destructable " + game_object().name() +
                       " legacy drops are no longer supported, please convert to a dropset instead and remove the "
                       "legacy_drops.");
    if (dropSet && level)
        if (GameObject* t = dropSet->roll(NetworkLogic::drops_random)) {
            const Vec2 at = Component::transform().position();
            level->drops.create_drop(*t, at, -1.0f);
        }
    release_particles(direction_hit);
    float delay = 0.0f;
    die_features(delay);
    alive_ = false;
    PlayerLogic* hero = level ? level->hero() : nullptr;
    // Breaking things in the hero's ForgeMode doesn't count; without a level or a hero it does.
    if (!(hero && hero->ForgeMode())) Statistics::record_destructable_destroyed(unique_id);
    NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()), delay);
}

void Destructable::death_spawns() {
    for (auto& f : features) {
        if (f.type != FT::DeathSpawn) continue;
        // value1 is a chance in percent, and zero or less means certain. At 30, a draw of 29
        // spawns and a draw of 30 doesn't.
        if (f.value1 > 0.0f && !(f.value1 > static_cast<float>(Extensions::Range(NetworkLogic::triage_random, 0, 100))))
            continue;
        if (GameObject* t = f.value3.get())
            LevelSettings::instantiate_with_scatter(*t, Component::transform().position(), f.value2);
    }
}

void Destructable::die_features(float& delay) {
    // Comes before the shader setting is checked, so spawns don't depend on a display option.
    death_spawns();
    if (!PerformanceOptions::ShowDestructableShaders) return;
    for (auto& f : features) {
        if (f.type != FT::DeathShader) continue;
        // The longest dissolve decides: features of 0.5 and 1.2 seconds keep the object for 1.2.
        delay = std::max(delay, f.value1);
        // Several shader features still register the object only once.
        if (!UpdatingDieFeatures) {
            if (LevelSettings* level = LevelSettings::Instance.get()) level->destructables.add_dissolving(this);
            UpdatingDieFeatures = true;
        }
    }
}

void Destructable::update_dead_features() {
    time_since_death += GameLogic::process.GamePlayFixedDeltaTime;
    for (auto& f : features) {
        if (f.type != FT::DeathShader || !(f.value1 > 0.0f)) continue;
        // The dissolve: the object fades and breaks up over value1 seconds.
        if (eng::SpriteRenderer* s = sprite_.get()) {
            // After 0.3 of 1.2 seconds this is 0.75. It may fall below zero once value1 has
            // passed, which is why the alpha is clamped.
            s->integrity = 1.0f - time_since_death / f.value1;
            s->color.a = std::clamp(s->integrity, 0.0f, 1.0f);
        }
    }
}

// Removes an object without the rewards of a real break: death spawns still appear, but there is
// no drop set roll, particle burst, dissolve, record or statistic.
void Destructable::die_from_reload() {
    if (broken_) return;
    broken_ = true;
    alive_ = false;
    death_spawns();
    NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()));
}

}  // namespace vexlo
