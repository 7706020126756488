/*
 * Gives projectiles their special behaviour: steering, bouncing, acceleration, ghost trails,
 * recolouring, status effects and objects spawned at their end. The entry points of BulletFeatures
 * pick the work by the feature's type, and a kind with nothing to do at a stage is passed over.
 * setup has to run before step, since it fills the scratch state (temp_tag1, trail, plan,
 * next_search) that the steps read and change. Movement kinds act through change_direction or the
 * projectile's velocity and acceleration vectors. Spawns go through GameLogic's job queue, where
 * an action finishes the new object once it exists.
 */
#include "actors/BulletFeatures.h"

#include <algorithm>
#include <cmath>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/EnemyLogicBoids.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/DesignDataReader.h"
#include "foundations/DataBase.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "foundations/NumberFormat.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {

using eng::Vec2;
using T = BulletFeatureType;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Rates and timers below are scaled by this fixed step, so a feature has to be stepped once per
// fixed step to keep its speed in seconds.
float dt() { return GameLogic::process.GamePlayFixedDeltaTime; }

// The number is cast unchecked; one that matches no enumerator lands in the default branch of the
// switches. The type also decides what value1, value2 and value3 mean, so the same field can be a
// time, an angle or a template.
T kind(const BulletFeature& f) { return static_cast<T>(f.type); }

bool is_trail(T t) { return t == T::SciaMotionBlurCopiaSprite || t == T::SciaSpriteDiverso; }

// Unit vector between two points. Points closer than 0.00001 give the zero vector, which avoids a
// division by zero but also means callers can receive "no direction".
Vec2 toward(Vec2 from, Vec2 to) {
    Vec2 d = to - from;
    float m = d.magnitude();
    return m > 0.00001f ? Vec2{d.x / m, d.y / m} : Vec2{};
}

float sign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

// The view a screen bounce measures against: the level's camera, else the main one.
eng::Camera* bounce_camera(const BulletFeature& f) {
    // setup chose the camera and stored its object in temp_tag1, the same field that seeking uses
    // for its target. A null result means no bounce is tested.
    if (eng::GameObject* go = f.temp_tag1.get()) return go->get_component<eng::Camera>();
    return nullptr;
}

// While a pause runs on the shared pause timer: true, counting it on; ends it after max.
bool running_wait(ProjectileBehaviour& p, float max) {
    // A negative timer means no pause is running; setting it to 0 starts one. With a step of 0.25
    // and max 0.5, the calls at 0 and 0.25 return true, and the call that finds 0.5 sets -1 and
    // returns false. A max of 0 therefore ends the pause on its first call.
    if (p.timer_wait_feature < 0.0f) return false;
    if (max <= p.timer_wait_feature) {
        p.timer_wait_feature = -1.0f;
        return false;
    }
    p.timer_wait_feature += dt();
    return true;
}

// Keeps the copies in a list ordered oldest to newest. Each move takes the oldest copy, puts it
// where the projectile is now and appends it as the newest, so no objects are created in flight.
// Passing active as false places copies invisibly, which makes the trail vanish from its oldest
// end, one copy per move.
void update_trail(ProjectileBehaviour& p, BulletFeature& f, bool active, bool copy_sprite) {
    if (f.trail.empty()) return;
    const int every = static_cast<int>(std::trunc(f.value2));
    // A step value of 1 or less moves the trail every step.
    if (every > 1) {
        // temp_value1 is the step counter. With every at 3 it runs 1, 2, 0 and the trail moves on
        // each third call.
        f.temp_value1 = static_cast<float>((static_cast<int>(std::trunc(f.temp_value1)) + 1) % every);
        if (f.temp_value1 != 0.0f) return;
    }
    eng::SpriteRenderer* own = p.sprite_renderer();
    eng::Ref<eng::GameObject> first = f.trail.front();
    f.trail.erase(f.trail.begin());
    if (eng::GameObject* go = first.get()) {
        go->transform().set_position(p.transform().position());
        go->transform().set_rotation(p.transform().rotation());
        go->transform().set_local_scale(p.transform().local_scale());
        if (auto* sr = go->get_component<eng::SpriteRenderer>()) {
            if (copy_sprite && own) sr->sprite = own->sprite;
            if (own) sr->material = own->material;
            sr->color.a = active ? 64.0f / 255.0f : 0.0f;
            sr->order_in_layer = -1;
        }
    }
    // The reference goes back even when its object is gone, so the list keeps its length and the
    // fade below its spacing.
    f.trail.push_back(first);
    const int n = static_cast<int>(f.trail.size());
    // The list cannot be empty here, so n is at least 1. With n 4 the step is 8: the older copies
    // get alphas 32, 40 and 48 with orders -5, -4 and -3, under the newest at 64 and -1.
    // trail_look repeats these formulas, so change both together.
    const int step = 32 / n;
    for (int j = 0; j + 1 < n; ++j) {
        eng::GameObject* go = f.trail[static_cast<size_t>(j)].get();
        auto* sr = go ? go->get_component<eng::SpriteRenderer>() : nullptr;
        // Alpha 0 marks a copy that has not been placed yet or was placed while inactive.
        // Brightening it here would show it too early or undo the vanishing.
        if (!sr || sr->color.a <= 0.0f) continue;
        sr->color.a = static_cast<float>(step * j + 32) / 255.0f;
        sr->order_in_layer = -n - 1 + j;
    }
}

