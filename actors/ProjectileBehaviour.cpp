/*
 * Carries a projectile through its flight. Setup or SetupClone gives it weapon data, a direction
 * and a life; fixed_update then steps the features, counts the life down and moves it, and once
 * the life is below zero explodes it or starts its destruction. The weapon record in data_ is
 * shared and can be let go in mid-step, so it is tested again after calls that may end the flight.
 * Hits and the end of flight are forwarded to ProjectileHits and ProjectileEnd, which work on this
 * object's private state as friends. Reset prepares the sprite, collider and hit counters for
 * another use.
 */
#include "actors/ProjectileBehaviour.h"

#include <algorithm>
#include <cmath>

#include "actors/ProjectileEnd.h"
#include "actors/ProjectileHits.h"
#include "actors/EnemyLogic.h"
#include "actors/IDamageable.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/TriggeredAction.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "foundations/DesignDataReader.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/DamageBehaviour.h"
#include "control/GameObjectPool.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Vec2;

// Copies the design values alone. Run-time state such as data_, life and the pierce list starts
// from the header's defaults, so a copy is not in flight until Setup or SetupClone is called on
// it.
ProjectileBehaviour::ProjectileBehaviour(const ProjectileBehaviour& o)
    : ComponentOf(o),
      durationInvulnerability(o.durationInvulnerability),
      animation_controls_rotation(o.animation_controls_rotation),
      height_override(o.height_override),
      randomized_starting_sprite(o.randomized_starting_sprite),
      weaponControllerOnEnd(o.weaponControllerOnEnd),
      weaponControllerOnEndInheritScale(o.weaponControllerOnEndInheritScale),
      weaponControllerOnEndSameRotation(o.weaponControllerOnEndSameRotation),
      previewSprite(o.previewSprite),
      durationPreview(o.durationPreview),
      detachDestroyAnimationFromParent(o.detachDestroyAnimationFromParent),
      useSubAnimator(o.useSubAnimator) {
    // Each projectile object has its own copies of the feature records.
    for (auto& f : o.features) features.push_back(std::make_shared<BulletFeature>(*f));
}

void ProjectileBehaviour::describe(eng::Fields<ProjectileBehaviour>& f) {
    f.add("durationInvulnerability", &ProjectileBehaviour::durationInvulnerability)
        .add("animation_controls_rotation", &ProjectileBehaviour::animation_controls_rotation)
        .add("height_override", &ProjectileBehaviour::height_override)
        .add("randomized_starting_sprite", &ProjectileBehaviour::randomized_starting_sprite)
        .add("weaponControllerOnEnd", &ProjectileBehaviour::weaponControllerOnEnd)
        .add("weaponControllerOnEndInheritScale", &ProjectileBehaviour::weaponControllerOnEndInheritScale)
        .add("weaponControllerOnEndSameRotation", &ProjectileBehaviour::weaponControllerOnEndSameRotation)
        .add("previewSprite", &ProjectileBehaviour::previewSprite)
        .add("durationPreview", &ProjectileBehaviour::durationPreview)
        .add("detachDestroyAnimationFromParent", &ProjectileBehaviour::detachDestroyAnimationFromParent)
        .add("useSubAnimator", &ProjectileBehaviour::useSubAnimator)
        .custom(
            "features",
            [](ProjectileBehaviour& p, const nlohmann::json& j) {
                // {"type": name or number, "value1", "value2"}; a bad entry is skipped with a warning.
                p.features.clear();
                // The old list is already empty here, so a value that is not an array leaves the
                // projectile without features.
                DesignDataReader list(j, "features");
                if (!list.is_array()) {
                    list.warn("expected an array of bullet features");
                    return;
                }
                for (size_t i = 0; i < list.size(); ++i) {
                    DesignDataReader e = list.at(i);
                    if (!e.is_object()) {
                        e.warn("bullet feature skipped");
                        continue;
                    }
                    auto f = std::make_shared<BulletFeature>();
                    // The error is caught per entry, so a bad feature costs only itself and the
                    // rest of the list still loads.
                    try {
                        bool ok = e.read_enum("type", f->type, BulletFeatureTypeNames());
                        e.read("value1", f->value1);
                        e.read("value2", f->value2);
                        e.finish();
                        if (!ok) {
                            e.warn("bullet feature skipped");
                            continue;
                        }
                    } catch (const DesignDataReader::FieldError& err) {
                        eng::log_warning(std::string(err.what()) + ": bullet feature skipped");
                        continue;
                    }
                    p.features.push_back(std::move(f));
                }
            },
            [](const ProjectileBehaviour& p) {
                // Writes back the three fields the loader reads; value3 and the run-time slots are
                // not saved.
                auto a = nlohmann::json::array();
                for (auto& f : p.features)
                    a.push_back({{"type", enum_to_json(BulletFeatureTypeNames(), f->type)},
                                 {"value1", f->value1},
                                 {"value2", f->value2}});
                return a;
            });
}

