/*
 * Turns a weapon's current values into projectiles in the scene: spread angles, a flight
 * direction, a start point, then a spawned, scaled and registered object. Direction has to be
 * settled before the start point, because get_start_position reads direction, rotated_directions
 * and the directionType that choose_type_direction may have rewritten. Delayed shots wait in
 * projcoroutines until advance_delayed_shots passes them to GenerateProjectileMain, which checks
 * the shooter and then calls GenerateProjectile. Targets found on the way are kept in the shared
 * WeaponStats record, where later steps look them up. The rest is previews, ballistics and target
 * searches.
 */
#include "actors/WeaponVolley.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyLogic.h"
#include "actors/EnemyTargeting.h"
#include "actors/PlayerMovement.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/DropRegistry.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GlobalRandom.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleEffects.h"

namespace vexlo {

using eng::Vec2;
using AF = WeaponAdditionalFeature::FeatureType;

namespace {
// Drops the fraction toward zero, so a projectile count that effects have raised to 2.9 still
// fires 2.
int32_t trunc_int(float v) { return static_cast<int32_t>(std::trunc(v)); }
}  // namespace

// ---- Directions ----

float WeaponVolley::unseeded01() {
    // Draws from the global generator, so calls here leave the sequence of random untouched.
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(eng::GlobalRandom::generator());
}

// The delay is tested before it is reduced, so a shot fires on the first call that finds it at 0
// or less: with a step of 0.02, a delay of 0.03 goes to 0.01, then -0.01, and fires on the third
// call.
void WeaponVolley::advance_delayed_shots(WeaponController& w) {
    for (size_t i = 0; i < projcoroutines.size(); ++i) {
        DelayedShot& s = projcoroutines[i];
        if (s.done) continue;
        if (s.delay <= 0.0f) {
            // Marked done and copied before firing: if the call appends to projcoroutines, the
            // vector may reallocate and s would dangle. The loop uses an index for the same
            // reason.
            s.done = true;
            DelayedShot copy = s;
            GenerateProjectileMain(w, copy.direction, copy.life, copy.start, copy.index);
        } else {
            s.delay -= GameLogic::process.GamePlayFixedDeltaTime;
        }
    }
    // Erasing waits until the loop is over, so indices stay valid while shots fire.
    std::erase_if(projcoroutines, [](const DelayedShot& s) { return s.done; });
}

// Sets the order in which the angles are used. The sorts are stable, so equal keys keep their
// generated order: -20, 0, 20 sorted from the centre becomes 0, -20, 20.
void WeaponVolley::sortGeneratedAngles(std::vector<float>& list, SpreadMode mode) {
    switch (mode) {
        case SpreadMode::FromCenterToSides:
            std::stable_sort(list.begin(), list.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            break;
        case SpreadMode::ClockWise: std::stable_sort(list.begin(), list.end()); break;
        case SpreadMode::CounterClockWise: std::stable_sort(list.begin(), list.end(), std::greater<float>()); break;
        case SpreadMode::FromSideToCenter: break;
    }
}

// Fills angles with n entries when c is 1 (at least one, even for n of 0), otherwise with n groups
// of c. Each angle is the fixed offset F, plus its place in the arc E centred on F, plus noise of
// up to R/2 either way.
void WeaponVolley::generate_angles(const WeaponController& w) {
    const WeaponStats& d = *w.data();
    const int n = trunc_int(d.burstClipSize_c), c = trunc_int(d.manyShoot_c);
    const float E = d.equiSpreadAngle_c, R = d.randomSpreadAngle_c, F = d.fixedSpreadAngle_c;
    // A full circle divides by k because its first and last angles would coincide: 360 with 4
    // gives 90, so -180, -90, 0, 90. An open arc has projectiles on both ends and divides by k -
    // 1: 60 with 3 gives 30, so -30, 0, 30.
    auto step_for = [E](int k) {
        if (E > 359.0f) return k > 0 ? E / static_cast<float>(k) : 0.0f;
        return k > 1 ? E / static_cast<float>(k - 1) : 0.0f;
    };
    std::vector<float> out;
    // A lone projectile skips the -E/2 shift, which would push it to the edge of the arc instead
    // of its middle.
    if (c == 1 && n < 2) {
        out.push_back(F + R * (unseeded01() - 0.5f));
    } else if (c == 1) {
        const float step = step_for(n);
        for (int i = 0; i < n; ++i)
            out.push_back(F + (step * static_cast<float>(i) - E / 2.0f) + (unseeded01() * R - R / 2.0f));
        sortGeneratedAngles(out, w.spreadMode);
    } else {
        // Each group is sorted by itself, so the projectiles of one burst stay next to each other
        // in angles. With n 2, c 3, E 60 and no noise, sorting from the centre gives 0, -30, 30,
        // 0, -30, 30. The noise here comes from random, unlike the two branches above.
        const float step = step_for(c);
        for (int s = 0; s < n; ++s) {
            std::vector<float> group;
            for (int j = 0; j < c; ++j)
                group.push_back(F + (step * static_cast<float>(j) - E / 2.0f) + Extensions::Range(random, -R / 2.0f, R / 2.0f));
            sortGeneratedAngles(group, w.spreadMode);
            out.insert(out.end(), group.begin(), group.end());
        }
    }
    angles = std::move(out);
}

Vec2 WeaponVolley::towards(const WeaponController& w, Vec2 p) { return (p - w.transform().position()).normalized(); }

// A weapon without a hero movement handle gets the zero vector.
Vec2 WeaponVolley::player_direction(const WeaponController& w) {
    if (const PlayerMovement* m = w.data()->playermovement.get()) return m->dir_vector();
    return {};
}

// Has side effects besides the result: it may store a new target_enemy in the shared record and
// may replace the controller's directionType. A kind without a case throws.
Vec2 WeaponVolley::choose_type_direction(WeaponController& w) {
    WeaponStats& d = *w.data();
    switch (w.directionType) {
        case TypeDirection::PlayerDirection: return player_direction(w);
        case TypeDirection::TargetNearestEnemy: {
            // The mismatch is only logged; the nearest enemy is still searched for and aimed at.
            if (w.startPositionType != TypeStartPosition::Player)
                eng::log_error("TypeStartPosition:" +
                               std::string(enum_name(WeaponDesign::StartPositionNames(), int32_t(w.startPositionType)) ?: "?") +
                               " non supporta il TypeDirection.TargetNearestEnemy");
            d.target_enemy = choose_nearest_enemy(w.game_object(), 0.0f);
            if (EnemyLogic* t = d.target_enemy.get()) return towards(w, t->transform().position());
            // With no enemy found, the shot follows the hero's facing, or gets a zero direction
            // when there is no hero.
            return d.playermovement ? player_direction(w) : Vec2{};
        }
        // Points outside the unit circle are redrawn, about one in five. Normalising points from
        // the whole square would favour the diagonals.
        case TypeDirection::Casual: {
            Vec2 p;
            do {
                p = {unseeded01() * 2.0f - 1.0f, unseeded01() * 2.0f - 1.0f};
            } while (p.sqr_magnitude() > 1.0f);
            return p.normalized();
        }
        case TypeDirection::Up: return {0, 1};
        case TypeDirection::Down: return {0, -1};
        case TypeDirection::Right: return {1, 0};
        case TypeDirection::Left: return {-1, 0};
        case TypeDirection::EnemyDirection: return d.enemy ? d.enemy->facing_direction : Vec2{};
        case TypeDirection::TargetPlayer:
            return d.target_player ? towards(w, d.target_player->transform().position()) : Vec2{};
        case TypeDirection::VectorOutsidePlayerAndWeapon:
            return (w.transform().position() - w.parentLastPosition).normalized();
        // Not a unit vector: its length is about 1.12.
        case TypeDirection::CornerUpLeft: return {-1.0f, 0.5f};
        case TypeDirection::CasualInclinatedLeftRight:
            // The drawn side is written to the controller so that get_start_position can pick the
            // opposite edge of the view. The recursive call then lands in one of the two cases
            // below, so it goes one level deep.
            w.directionType = Extensions::Range(random, 0, 2) == 0 ? TypeDirection::InclinatedGoRight
                                                                   : TypeDirection::InclinatedGoLeft;
            return choose_type_direction(w);
        // Within 30 degrees above or below straight right.
        case TypeDirection::InclinatedGoRight: {
            float t = (unseeded01() * 60.0f - 30.0f) * eng::kDeg2Rad;
            return {std::cos(t), std::sin(t)};
        }
        // Negating the cosine mirrors the angle about the vertical, so upward shots have headings
        // from 150 to 180 degrees and downward ones from -180 to -150. The CasualRight start
        // relies on this split.
        case TypeDirection::InclinatedGoLeft: {
            float t = (unseeded01() * 60.0f - 30.0f) * eng::kDeg2Rad;
            return {-std::cos(t), std::sin(t)};
        }
        case TypeDirection::InFrontOfParent: return Vec2{1, 0}.rotated(w.transform().rotation());
        default: throw std::runtime_error("Miss type direction");
    }
}

// ---- Start points and spawning ----

float WeaponVolley::projectile_height(const WeaponController& w) {
    // A non-zero height_override is taken as it is, without scaling. Otherwise the sprite's height
    // is scaled and divided by 32: a height of 64 with local scale 1 and bullet scale 1.5 gives 3.
    // Without a prefab or a valid sprite the height is 0.
    if (!w.prefab) return 0.0f;
    if (auto* p = w.prefab->get_component<ProjectileBehaviour>(); p && p->height_override != 0.0f)
        return p->height_override;
    if (auto* sr = w.prefab->get_component<eng::SpriteRenderer>(); sr && sr->sprite.valid())
        return sr->sprite.data()->rect.h * w.prefab->transform().local_scale().y * w.data()->scaleBullet_c / 32.0f;
    return 0.0f;
}

// Works in three stages: random kinds are resolved to a concrete one, that kind yields a point p,
// and p is shifted at random within the weapon's start area.
Vec2 WeaponVolley::get_start_position(WeaponController& w, float life, int index) {
    WeaponStats& d = *w.data();
    TypeStartPosition kind = w.startPositionType;
    using SP = TypeStartPosition;
    if (kind == SP::CasualUCDLeft) {
        std::vector<SP> c{SP::UpLeft, SP::CenterLeft, SP::DownLeft};
        // Leaves out the kind used last, so the same row never comes twice running: after
        // CenterLeft only UpLeft and DownLeft remain. A last kind outside this set removes
        // nothing.
        if (!type_start_pos.empty()) std::erase(c, type_start_pos.back());
        kind = c[static_cast<size_t>(Extensions::Range(random, 0, static_cast<int32_t>(c.size())))];
    } else if (kind == SP::CasualSide) {
        static constexpr SP order[] = {SP::CasualDown, SP::CasualLeft, SP::CasualRight, SP::CasualUp};
        kind = order[Extensions::Range(random, 0, 4)];
    } else if (kind == SP::LeftORRightBasedOnDirection) {
        // Shots heading right start on the left edge and the reverse. Choose the direction again
        // before every call: the CasualLeft and CasualRight cases put directionType back to
        // CasualInclinatedLeftRight, which throws here.
        if (w.directionType == TypeDirection::InclinatedGoRight) kind = SP::CasualLeft;
        else if (w.directionType == TypeDirection::InclinatedGoLeft) kind = SP::CasualRight;
        else throw std::runtime_error("Miss startPosition");
    }
    const eng::Rect cam = LevelSettings::current_view();
    const float left = cam.x, right = cam.x_max(), bottom = cam.y, top = cam.y_max();
    const float middle = cam.center().y, cx = cam.center().x, cy = middle, vw = cam.w, vh = cam.h;
    const float H = projectile_height(w);
    const Vec2 me = w.transform().position();
    Vec2 p;
    switch (kind) {
        case SP::Player: p = me; break;
        case SP::NearestEnemy: {
            d.target_enemy = choose_nearest_enemy(w.game_object(), 0.0f);
            // Returns the origin at once, with no random shift and no entry in type_start_pos.
            if (!d.target_enemy) return {};
            p = d.target_enemy->transform().position();
            break;
        }
        case SP::CasualUp: p = {Extensions::Range(random, left, right), top}; break;
        case SP::CasualDown: p = {Extensions::Range(random, left, right), bottom}; break;
        case SP::CasualLeft: {
            float lo = bottom, hi = top - H;
            if (w.directionType == TypeDirection::InclinatedGoRight) {
                // Restores the random kind so the next shot draws its side anew. The start is then
                // limited to the half of the view the shot flies away from: at -20 degrees it
                // starts in the upper half, at 20 in the lower, so its path crosses the view.
                w.directionType = TypeDirection::CasualInclinatedLeftRight;
                float a = std::atan2(direction.y, direction.x) * eng::kRad2Deg;
                if (a < 0.0f) lo = middle;
                else hi = middle - H;
            }
            p = {left - 2.0f, Extensions::Range(random, lo, hi)};
            break;
        }
        case SP::CasualRight: {
            float lo = bottom, hi = top - H;
            if (w.directionType == TypeDirection::InclinatedGoLeft) {
                w.directionType = TypeDirection::CasualInclinatedLeftRight;
                float a = std::atan2(direction.y, direction.x) * eng::kRad2Deg;
                // Headings of 150 degrees or more point left and up, so the start is in the lower
                // half. Downward ones are negative and start in the upper half.
                if (a >= 150.0f) hi = middle - H;
                else lo = middle;
            }
            p = {right - 2.0f, Extensions::Range(random, lo, hi)};
            break;
        }
        case SP::OnTopGameObj: {
            float raise = 0.0f;
            if (auto* r = w.game_object().get_component_in_parent<eng::SpriteRenderer>()) raise = r->bounds().h;
            p = me + Vec2{0.0f, raise};
            break;
        }
        // Raised by the distance covered in one lifetime, so a shot falling straight down at
        // constant speed reaches the target as its life ends: speed 5 and life 2 give 10 units.
        case SP::AbovePlayer: {
            Vec2 t = d.target_player ? d.target_player->transform().position() : Vec2{};
            p = {t.x, t.y + d.speed_c * life};
            break;
        }
        // A hero's weapon uses the enemy target and any other weapon the player target, as stored
        // by an earlier choice. Without one the point is the origin.
        case SP::Target: {
            if (d.player && d.target_enemy) p = d.target_enemy->transform().position();
            else if (!d.player && d.target_player) p = d.target_player->transform().position();
            else {
                eng::log_info("no target");
                p = {};
            }
            break;
        }
        // A full view width left of the centre, so half a width outside the edge: for a view 20
        // wide centred on 0, x is -20 and the edge is -10.
        case SP::UpLeft: p = {cx - vw, cy + vh / 3.0f}; break;
        case SP::CenterLeft: p = {cx - vw, cy}; break;
        case SP::DownLeft: p = {cx - vw, cy - vh / 3.0f}; break;
        case SP::Parent: p = w.game_object().parent() ? w.game_object().parent()->transform().position() : me; break;
        case SP::CornerDownRight: p = {right, bottom}; break;
        // Steps back from the view's centre against the shot's own direction, so its path leads
        // through the centre. An index without a direction starts at the centre itself.
        case SP::CameraIntersectionWithArc: {
            Vec2 dd = static_cast<size_t>(index) < rotated_directions.size() ? rotated_directions[size_t(index)] : Vec2{};
            p = {cx - dd.x * w.startDistance, cy - dd.y * w.startDistance};
            break;
        }
        default: throw std::runtime_error("Miss startPosition");
    }
    // Stores the resolved kind, not the random one, because the CasualUCDLeft choice compares
    // against it.
    type_start_pos.push_back(kind);
    const float W = w.startPositionRandomizedWidth, V = w.startPositionRandomizedHeight;
    float x = Extensions::Range(random, p.x - W / 2.0f, p.x + W / 2.0f);
    float y = Extensions::Range(random, p.y - V / 2.0f, p.y + V / 2.0f);
    return {x, y};
}

// Shots may have waited since they were queued, so the shooter is checked again here: a weapon
// without a hero fires only while its enemy is alive.
void WeaponVolley::GenerateProjectileMain(WeaponController& w, Vec2 dir, float life, Vec2 start, int index) {
    if (w.owner() == nullptr || w.game_object().destroy_pending()) return;
    if (!w.data()->player) {
        EnemyLogic* e = w.data()->enemy.get();
        if (!e || !e->is_alive()) return;
    }
    // This return also keeps GenerateProjectile from taking a remainder by zero.
    if (prefabs_list.empty()) return;  // a charge weapon: the enemy itself flies (not supported here)
    GenerateProjectile(w, dir, life, start, index);
}

// The angle between neighbouring projectiles, with the same full-circle rule as generate_angles.
// An authored value below -1 caps it: -20 turns a step of 30 into 20. Other authored values have
// no effect.
float WeaponVolley::TravelledAngleStep(float authored, float many, float equi) {
    int k = equi <= 359.0f ? trunc_int(many) - 1 : trunc_int(many);
    if (k < 1) k = 1;  // one projectile: one whole arc
    float step = equi / static_cast<float>(k);
    return authored < -1.0f ? std::min(-authored, step) : step;
}

// Returns the spawned object, or null when there is no template, no instance or no
// ProjectileBehaviour on it.
eng::GameObject* WeaponVolley::GenerateProjectile(WeaponController& w, Vec2 dir, float life, Vec2 start, int index) {
    WeaponStats& d = *w.data();
    // Templates take turns by index: with three of them, index 5 uses the third.
    eng::GameObject* tpl = prefabs_list[static_cast<size_t>(index) % prefabs_list.size()].get();
    if (w.has_feature(AF::AlternativeRandomBullet)) {
        // The value1 entries act as percentages tried in turn. With 10 and 30, a draw of 25 fails
        // the first, drops to 15 and takes the second; a draw of 70 passes both and keeps the
        // regular template.
        float r = 100.0f * Extensions::Value(random);
        for (auto& f : w.additionalFeatures) {
            if (f.type != AF::AlternativeRandomBullet) continue;
            if (r <= f.value1) {
                if (f.value3) tpl = f.value3.get();
                break;
            }
            r -= f.value1;
        }
    }
    if (!tpl) return nullptr;
    eng::GameObject* go = nullptr;
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (w.AllowPooling && pool) {
        go = pool->GetFromDynamicPool(tpl->name(), *tpl);
        // A pooled object may still carry the transform of its last use, and the start point is
        // added to its position further down.
        GameObjectPool::CopyTransform(tpl, go);
    } else {
        go = eng::instantiate(*tpl);
    }
    if (!go) return nullptr;
    // A missing ancestor gives null, the same as Global.
    auto parent_for = [&]() -> eng::GameObject* {
        switch (w.positionType) {
            case TypePosition::Global: return nullptr;
            case TypePosition::PlayerCentric: return &w.game_object();
            case TypePosition::ParentOfParent: return w.game_object().parent();
            case TypePosition::ParentOfParentOfParent:
                return w.game_object().parent() ? w.game_object().parent()->parent() : nullptr;
        }
        return nullptr;
    };
    eng::GameObject* parent = parent_for();
    go->transform().set_parent(parent ? &parent->transform() : nullptr, true);
    go->transform().set_position(go->transform().position() + start);
    if (LevelSettings::Instance) LevelSettings::Instance->SetupInteractableLights(*go);

    ProjectileBehaviour* pb = go->get_component<ProjectileBehaviour>();
    if (!pb) {
        eng::log_error("Weapon " + w.name + ": projectile template " + tpl->name() + " has no ProjectileBehaviour");
        eng::destroy(go);
        return nullptr;
    }
    const Vec2 ls = go->transform().local_scale();
    // A forced scale of practically zero length counts as not set. original_scale is the size
    // before the bullet scale: forced 2 on a local scale of 1 stores 2, and a bullet scale of 1.5
    // then shows 3.
    if (forced_bullet_scale.sqr_magnitude() < 9.9999994e-11f) {
        pb->original_scale = ls;
    } else {
        pb->forced_bullet_scale = forced_bullet_scale;
        pb->original_scale = {forced_bullet_scale.x * ls.x, forced_bullet_scale.y * ls.y};
    }
    float s = d.scaleBullet_c;
    // Zero or less means no value of its own, so the first positive scale up the chain is used, or
    // 1.
    if (s <= 0.0f) s = d.InheritValueFloat(1.0f, [](const WeaponStats& x) { return x.scaleBullet_c; });
    go->transform().set_local_scale({s * pb->original_scale.x, s * pb->original_scale.y});
    pb->AllowPooling = w.AllowPooling;
    if (w.AllowPooling) pb->Reset();
    // The arc start has already moved the point by startDistance; passing it on would apply it
    // twice.
    const float sd = w.startPositionType == TypeStartPosition::CameraIntersectionWithArc ? 0.0f : w.startDistance;
    pb->Setup(w.data(), dir, sd, life, NetworkLogic::weapons_random.Next());
    if (d.positionSystem == CoordinateSystem::Polar) {
        const float keep = d.normal_speed_c;
        // normal_speed_c is replaced by a fixed size of the same sign for two opposite time steps
        // that sum to zero. It must be put back afterwards because the weapon's other projectiles
        // share this record.
        d.normal_speed_c = keep < 0.0f ? -180.0f : 180.0f;
        pb->update_move(-0.001f);
        pb->update_move(0.001f);
        d.normal_speed_c = keep;
    } else {
        pb->update_move(0.001f);
        // Shortens the life to the time needed to cover the range, never lengthens it: range 10 at
        // speed 5 turns a life of 3 into 2. A range of 0 means no limit.
        if (w.MaxProjectileRange > 0.0f) pb->life = std::min(pb->life, calcTimeToHitRange(w.MaxProjectileRange, d, pb));
    }
    // Applied after the first moves so that this rotation is the one that stands. Since 0 means
    // not forced, a rotation of exactly 0 cannot be forced.
    if (forced_bullet_rotation != 0.0f) go->transform().set_rotation(forced_bullet_rotation);
    d.all_bullet_instances.push_back(pb);
    ParticleEffects::AtShot(go->transform().position(), dir.angle_deg());
    w.ProjectileFired(pb);
    return go;
}

void WeaponVolley::instantiatePreview(const WeaponController& w, Vec2 point, Vec2 dir, float life) {
    if (!w.previewSprite) return;
    eng::GameObject* m = eng::instantiate(*w.previewSprite);
    if (w.typepreview == typePreview::PreviewLine) {
        m->transform().set_position(point + dir * 1.5f);
        float extra = 0.0f;
        if (w.prefab)
            if (auto* p = w.prefab->get_component<ProjectileBehaviour>()) extra = p->original_prefab_angle;
        m->transform().set_rotation(std::atan2(dir.y, dir.x) * eng::kRad2Deg + extra);
    } else {
        // The marker goes where the shot will end, with life cut to whole steps: a life of 1 gives
        // 60 steps and t of 0.9996, so at speed 5 it lies 4.998 units ahead.
        float t = std::trunc(life / 0.016666f) * 0.01666f;
        m->transform().set_position(point + dir * w.data()->speed_c * t);
    }
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(m), w.durationPreviewWeapon);
}


// ---- Ballistics ----

std::optional<std::array<float, 2>> WeaponVolley::Quadratic(float A, float B, float C) {
    // Real roots of Ax² + Bx + C, or none, also when A is 0. q adds two terms of the same sign,
    // which avoids cancellation, and the other root follows from their product c. For 1, -6, 8: b
    // is -3, disc 1, q 4, giving 2 and 4.
    if (A == 0.0f) return std::nullopt;
    const float b = B / (2.0f * A), c = C / A;
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float q = b > 0.0f ? -b - std::sqrt(disc) : -b + std::sqrt(disc);
    if (q > 0.0f) return std::array<float, 2>{c / q, q};
    return std::array<float, 2>{q, c / q};
}

float WeaponVolley::calcTimeToHitRange(float range, const WeaponStats& w, const ProjectileBehaviour*) {
    // The largest float leaves a life unchanged when the caller takes the minimum.
    if (w.positionSystem == CoordinateSystem::Polar) return std::numeric_limits<float>::max();
    // Accelerated flight comes with the bullet features.
    return range / w.speed_c;
}

// ---- Targeting ----

EnemyLogic* WeaponVolley::choose_nearest_enemy(const eng::GameObject& source, float d0) {
    return EnemyTargeting::nearest_beyond(source.transform().position(), d0);
}

// Takes the maximum before the minimum, while first_within expects them the other way round.
EnemyLogic* WeaponVolley::choose_first_enemy_beyond_min_distance_inside_max_distance(
    const eng::GameObject& source, float max_distance, float min_distance) {
    return EnemyTargeting::first_within(source.transform().position(), min_distance, max_distance);
}

// Returns the first match in list order, other objects before experience and gold, without a
// random draw. The distance must be above beyond and at most max: with 3 and 8, an object at 3 is
// skipped and one at 8 accepted.
CollectibleLogic* WeaponVolley::choose_random_collectable_in_range(const eng::GameObject& source, float max,
                                                                      float beyond) {
    LevelSettings* level = LevelSettings::Instance.get();
    if (!level) return nullptr;
    const eng::Vec2 at = source.transform().position();
    for (const DropRegistry::List* list : {&level->drops.drop_other_objects, &level->drops.drop_exp_objects,
                                           &level->drops.drop_gold_objects})
        for (const auto& r : *list) {
            CollectibleLogic* c = r.get();
            if (!DropRegistry::live(c) || c->taken || c->game_object().destroy_pending()) continue;
            const float d = (c->transform().position() - at).magnitude();
            if (!(d > beyond) || d > max) continue;
            const float v = c->immediateEffect.value;
            // Gold worth 1 or less and experience worth 10 or less are passed over. The continue
            // statements inside the switch move on to the next collectible.
            switch (DropRegistry::kind_of(*c)) {
                case DropRegistry::Kind::Gold:
                    if (!(v > 1.0f)) continue;
                    break;
                case DropRegistry::Kind::Exp:
                    if (!(v > 10.0f)) continue;
                    break;
                default: break;
            }
            return c;
        }
    return nullptr;
}

}  // namespace vexlo