// Creates the copies that update_trail recycles, trunc(value1) of them. With a template in value3
// they are instances of it and keep its look; otherwise they are bare sprites that take the
// projectile's sorting layer and colour.
void setup_trail(ProjectileBehaviour& p, BulletFeature& f) {
    f.trail.clear();
    const int n = static_cast<int>(std::trunc(f.value1));
    if (n < 1) return;  // fewer than one copy: no trail
    eng::SpriteRenderer* own = p.sprite_renderer();
    const std::string base = p.game_object().name();
    for (int i = 0; i < n; ++i) {
        eng::GameObject* go = nullptr;
        eng::SpriteRenderer* sr = nullptr;
        if (eng::GameObject* t = f.value3.get()) {
            go = eng::instantiate(*t);
            sr = go->get_component<eng::SpriteRenderer>();
        } else {
            go = eng::GameObject::create(NumberFormat::Composite("{0}_Scia_{1:000}", {base, i}));
            sr = go->add_component<eng::SpriteRenderer>();
            if (own) {
                sr->sorting_layer = own->sorting_layer;
                sr->color = own->color;
            }
        }
        go->transform().set_position(p.transform().position());
        go->transform().set_rotation(p.transform().rotation());
        go->transform().set_local_scale(p.transform().local_scale());
        // Hidden until update_trail places the copy, otherwise the whole trail would show stacked
        // on the projectile at the start.
        if (sr) sr->color.a = 0.0f;
        f.trail.emplace_back(go);
    }
}

// Expects e to be a unit vector. Only the part of the velocity along e is cut to the cap, and
// sideways motion stays: u (12, 3), e (1, 0) and cap 10 give (10, 3). The acceleration is added
// rather than assigned, so several such features on one projectile add up.
void accelerate_along(ProjectileBehaviour& p, Vec2 e, float accel, float cap) {
    Vec2& u = p.current_velocity_for_accelerated_motion;
    const float b = Vec2::dot(u, e);
    if (std::fabs(b) > cap) u += e * (cap * sign(b) - b);
    p.acceleration_for_accelerated_motion += e * accel;
}

// Keeps a target in temp_tag1 and turns the heading towards it at value1 degrees per second. A
// target that has died is dropped and a new one is looked up; without one the projectile keeps its
// direction.
void seek(ProjectileBehaviour& p, BulletFeature& f) {
    auto& d = *p.weaponcontrollerData();
    eng::GameObject* target = f.temp_tag1.get();
    if (target) {
        auto* e = target->get_component<EnemyLogic>();
        auto* h = target->get_component<PlayerLogic>();
        // Whether the target's enemy or player component is tested depends on who fired. A target
        // lacking that component counts as alive.
        if ((d.player && e && !e->is_alive()) || (!d.player && h && !h->is_alive())) target = nullptr;
    }
    const double now = eng::Engine::current() ? eng::Engine::current()->time() : 0.0;
    if (!target && now > f.next_search) {
        if (d.player) {
            // Only shots of the player space out their searches, by 0.15 seconds plus a random
            // part, because they look for the nearest enemy. An enemy's shot just reads its known
            // target_player, so next_search is not moved on for it.
            f.next_search = now + 0.15 + static_cast<double>(Extensions::Value(p.random)) * 0.1;
            EnemyLogic* e = WeaponVolley::choose_nearest_enemy(p.game_object(), 0.0f);
            d.target_enemy = eng::Ref<EnemyLogic>(e);
            target = e ? &e->game_object() : nullptr;
        } else if (PlayerLogic* h = d.target_player.get()) {
            target = &h->game_object();
        }
        f.temp_tag1 = eng::Ref<eng::GameObject>(target);
    }
    if (!target) return;
    const Vec2 to = target->transform().position() - p.transform().position();
    float angle = std::atan2(p.direction.y, p.direction.x);
    // Two atan2 angles can differ by almost a full turn when heading and target lie on either side
    // of the ±180 degree line, hence the wrap before the sign picks the turning side.
    const float delta = ProjectileBehaviour::WrapAngle(std::atan2(to.y, to.x) - angle);
    // A value1 of 180 with a step of 0.02 seconds turns 3.6 degrees per step. Inside 0.01 radians
    // the heading is left alone, so it does not jitter around the target.
    const float turn = f.value1 * eng::kDeg2Rad * dt();
    if (delta > 0.01f) angle += turn;
    else if (delta < -0.01f) angle -= turn;
    p.change_direction({std::cos(angle), std::sin(angle)});
}