VEXLO_REGISTER_COMPONENT(ProjectileBehaviour);

eng::SpriteRenderer* ProjectileBehaviour::sprite_renderer() const { return sprite_.get(); }
eng::CircleCollider2D* ProjectileBehaviour::circle_collider() const { return circle_.get(); }

void ProjectileBehaviour::awake() {
    circle_ = game_object().get_component<eng::CircleCollider2D>();
    sprite_ = game_object().get_component<eng::SpriteRenderer>();
    if (!sprite_) sprite_ = game_object().get_component_in_children<eng::SpriteRenderer>(true);
    animator_ = game_object().get_component<SpriteAnimator>();
    if (!animator_ && useSubAnimator) animator_ = game_object().get_component_in_children<SpriteAnimator>(true);
    // Recorded once, while the circle still has its design size: an explosion changes the radius
    // later and Reset needs the original. A negative value means not recorded yet.
    if (circle_ && default_radius < 0.0f) default_radius = circle_->radius();
}

void ProjectileBehaviour::start() { Initialize(); }

// Works once until Reset clears the flag, so whichever of Setup and start comes first does it and
// the other returns at once.
void ProjectileBehaviour::Initialize() {
    if (initialized) return;
    if (eng::SpriteRenderer* sr = sprite_.get()) {
        // The first run stores the design sprite and later runs put it back, so a reused
        // projectile does not keep its last random picture.
        if (!original_sprite.valid()) original_sprite = sr->sprite;
        else sr->sprite = original_sprite;
        // Draws from the shared weapons_random rather than this projectile's own generator, so the
        // pick advances the sequence that critical rolls use too. An empty list draws nothing.
        if (!randomized_starting_sprite.empty())
            sr->sprite = randomized_starting_sprite[static_cast<size_t>(Extensions::Range(
                NetworkLogic::weapons_random, 0, static_cast<int32_t>(randomized_starting_sprite.size())))];
    }
    if (SpriteAnimator* a = animator_.get()) {
        a->Setup(sprite_.get());
        if (a->has_animation("Move")) a->play("Move", true, nullptr);
        else a->stop();
    }
    initialized = true;
}

// Local position for weapons whose positionType is not Global, world position otherwise or without
// data. starting_position is kept in the same frame, so positionType must not change during a
// flight or the polar and wave offsets would mix two frames.
Vec2 ProjectileBehaviour::position_in_frame() const {
    if (data_ && data_->positionType != TypePosition::Global) return transform().local_position();
    return transform().position();
}

void ProjectileBehaviour::set_position_in_frame(Vec2 p) {
    if (data_ && data_->positionType != TypePosition::Global) transform().set_local_position(p);
    else transform().set_position(p);
}

// Starts a flight. A projectile still in use is cleaned up first, and the new data must be in
// place before the start point is read, because the data decides the frame. startDir is expected
// to have length 1: it scales both the start offset and the later speed.
void ProjectileBehaviour::Setup(std::shared_ptr<WeaponStats> d, Vec2 startDir, float startDistance,
                                float bulletLife_c, int32_t randomSeed) {
    if (!cleaned) CleanUpBeforeDestroy({});
    exploded_.clear();
    Initialize();
    random = Random(randomSeed);
    cleaned = false;
    destroy_started = false;
    data_ = std::move(d);
    // Taken before the shift by startDistance, so polar and wave motion stay centred on the spawn
    // point and not on the place where the projectile appears.
    starting_position = position_in_frame();
    exit_direction = startDir;
    // fmod keeps the sign, so a negative rotation is lifted by a full turn: -90 becomes 270. It
    // must be read before UpdateObjectRotation overwrites the rotation with the flight angle plus
    // this one.
    float a = std::fmod(transform().rotation(), 360.0f);
    original_prefab_angle = a < 0.0f ? a + 360.0f : a;
    transform().set_position(transform().position() + startDir * startDistance);
    direction = startDir;
    UpdateObjectRotation();
    life = bulletLife_c;
    // Features are set up after direction, position and life, so they see the finished launch
    // state.
    for (auto& f : features) BulletFeatures::setup(*this, *f);
    // Weapons on direct children receive the same data record, not a copy. A projectile that uses
    // an enemy's object skips this.
    if (!usesEnemyGameObject)
        for (size_t i = 0; i < transform().child_count(); ++i)
            if (auto* w = transform().child_object(i).get_component<WeaponController>())
                w->setOriginalData(data_, SubWeaponType::SubObjectUseWeapon);
}