// Alternates between flying for value1 seconds and pausing for half a second, then aims at another
// enemy. A timer_movement of -1 means it is not in the flying phase.
void retarget(ProjectileBehaviour& p, BulletFeature& f) {
    if (p.timer_movement >= f.value1) {
        p.timer_wait_feature = 0.0f;
        p.timer_movement = -1.0f;
    } else if (p.timer_movement >= 0.0f) {
        p.timer_movement += dt();
    }
    // Passes only when neither phase is running, which is the step on which running_wait ends the
    // pause. That same step starts the next flight.
    if (running_wait(p, 0.5f) || p.timer_movement >= 0.0f) return;
    p.timer_movement = 0.0f;
    EnemyLogic* e =
        WeaponVolley::choose_first_enemy_beyond_min_distance_inside_max_distance(p.game_object(), 8.0f, 1.0f);
    // With no enemy found the direction becomes zero until the next choice.
    p.change_direction(e ? toward(p.transform().position(), e->transform().position()) : Vec2{});
}

}  // namespace

// The zig-zag's legs: alternating up and side distances (see the feature's set-up).
std::vector<float> BulletFeatures::zigzag_plan(int n, float pause, float speed, float life, float d0, Random& rng) {
    // Spends the projectile's life on legs listed as up, side, up, side, the order in which zigzag
    // takes them. An empty plan, for n below 1 or no speed, makes zigzag fly straight up.
    std::vector<float> plan;
    if (n < 1 || speed <= 0.0f) return plan;
    const float nf = static_cast<float>(n);
    // The first side move must cover d0 to reach the centre line and then go 1.5 beyond it.
    const float first = d0 + 1.5f;
    // Seconds left after n pauses and the shortest legs: n up moves of 1.5, n - 1 side moves of 3
    // and the first side move. With n 2, pause 0.5, speed 10, life 4 and d0 3 that is 4 - (1 +
    // 10.5 / 10) = 1.95.
    const float spare = life - (nf * pause + (nf * 1.5f + (nf - 1.0f) * 3.0f + first) / speed);
    // Life is too short even for those, so a fixed plan is used: n 2 and d0 3 give 1.5, 4.5, 1.5,
    // 1.5.
    if (spare < 0.0f) {
        for (int i = 0; i < 2 * n; ++i) plan.push_back(i == 1 ? first : 1.5f);
        return plan;
    }
    // The spare distance is split one third to the up moves and two thirds to the side moves: 1.95
    // seconds at speed 10 is 19.5, so d is 6.5 and f is 13.
    const float d = spare * speed / 3.0f, f = 2.0f * d;
    // Adds corners while the side share per corner is still 15 or more. With n 3, d 40 and f 80 it
    // goes on to c 6, where 80 / 6 falls below 15. As f is twice d, the side test is the one that
    // stops the loop.
    int c = n;
    while (d / static_cast<float>(c) >= 2.0f && f / static_cast<float>(c) >= 15.0f) ++c;
    const float cf = static_cast<float>(c);
    float g = f / cf;
    std::vector<float> up;
    float sum = 0.0f;
    for (int i = 0; i < c; ++i) {
        up.push_back(Extensions::Range(rng, 1.5f, std::min(d / cf + 1.5f, 2.0f)));
        sum += up.back();
    }
    // When the random up moves use less than d, the rest goes to the side moves: d 6.5, f 13, c 2
    // and a sum of 3.5 give g = (19.5 - 3.5) / 2 = 8. Otherwise the up moves are scaled to add up
    // to d, plus 1.5 each, so none drops below 1.5.
    if (d > sum) g = (d + f - sum) / cf;
    else
        for (float& x : up) x = (d / sum) * x + 1.5f;
    std::vector<float> side;
    // How far past the centre line the last side move is taken to end. A move of h + r covers h to
    // get back to the line and r beyond it: h 4 and r 6 give a move of 10 that ends 6 past the
    // line on the other side.
    float h = 0.0f;
    for (int i = 1; i <= c; ++i) {
        if (i == 1) {
            if (first < g + 1.5f) {
                const float r = Extensions::Range(rng, 1.5f, std::min(g - first, 15.0f));
                side.push_back(d0 + r);
                h = r;
            } else {
                side.push_back(first);
                h = 1.5f;
            }
        } else if (h < g) {
            const float r = Extensions::Range(rng, 1.5f, std::min(g - h + 1.5f, 15.0f));
            side.push_back(h + r);
            h = r;
        } else {
            side.push_back(1.5f);
            h = 1.5f;
        }
    }
    for (int i = 0; i < c; ++i) {
        plan.push_back(up[static_cast<size_t>(i)]);
        plan.push_back(side[static_cast<size_t>(i)]);
    }
    return plan;
}

namespace {

// The x of the view's centre line, the level's camera first.
float view_centre_x() {
    // setup picks the camera for BounceOnScreen in the same order. Without any camera, x = 0
    // serves as the centre line.
    eng::Camera* cam = LevelSettings::Instance.get() ? LevelSettings::Instance->camera.get() : nullptr;
    if (!cam) cam = eng::Camera::main();
    return cam ? cam->world_rect().center().x : 0.0f;
}

// Equal within a distance of 0.00001, because directions and positions are floats.
bool same(Vec2 a, Vec2 b) { return (a - b).sqr_magnitude() < 1e-10f; }

// Starts the corner pause once the leg's end is reached.
bool leg_done(ProjectileBehaviour& p, Vec2 end) {
    const Vec2 at = p.transform().position();
    // Tests for having reached or passed the end, since a step rarely lands exactly on it. Only
    // left, right and up are handled, the directions that zigzag sets.
    if ((same(p.direction, {-1, 0}) && at.x <= end.x) || (same(p.direction, {1, 0}) && at.x >= end.x) ||
        (same(p.direction, {0, 1}) && at.y >= end.y))
        p.timer_wait_feature = 0.0f;
    return p.timer_wait_feature == 0.0f;
}

// Flies the planned legs one after another. At a corner the next leg is chosen at once, in the
// step that leg_done sets the pause timer to 0; from the next step on, running_wait holds further
// changes for value2 seconds.
void zigzag(ProjectileBehaviour& p, BulletFeature& f) {
    if (f.plan.empty()) {
        p.change_direction({0, 1});
        f.leg_end = {};
        return;
    }
    if (running_wait(p, f.value2)) return;
    // A zero leg_end marks that no leg has begun, so the first one goes up whatever the starting
    // direction, matching the plan's order.
    const bool none = same(f.leg_end, {});
    if (!none && !leg_done(p, f.leg_end)) return;
    const float dist = f.plan.front();
    f.plan.erase(f.plan.begin());
    const Vec2 at = p.transform().position();
    if (same(p.direction, {0, 1}) && !none) {
        // Side moves head for the centre line, which is what the plan's side distances assume. The
        // end is measured from the actual position, so an overshoot at the last corner is not
        // carried over.
        const bool left = view_centre_x() < at.x;
        p.change_direction({left ? -1.0f : 1.0f, 0});
        f.leg_end = {left ? at.x - dist : at.x + dist, at.y};
    } else {
        p.change_direction({0, 1});
        f.leg_end = {at.x, at.y + dist};
    }
}

// Once the fetched collectable is reached, it is put on the hero, who picks it up.
void fetch(ProjectileBehaviour& p) {
    CollectibleLogic* c = p.collectable_totake.get();
    if (!c) return;
    const Vec2 d = c->transform().position() - p.transform().position();
    if (std::fabs(d.x) > 0.5f || std::fabs(d.y) > 0.5f) return;
    if (eng::GameObject* hero = GameLogic::run.Player.get()) c->transform().set_position(hero->transform().position());
    // Lifts the reservation made in setup. Dropping the reference afterwards makes this a one-time
    // delivery and leaves clean_up nothing to release.
    c->taken = false;
    p.collectable_totake.reset();
}

// Spawns a feature's template where the projectile is, at the end of this fixed step.
GameLogic::GLInstanceJob* queue_spawn(ProjectileBehaviour& p, const BulletFeature& f, Vec2 scale) {
    // Returns null when there is no template or no GameLogic, and otherwise the queued job, so
    // that a caller can add to its action.
    eng::GameObject* t = f.value3.get();
    if (!t || !GameLogic::Instance) return nullptr;
    const Vec2 at = p.transform().position();
    const bool enemy = t->get_component<EnemyLogic>() != nullptr;
    // An enemy template is spawned at scale 1; other templates take the scale passed in.
    const Vec2 s = enemy ? Vec2{1, 1} : scale;
    GameLogic::GLInstanceJob& job = GameLogic::QueueInstanceJob(t, {at.x, at.y, 0}, {0, 0, 0}, {s.x, s.y, 1});
    const float life = p.weaponcontrollerData() ? p.weaponcontrollerData()->bulletTransformLife_c : 0.0f;
    // The life is captured by value because the job runs later, when the projectile may no longer
    // exist.
    if (life > 0.0f)
        job.action = [life](eng::GameObject* go) {
            if (go) ProjectileBehaviour::change_self_destroy_action_duration(*go, life);
        };
    return &job;
}

}  // namespace