// Takes over another projectile's flight, turned by delta_angle_dir degrees. The object's own
// position is left alone, so the caller has to place it.
void ProjectileBehaviour::SetupClone(ProjectileBehaviour& other, float delta_angle_dir) {
    if (&other == this) {
        // A clone of itself only turns.
        float t = std::atan2(direction.y, direction.x) + delta_angle_dir * eng::kDeg2Rad;
        direction = {std::cos(t), std::sin(t)};
        UpdateObjectRotation();
        return;
    }
    if (!cleaned) CleanUpBeforeDestroy({});
    cleaned = false;
    destroy_started = false;
    data_ = other.data_;
    starting_position = other.starting_position;
    // Both the current and the exit direction turn by the same angle: with a delta of 90, a flight
    // along (1, 0) gives a clone heading for (0, 1).
    const float dl = delta_angle_dir * eng::kDeg2Rad;
    float t = std::atan2(other.direction.y, other.direction.x) + dl;
    direction = {std::cos(t), std::sin(t)};
    float te = std::atan2(other.exit_direction.y, other.exit_direction.x) + dl;
    exit_direction = {std::cos(te), std::sin(te)};
    original_prefab_angle = other.original_prefab_angle;
    UpdateObjectRotation();
    life = other.life;
    const size_t n = std::min(features.size(), other.features.size());
    for (size_t i = 0; i < n; ++i) features[i] = other.features[i];
}

// Undoes what a flight changed on the object: the hit count, the explosion state and the
// collider's radius and enabled flag. Clearing initialized makes the next Initialize restore the
// sprite and restart the animation.
void ProjectileBehaviour::Reset() {
    initialized = false;
    penetrated_hits = 0;
    exploding = false;
    exploded_.clear();
    if (eng::CircleCollider2D* c = circle_.get()) {
        if (default_radius >= 0.0f) c->set_radius(default_radius);
        c->set_enabled(true);
    }
}

// ---- Step ----

void ProjectileBehaviour::fixed_update() {
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    // An acceleration lasts for one step; whatever drives the motion has to set it again in the
    // next.
    if (accelerated_motion) acceleration_for_accelerated_motion = {};
    if (destroy_started) {
        for (auto& f : features) BulletFeatures::step_destroy_started(*this, *f);
        return;
    }
    if (!data_) return;
    // A feature may start the destruction or drop the data, hence the check in the loop and the
    // second test of data_ below.
    for (size_t i = 0; i < features.size() && !destroy_started; ++i) BulletFeatures::step(*this, *features[i]);
    life -= dt;
    // With life 0.05 and a step of 0.02 the projectile moves at 0.03 and 0.01 and ends at -0.01.
    // If it has an explosion radius it explodes there, and because exploding is then set, the
    // following step destroys it.
    if (life >= 0.0f) {
        age_pierce_list(dt);
        update_move(dt);
    } else if (data_ && data_->explosionRadius_c > 0.0f && !exploding) {
        StartExplosionFromFixedUpdate();
    } else {
        clear_pierce_list();
        StartDestroy();
    }
}