std::span<const EnumName> BulletFeatureTypeNames() {
    // The numbers must match the BulletFeatureType values; 19 is absent from both. The array is
    // static, so the returned span stays valid.
    static const EnumName names[] = {
        {0, "Seeking_NotImplementedYet"},
        {1, "BounceAfterSeconds"},
        {2, "BounceAfterPenetrations"},
        {3, "BounceOnScreen"},
        {4, "AccelerationExitDirection"},
        {5, "AccelerationForward"},
        {6, "AccelerationX"},
        {7, "AccelerationY"},
        {8, "SciaMotionBlurCopiaSprite"},
        {9, "Rotation"},
        {10, "ReplaceWithPrefabOnDestroy"},
        {11, "SciaSpriteDiverso"},
        {12, "MakePrefabOnStartDestroy"},
        {13, "ReplaceWithEnemyOnDestroyAddCreator"},
        {14, "RandomizedColorSet"},
        {15, "UseWeapon"},
        {16, "ColorOnHit"},
        {17, "MakePrefabProjDirectionColorOnStartDestroy"},
        {18, "FreezeEnemyExplosionInRadius"},
        {20, "ApplyFreeze"},
        {21, "ApplyFear"},
        {22, "ApplyAttract"},
        {23, "MultiEnemyFollow"},
        {24, "ChangeDirRightUpLeft"},
        {25, "DeclareEquivalentDamageForDpsCalculation"},
        {26, "DeclareEquivalentRadiusForDpsCalculation"},
        {27, "ChangeDirTargetEnemy"},
        {28, "TakeCollectableToPlayer"},
    };
    return names;
}

bool IsBouncing(int32_t type) {
    // Takes the raw number as a feature stores it; an unlisted value simply gives false.
    const T t = static_cast<T>(type);
    return t == T::BounceAfterSeconds || t == T::BounceAfterPenetrations || t == T::BounceOnScreen;
}

void BulletFeatures::bounce(ProjectileBehaviour& p, float spread_deg) {
    const float x = Extensions::Range(p.random, -spread_deg * 0.5f, spread_deg * 0.5f);
    // A spread of 30 turns it by 165 to 195 degrees. Velocity and direction share one random turn,
    // so the angle between them is kept.
    const float turn = 180.0f + x;
    if (p.accelerated_motion)
        p.current_velocity_for_accelerated_motion = p.current_velocity_for_accelerated_motion.rotated(turn);
    p.change_direction(p.direction.rotated(turn));
}

float BulletFeatures::distance_to_screen_bounds(const eng::Rect& v, Vec2 p) {
    // For a view from (0, 0) to (10, 6), the point (9, 3) gives 1 and (11, 3) gives -1.
    return std::min({v.x_max() - p.x, v.y_max() - p.y, p.x - v.x, p.y - v.y});
}

BulletFeatures::TrailLook BulletFeatures::trail_look(int n) {
    TrailLook look;
    // No copies give two empty lists, and the check also keeps the division below from dividing by
    // zero.
    if (n < 1) return look;
    const int step = 32 / n;
    for (int j = 0; j + 1 < n; ++j) {
        look.alpha.push_back(step * j + 32);
        look.order.push_back(-n - 1 + j);
    }
    look.alpha.push_back(64);
    look.order.push_back(-1);
    return look;
}

void BulletFeatures::setup(ProjectileBehaviour& p, BulletFeature& f) {
    // Dereferenced before the switch, so the projectile needs its weapon data whatever the
    // feature's kind.
    auto& d = *p.weaponcontrollerData();
    switch (kind(f)) {
        case T::Seeking_NotImplementedYet:
            f.temp_tag1 = {};
            // A random first delay of up to a twelfth of a second keeps projectiles set up
            // together from all searching on the same step.
            f.next_search = (eng::Engine::current() ? eng::Engine::current()->time() : 0.0) +
                            static_cast<double>(Extensions::Range(NetworkLogic::weapons_random, 0.0f, 0.083333336f));
            break;
        case T::BounceOnScreen: {
            eng::Camera* cam = LevelSettings::Instance.get() ? LevelSettings::Instance->camera.get() : nullptr;
            if (!cam) cam = eng::Camera::main();
            f.temp_tag1 = cam ? eng::Ref<eng::GameObject>(&cam->game_object()) : eng::Ref<eng::GameObject>();
            if (!cam)
                eng::log_error("Cannot setup the BounceOnScreen feature for the projectile " + p.game_object().name());
            break;
        }
        case T::AccelerationExitDirection:
        case T::AccelerationForward:
        case T::AccelerationX:
        case T::AccelerationY:
            p.accelerated_motion = true;
            // Accelerated flight starts from the launch velocity. Several acceleration features on
            // one projectile just write the same value again.
            p.current_velocity_for_accelerated_motion = p.exit_direction * d.speed_c;
            break;
        case T::SciaMotionBlurCopiaSprite:
        case T::SciaSpriteDiverso:
            if (PerformanceOptions::ProjectileTrails) setup_trail(p, f);
            break;
        case T::ChangeDirRightUpLeft: {
            // zigzag_plan needs the distance whichever side of the centre line it starts on. The
            // projectile's life must already be set, as the plan is fitted to it.
            const float d0 = std::fabs(p.transform().position().x - view_centre_x());
            f.plan = zigzag_plan(static_cast<int>(std::trunc(f.value1)), f.value2, d.speed_c, p.life, d0,
                                 NetworkLogic::weapons_random);
            f.leg_end = {};
            break;
        }
        case T::RandomizedColorSet: {
            const auto& sets = DataBase::Instance().colorSets;
            const int i = static_cast<int>(std::trunc(f.value1));
            eng::SpriteRenderer* sr = p.sprite_renderer();
            // A set number outside the table is logged and the sprite keeps its colour; an empty
            // set keeps it silently.
            if (i < 0 || static_cast<size_t>(i) >= sets.size()) {
                eng::log_warning("Bullet colour set " + NumberFormat::ToString(i) + " does not exist; colour kept");
            } else if (sr && !sets[static_cast<size_t>(i)].colors.empty()) {
                sr->color = ExtensionMethods::RandomOrDefault(sets[static_cast<size_t>(i)].colors,
                                                              NetworkLogic::graphics_random);
            }
            break;
        }
        case T::UseWeapon:
            if (eng::GameObject* t = f.value3.get()) {
                eng::GameObject* w = eng::instantiate(*t, &p.game_object());
                p.instancedGameObjects.emplace_back(w);
            }
            break;
        case T::ColorOnHit:
            if (eng::SpriteRenderer* sr = p.sprite_renderer()) p.coloronHit = sr->color;
            break;
        case T::TakeCollectableToPlayer: {
            WeaponStats& d = *p.weaponcontrollerData();
            // The range is the distance flown in a lifetime: speed 8 and life 2 reach 16 units.
            CollectibleLogic* c =
                WeaponVolley::choose_random_collectable_in_range(p.game_object(), d.speed_c * d.bulletLife_c, 0.0f);
            p.collectable_totake = c;
            if (c) {
                // This changes the weapon data itself, not only this projectile.
                d.positionType = TypePosition::Global;
                // Reserves the collectable; fetch or clean_up must release it again.
                c->taken = true;
                p.direction = toward(p.transform().position(), c->transform().position());
            } else {
                // Nothing in reach: it ends a quarter second later where it is.
                p.direction = {};
                p.life = 0.25f;
            }
            // The direction was written directly above, so the rotation is brought up to date by
            // hand.
            p.UpdateObjectRotation();
            break;
        }
        case T::ApplyFreeze:
        case T::ApplyFear:
        case T::ApplyAttract:
            // A projectile holds one effect with one value, so of several such features the last
            // one set up wins.
            p.typeEffect = kind(f) == T::ApplyFreeze  ? ProjectileBehaviour::Effect::Freeze
                           : kind(f) == T::ApplyFear ? ProjectileBehaviour::Effect::Fear
                                                      : ProjectileBehaviour::Effect::Attract;
            p.effectValue = f.value1;
            break;
        default: break;
    }
}