// The two lists run in parallel and must be erased together. After an erase the index stays, since
// the next entry has moved into its place. A target whose time reaches zero can be hit again.
void ProjectileBehaviour::age_pierce_list(float dt) {
    for (size_t i = 0; i < enemyPierced_cooldown.size();) {
        enemyPierced_cooldown[i] -= dt;
        if (enemyPierced_cooldown[i] <= 0.0f) {
            enemyPierced.erase(enemyPierced.begin() + static_cast<std::ptrdiff_t>(i));
            enemyPierced_cooldown.erase(enemyPierced_cooldown.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void ProjectileBehaviour::clear_pierce_list() {
    enemyPierced.clear();
    enemyPierced_cooldown.clear();
}

// The timer holds the remaining pause and -1 means none. Calling it again replaces the pause
// instead of adding to it.
void ProjectileBehaviour::stop_for_time(float time) {
    timer_stop_triggered_action = time;
    stopBullet = true;
}

void ProjectileBehaviour::update_move(float dtime) {
    // The step in which the pause runs out also moves: a pause of 0.05 with steps of 0.02 skips
    // two steps and moves in the third.
    if (timer_stop_triggered_action != -1.0f) {
        timer_stop_triggered_action -= dtime;
        if (timer_stop_triggered_action > 0.0f) return;
        stopBullet = false;
        timer_stop_triggered_action = -1.0f;
    }
    // A positive timer_wait_feature holds the projectile still, but its life goes on running in
    // fixed_update.
    if (!data_ || timer_wait_feature > 0.0f) return;
    switch (data_->positionSystem) {
        case CoordinateSystem::Cartesian: move_cartesian(dtime); break;
        case CoordinateSystem::Polar: move_polar(dtime); break;
        case CoordinateSystem::Sinusoidal: move_sinusoidal(dtime); break;
        default: throw std::runtime_error("Coordinate system not implemented");
    }
}

void ProjectileBehaviour::move_cartesian(float dtime) {
    const Vec2 d = direction;
    const float s = data_->speed_c, n = data_->normal_speed_c;
    const Vec2 normal{-d.y, d.x};
    if (!accelerated_motion) {
        // A sideways speed bends the path, because the new direction is the basis of the next
        // step's normal. With speed 10 and sideways speed 1 the heading turns by about 5.7 degrees
        // per step.
        Vec2 v = d * s + normal * n;
        if (n != 0.0f) direction = v.normalized();
        transform().set_position(transform().position() + v * dtime);
        return;
    }
    const Vec2 a = acceleration_for_accelerated_motion, u = current_velocity_for_accelerated_motion;
    // Moves with the velocity at the middle of the step but stores the one at its end. From speed
    // 2 with acceleration 10 and a step of 0.02 it travels at 2.1 and keeps 2.2. The sideways part
    // is added for the move and not stored.
    Vec2 v = u + a * 0.5f * dtime;
    if (n != 0.0f) v += normal * n;
    transform().set_position(transform().position() + v * dtime);
    direction = v.normalized();
    UpdateObjectRotation();
    current_velocity_for_accelerated_motion = u + a * dtime;
}

// Circles the start point: normal_speed_c is in degrees per second and speed_c is the growth of
// the radius. At radius 2 and angle 0, speeds of 1 and 90 lead after one second to radius 3 at 90
// degrees.
void ProjectileBehaviour::move_polar(float dtime) {
    const Vec2 old = position_in_frame();
    const Vec2 r = old - starting_position;
    const float phi = std::atan2(r.y, r.x) * eng::kRad2Deg;
    const float angle = (phi + data_->normal_speed_c * dtime) * eng::kDeg2Rad;
    const float radius = r.magnitude() + data_->speed_c * dtime;
    const Vec2 now = starting_position + Vec2{std::cos(angle), std::sin(angle)} * radius;
    set_position_in_frame(now);
    // A step this short has no usable heading, so the old direction and rotation stay.
    if ((now - old).sqr_magnitude() < 1e-10f) return;
    direction = (now - old).normalized();
    UpdateObjectRotation();
}

// Measures the distance t along the flight axis, advances it and sets the sideways offset from it.
// The wave's own offset is perpendicular to the axis and drops out of the dot product, so it never
// builds up. With normal_speed_c 90 the offset reaches the full amplitude at t = 1. direction must
// stay fixed, as it is the axis.
void ProjectileBehaviour::move_sinusoidal(float dtime) {
    const Vec2 p = position_in_frame();
    const Vec2 d = direction;
    const float t = Vec2::dot(p - starting_position, d) + data_->speed_c * dtime;
    const float offset = data_->position_amplitude_1 * std::sin(t * data_->normal_speed_c * eng::kDeg2Rad);
    const float ang = std::atan2(d.y, d.x) * eng::kRad2Deg;
    set_position_in_frame(starting_position + Vec2{t, offset}.rotated(ang));
}

// Adds the prefab's own angle to the flight angle: flying straight up (90) with a prefab turned by
// 45 gives 135.
void ProjectileBehaviour::UpdateObjectRotation() {
    if (animation_controls_rotation) return;
    transform().set_rotation(std::atan2(direction.y, direction.x) * eng::kRad2Deg + original_prefab_angle);
}

// Expects a vector of length 1, because the motion code multiplies direction by the speed: (2, 0)
// would double it.
void ProjectileBehaviour::change_direction(Vec2 d) {
    direction = d;
    UpdateObjectRotation();
}

// Brings an angle in radians into the range from -pi to pi: 4.0 becomes about -2.28, and pi itself
// stays.
float ProjectileBehaviour::WrapAngle(float a) {
    constexpr float pi = 3.14159265358979323846f;
    a = std::fmod(a, 2.0f * pi);
    if (std::fabs(a) > pi) a += 2.0f * (a > 0.0f ? 1.0f : -1.0f) * -pi;
    return a;
}

// ---- End of flight ----















void ProjectileBehaviour::on_destroy() { CleanUpBeforeDestroy({}); }





// ---- End of flight (its piece) --------------------------------------------------------

void ProjectileBehaviour::StartDestroy() { ProjectileEnd::StartDestroy(*this); }
void ProjectileBehaviour::spawn_end_weapon() { ProjectileEnd::spawn_end_weapon(*this); }
void ProjectileBehaviour::play_destroy_animation() { ProjectileEnd::play_destroy_animation(*this); }
// Setup and SetupClone call this only if cleaned is false, while on_destroy calls it without that
// check.
void ProjectileBehaviour::CleanUpBeforeDestroy(CleanUpSpawns spawns) { ProjectileEnd::CleanUpBeforeDestroy(*this, spawns); }
void ProjectileBehaviour::releaseToPool() { ProjectileEnd::releaseToPool(*this); }
void ProjectileBehaviour::DestroyFromGameover(bool victory_begun) { ProjectileEnd::DestroyFromGameover(*this, victory_begun); }
void ProjectileBehaviour::destroyFromWeaponController() { ProjectileEnd::destroyFromWeaponController(*this); }
void ProjectileBehaviour::change_self_destroy_action_duration(eng::GameObject& go, float new_duration) {
    ProjectileEnd::change_self_destroy_action_duration(go, new_duration);
}
eng::Routine ProjectileBehaviour::RestoreEnemyGameObject(float delay) {
    return ProjectileEnd::RestoreEnemyGameObject(*this, delay);
}

// ---- Hits (their piece) -------------------------------------------------------------

eng::Component* ProjectileBehaviour::component_of(IDamageable& d) { return dynamic_cast<eng::Component*>(&d); }
// Enter and stay take the same route, so a target that remains inside the collider is hit again
// once its invulnerability time has run out.
void ProjectileBehaviour::on_trigger_enter(eng::Collider2D& other) { ProjectileHits::ManageGenericCollision(*this, other); }
void ProjectileBehaviour::on_trigger_stay(eng::Collider2D& other) { ProjectileHits::ManageGenericCollision(*this, other); }
void ProjectileBehaviour::ManageGenericCollision(eng::Collider2D& other) {
    ProjectileHits::ManageGenericCollision(*this, other);
}
float ProjectileBehaviour::ProcessNonExplodingContactWithDamageable(eng::Collider2D& other, IDamageable& target) {
    return ProjectileHits::ProcessNonExplodingContactWithDamageable(*this, other, target);
}
float ProjectileBehaviour::ProcessExplodingContactWithDamageable(eng::Collider2D& other, IDamageable& target) {
    return ProjectileHits::ProcessExplodingContactWithDamageable(*this, other, target);
}
// Needs data_, which fixed_update has checked before calling it.
void ProjectileBehaviour::StartExplosionFromFixedUpdate() { ProjectileHits::StartExplosionFromFixedUpdate(*this); }
bool ProjectileBehaviour::in_pierce_list(const IDamageable& d) const { return ProjectileHits::in_pierce_list(*this, d); }
bool ProjectileBehaviour::roll_critical() const { return ProjectileHits::roll_critical(*this); }
ProjectileBehaviour::Hit ProjectileBehaviour::hit_damage(float base, IDamageable& target) const {
    return ProjectileHits::hit_damage(*this, base, target);
}

}  // namespace vexlo