void BulletFeatures::step(ProjectileBehaviour& p, BulletFeature& f) {
    switch (kind(f)) {
        case T::Seeking_NotImplementedYet: seek(p, f); break;
        case T::BounceAfterSeconds:
            f.temp_value1 += dt();
            // Time beyond value1 is dropped at the reset, so each interval starts from 0.
            if (f.value1 < f.temp_value1) {
                bounce(p, f.value2);
                f.temp_value1 = 0.0f;
            }
            break;
        case T::BounceAfterPenetrations: {
            const int k = static_cast<int>(p.enemyPierced.size());
            // Up to 1, it bounces on any step in which the number of pierced enemies grew, once
            // even if several were added.
            if (f.value1 <= 1.0f) {
                if (f.temp_value1 < static_cast<float>(k)) bounce(p, f.value2);
                f.temp_value1 = static_cast<float>(k);
            } else {
                // The remainder falls back when the count wraps: with value1 2, piercing one by
                // one gives 1, 2, 0, and the drop to 0 triggers the bounce on the third enemy.
                const int m = k % (static_cast<int>(std::trunc(f.value1)) + 1);
                if (m < static_cast<int>(std::trunc(f.temp_value1))) bounce(p, f.value2);
                f.temp_value1 = static_cast<float>(m);
            }
            break;
        }
        case T::BounceOnScreen: {
            eng::Camera* cam = bounce_camera(f);
            if (!cam) break;
            const eng::Rect v = cam->world_rect();
            const Vec2 at = p.transform().position();
            // Only heading out across an edge within the margin turns it, so a
            // projectile inside the margin does not bounce again at every step.
            const float m = f.value1;
            const Vec2 d = p.direction;
            const bool out = (at.x - v.x < m && d.x < 0.0f) || (v.x_max() - at.x < m && d.x > 0.0f) ||
                             (at.y - v.y < m && d.y < 0.0f) || (v.y_max() - at.y < m && d.y > 0.0f);
            if (distance_to_screen_bounds(v, at) < m && out) bounce(p, f.value2);
            break;
        }
        case T::AccelerationExitDirection: accelerate_along(p, p.exit_direction, f.value1, f.value2); break;
        case T::AccelerationForward: accelerate_along(p, p.direction, f.value1, f.value2); break;
        case T::AccelerationX: {
            Vec2& u = p.current_velocity_for_accelerated_motion;
            // Caps this axis alone and keeps its sign: with a cap of 5, -7 becomes -5. The other
            // axis is untouched.
            if (std::fabs(u.x) > f.value2) u.x = f.value2 * sign(u.x);
            p.acceleration_for_accelerated_motion.x += f.value1;
            break;
        }
        case T::AccelerationY: {
            Vec2& u = p.current_velocity_for_accelerated_motion;
            if (std::fabs(u.y) > f.value2) u.y = f.value2 * sign(u.y);
            p.acceleration_for_accelerated_motion.y += f.value1;
            break;
        }
        case T::SciaMotionBlurCopiaSprite:
        case T::SciaSpriteDiverso:
            // Once the projectile explodes or its destruction starts, the copies are placed
            // invisibly and the trail dies away.
            if (PerformanceOptions::ProjectileTrails)
                update_trail(p, f, !p.exploding && !p.destroy_started, kind(f) == T::SciaMotionBlurCopiaSprite);
            break;
        case T::Rotation: {
            // Turns the object in value3 if there is one, otherwise the projectile itself, by
            // value1 degrees per second.
            eng::Transform& t = f.value3 ? f.value3->transform() : p.transform();
            t.set_rotation(t.rotation() + f.value1 * dt());
            break;
        }
        case T::ChangeDirTargetEnemy: retarget(p, f); break;
        case T::ChangeDirRightUpLeft: zigzag(p, f); break;
        case T::TakeCollectableToPlayer: fetch(p); break;
        default: break;
    }
}

void BulletFeatures::step_destroy_started(ProjectileBehaviour& p, BulletFeature& f) {
    // Keeps the trail moving while the destruction runs, so that it vanishes copy by copy instead
    // of freezing in place.
    if (is_trail(kind(f)) && PerformanceOptions::ProjectileTrails)
        update_trail(p, f, false, kind(f) == T::SciaMotionBlurCopiaSprite);
}

void BulletFeatures::start_destroy(ProjectileBehaviour& p, BulletFeature& f) {
    if (!GameLogic::Instance) return;
    switch (kind(f)) {
        case T::MakePrefabOnStartDestroy: queue_spawn(p, f, p.transform().local_scale()); break;
        case T::MakePrefabProjDirectionColorOnStartDestroy: {
            // Turned as the projectile flies and coloured as it is.
            eng::GameObject* t = f.value3.get();
            if (!t) break;
            const Vec2 at = p.transform().position();
            const Vec2 s = t->get_component<EnemyLogic>() ? Vec2{1, 1} : p.transform().local_scale();
            // Brings the angle into 0 to 360: -450 leaves -90, which becomes 270.
            float angle = std::fmod(p.transform().rotation(), 360.0f);
            if (angle < 0.0f) angle += 360.0f;
            eng::SpriteRenderer* sr = p.sprite_renderer();
            // Copied now, because the projectile's sprite may be gone when the job runs.
            const eng::Color color = sr ? sr->color : eng::Color::white();
            GameLogic::QueueInstanceJob(t, {at.x, at.y, 0}, {0, 0, angle}, {s.x, s.y, 1}).action =
                [color](eng::GameObject* go) {
                    if (!go) return;
                    auto* r = go->get_component<eng::SpriteRenderer>();
                    if (!r) r = go->get_component_in_children<eng::SpriteRenderer>(true);
                    if (r) r->color = color;
                };
            break;
        }
        default: break;
    }
}

void BulletFeatures::clean_up(ProjectileBehaviour& p, BulletFeature& f, CleanUpSpawns spawns) {
    switch (kind(f)) {
        case T::SciaMotionBlurCopiaSprite:
        case T::SciaSpriteDiverso:
            if (!PerformanceOptions::ProjectileTrails) break;
            // The trail goes from its oldest end, one copy per step.
            for (size_t i = 0; i < f.trail.size(); ++i)
                if (f.trail[i]) NetworkLogic::MyDestroy(f.trail[i], static_cast<float>(i) * dt());
            f.trail.clear();
            break;
        case T::ReplaceWithPrefabOnDestroy:
            // Uses original_scale, where the spawn at the start of the destruction uses the
            // current local scale.
            if (spawns.templates) queue_spawn(p, f, p.original_scale);
            break;
        case T::TakeCollectableToPlayer:
            // Ended before it reached the collectable: free it for the hero and others.
            if (CollectibleLogic* c = p.collectable_totake.get()) c->taken = false;
            p.collectable_totake.reset();
            break;
        case T::ReplaceWithEnemyOnDestroyAddCreator: {
            // Once the victory has begun no enemy may come back to hurt the hero.
            if (!spawns.enemies) break;
            auto& d = *p.weaponcontrollerData();
            if (f.value3 && f.value3->get_component<EnemyLogic>() && !d.player && !d.enemy)
                eng::log_info("No creator for this projectile");
            // The spawned flock keeps its place around whoever fired.
            eng::Ref<eng::GameObject> creator;
            if (PlayerLogic* h = d.player.get()) creator = &h->game_object();
            else if (EnemyLogic* e = d.enemy.get()) creator = &e->game_object();
            // The action is replaced by one that first runs the earlier one, which may be empty,
            // so a lifetime set by queue_spawn still applies. The creator is held as a reference
            // and tested again when the job runs, since it may be gone by then.
            if (GameLogic::GLInstanceJob* job = queue_spawn(p, f, p.original_scale))
                job->action = [before = std::move(job->action), creator](eng::GameObject* go) {
                    if (before) before(go);
                    if (go && creator)
                        if (auto* b = go->get_component<EnemyLogicBoids>()) b->setFollowCreator(creator.get());
                };
            break;
        }
        default: break;
    }
}

}  // namespace vexlo
