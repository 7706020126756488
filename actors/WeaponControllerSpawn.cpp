/*
 * Decides where a projectile starts and creates it. get_start_position turns the start position
 * type into a point while a volley is prepared; GenerateProjectileMain then checks that the owner
 * may still fire, and GenerateProjectile picks a template, takes an instance from the pool or
 * makes a new one, and sets it up. The order of the setup steps matters, because scale, first
 * movement and rotation build on each other. Previews are separate objects that are removed after
 * a set time.
 */
#include "actors/WeaponController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/GameObjectPool.h"
#include "presentation/ParticleEffects.h"

namespace vexlo {

using eng::Vec2;
using AF = WeaponAdditionalFeature::FeatureType;

// ---- Start points and spawning ----

eng::Rect WeaponController::camera_rect() const { return LevelSettings::current_view(); }

float WeaponController::projectile_height() const {
    if (!prefab) return 0.0f;
    // An override other than zero wins. Otherwise the sprite's height is scaled and divided by 32:
    // a height of 64 with a template scale of 1 and a bullet scale of 1.5 gives 3.
    if (auto* p = prefab->get_component<ProjectileBehaviour>(); p && p->height_override != 0.0f)
        return p->height_override;
    if (auto* sr = prefab->get_component<eng::SpriteRenderer>(); sr && sr->sprite.valid())
        return sr->sprite.data()->rect.h * prefab->transform().local_scale().y * data_->scaleBullet_c / 32.0f;
    return 0.0f;
}

// Works in three steps: replace a random kind with a fixed one, find its point, then scatter that
// point within the randomised width and height. It can also change target_enemy and directionType.
Vec2 WeaponController::get_start_position(float life, int index) {
    Data& d = *data_;
    TypeStartPosition kind = startPositionType;
    using SP = TypeStartPosition;
    if (kind == SP::CasualUCDLeft) {
        std::vector<SP> c{SP::UpLeft, SP::CenterLeft, SP::DownLeft};
        // The previous choice is taken out, so two projectiles in a row do not start at the same
        // place: after CenterLeft only UpLeft and DownLeft remain.
        if (!type_start_pos.empty()) std::erase(c, type_start_pos.back());
        kind = c[static_cast<size_t>(Extensions::Range(random, 0, static_cast<int32_t>(c.size())))];
    } else if (kind == SP::CasualSide) {
        static constexpr SP order[] = {SP::CasualDown, SP::CasualLeft, SP::CasualRight, SP::CasualUp};
        kind = order[Extensions::Range(random, 0, 4)];
    } else if (kind == SP::LeftORRightBasedOnDirection) {
        // A shot flying right starts on the left side and the reverse. The side must already have
        // been chosen by choose_type_direction; with other directions there is no answer, hence
        // the exception.
        if (directionType == TypeDirection::InclinatedGoRight) kind = SP::CasualLeft;
        else if (directionType == TypeDirection::InclinatedGoLeft) kind = SP::CasualRight;
        else throw std::runtime_error("Miss startPosition");
    }
    const eng::Rect cam = camera_rect();
    const float left = cam.x, right = cam.x_max(), bottom = cam.y, top = cam.y_max();
    const float middle = cam.center().y, cx = cam.center().x, cy = middle, w = cam.w, h = cam.h;
    const float H = projectile_height();
    const Vec2 me = transform().position();
    Vec2 p;
    switch (kind) {
        case SP::Player: p = me; break;
        case SP::NearestEnemy: {
            d.target_enemy = choose_nearest_enemy(game_object(), 0.0f);
            // Leaves at once with the zero point; nothing is scattered or added to type_start_pos.
            if (!d.target_enemy) return {};
            p = d.target_enemy->transform().position();
            break;
        }
        case SP::CasualUp: p = {Extensions::Range(random, left, right), top}; break;
        case SP::CasualDown: p = {Extensions::Range(random, left, right), bottom}; break;
        case SP::CasualLeft: {
            // The upper limit is lowered by the projectile's height so that it fits below the top
            // edge: with the top at 10 and a height of 2, the highest start is 8.
            float lo = bottom, hi = top - H;
            if (directionType == TypeDirection::InclinatedGoRight) {
                // The side has served its purpose, so the random type is restored and the next
                // choice can fall on either side.
                directionType = TypeDirection::CasualInclinatedLeftRight;
                float a = std::atan2(direction.y, direction.x) * eng::kRad2Deg;
                // A falling shot starts in the upper half and a rising one in the lower half, so
                // that its path crosses the view.
                if (a < 0.0f) lo = middle;
                else hi = middle - H;
            }
            p = {left - 2.0f, Extensions::Range(random, lo, hi)};
            break;
        }
        case SP::CasualRight: {
            float lo = bottom, hi = top - H;
            if (directionType == TypeDirection::InclinatedGoLeft) {
                directionType = TypeDirection::CasualInclinatedLeftRight;
                float a = std::atan2(direction.y, direction.x) * eng::kRad2Deg;
                // Leftward directions lie near 180 degrees. Rising ones give 150 to 180 and start
                // low; falling ones come out of atan2 as negative angles, fail this test and start
                // high.
                if (a >= 150.0f) hi = middle - H;
                else lo = middle;
            }
            p = {right - 2.0f, Extensions::Range(random, lo, hi)};
            break;
        }
        case SP::OnTopGameObj: {
            float raise = 0.0f;
            if (auto* r = game_object().get_component_in_parent<eng::SpriteRenderer>()) raise = r->bounds().h;
            p = me + Vec2{0.0f, raise};
            break;
        }
        case SP::AbovePlayer: {
            Vec2 t = d.target_player ? d.target_player->transform().position() : Vec2{};
            // Raised by the distance flown in one life: a speed of 5 and a life of 2 s start the
            // shot 10 units above the target, so one falling straight down arrives as its life
            // ends.
            p = {t.x, t.y + d.speed_c * life};
            break;
        }
        case SP::Target: {
            if (d.player && d.target_enemy) p = d.target_enemy->transform().position();
            else if (!d.player && d.target_player) p = d.target_player->transform().position();
            else {
                eng::log_info("no target");
                p = {};
            }
            break;
        }
        // The view's left edge is at cx - w / 2, so these three points lie half a view width
        // beyond it.
        case SP::UpLeft: p = {cx - w, cy + h / 3.0f}; break;
        case SP::CenterLeft: p = {cx - w, cy}; break;
        case SP::DownLeft: p = {cx - w, cy - h / 3.0f}; break;
        case SP::Parent: p = game_object().parent() ? game_object().parent()->transform().position() : me; break;
        case SP::CornerDownRight: p = {right, bottom}; break;
        case SP::CameraIntersectionWithArc: {
            // Starts on the side opposite to the flight direction, so that the path leads through
            // the centre of the view. This relies on attack having stored the direction for this
            // index already.
            Vec2 dd = static_cast<size_t>(index) < rotated_directions.size() ? rotated_directions[size_t(index)] : Vec2{};
            p = {cx - dd.x * startDistance, cy - dd.y * startDistance};
            break;
        }
        default: throw std::runtime_error("Miss startPosition");
    }
    // Records the fixed kind, not the random one it came from, because the no-repeat rule above
    // compares against it.
    type_start_pos.push_back(kind);
    const float W = startPositionRandomizedWidth, V = startPositionRandomizedHeight;
    float x = Extensions::Range(random, p.x - W / 2.0f, p.x + W / 2.0f);
    float y = Extensions::Range(random, p.y - V / 2.0f, p.y + V / 2.0f);
    return {x, y};
}

void WeaponController::GenerateProjectileMain(Vec2 dir, float life, Vec2 start, int index) {
    // Checked at the moment of spawning, because a delayed shot may come due after its owner has
    // died or while the weapon is being destroyed.
    if (owner() == nullptr || game_object().destroy_pending()) return;
    if (!data_->player) {
        EnemyLogic* e = data_->enemy.get();
        if (!e || !e->is_alive()) return;
    }
    if (prefabs_list.empty()) return;  // a charge weapon: the enemy itself flies (not supported here)
    GenerateProjectile(dir, life, start, index);
}

float WeaponController::TravelledAngleStep(float authored, float many, float equi) {
    // A fan of 180 with 4 projectiles has 3 gaps of 60; a full circle of 360 has 4 gaps of 90.
    int k = equi <= 359.0f ? trunc_int(many) - 1 : trunc_int(many);
    if (k < 1) k = 1;  // one projectile: one whole arc
    float step = equi / static_cast<float>(k);
    // An authored value below -1 acts as an upper limit: -45 turns a step of 60 into 45 but leaves
    // a step of 30 alone. Other authored values are ignored.
    return authored < -1.0f ? std::min(-authored, step) : step;
}

eng::GameObject* WeaponController::GenerateProjectile(Vec2 dir, float life, Vec2 start, int index) {
    Data& d = *data_;
    // The index wraps around, so the projectiles of a volley take turns: two templates give first,
    // second, first and so on. The caller has ruled out an empty list.
    eng::GameObject* tpl = prefabs_list[static_cast<size_t>(index) % prefabs_list.size()].get();
    if (has_feature(AF::AlternativeRandomBullet)) {
        // One roll is shared by the alternatives, and each chance that is missed is subtracted.
        // With chances of 20 and 30, a roll of 35 misses the first, leaves 15 and hits the second;
        // a roll of 60 misses both and keeps the normal template.
        float r = 100.0f * Extensions::Value(random);
        for (auto& f : additionalFeatures) {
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
    if (AllowPooling && pool) {
        go = pool->GetFromDynamicPool(tpl->name(), *tpl);
        // A pooled object may still have the transform of its last use, so the template's is
        // copied before the position and scale are built on it.
        GameObjectPool::CopyTransform(tpl, go);
    } else {
        go = eng::instantiate(*tpl);
    }
    if (!go) return nullptr;
    auto parent_for = [&]() -> eng::GameObject* {
        switch (positionType) {
            case TypePosition::Global: return nullptr;
            case TypePosition::PlayerCentric: return &game_object();
            case TypePosition::ParentOfParent: return game_object().parent();
            case TypePosition::ParentOfParentOfParent:
                return game_object().parent() ? game_object().parent()->parent() : nullptr;
        }
        return nullptr;
    };
    eng::GameObject* parent = parent_for();
    go->transform().set_parent(parent ? &parent->transform() : nullptr, true);
    // The start point is added to the position the object already has, so an offset placed in the
    // template is kept.
    go->transform().set_position(go->transform().position() + start);
    if (LevelSettings::Instance) LevelSettings::Instance->SetupInteractableLights(*go);

    ProjectileBehaviour* pb = go->get_component<ProjectileBehaviour>();
    if (!pb) {
        eng::log_error("Weapon " + name + ": projectile template " + tpl->name() + " has no ProjectileBehaviour");
        eng::destroy(go);
        return nullptr;
    }
    const Vec2 ls = go->transform().local_scale();
    // A forced scale of practically zero means that none is set. Otherwise it multiplies the
    // template's scale and does not replace it.
    if (forced_bullet_scale.sqr_magnitude() < 9.9999994e-11f) {
        pb->original_scale = ls;
    } else {
        pb->forced_bullet_scale = forced_bullet_scale;
        pb->original_scale = {forced_bullet_scale.x * ls.x, forced_bullet_scale.y * ls.y};
    }
    float s = d.scaleBullet_c;
    // Zero or less counts as unset: the nearest parent with a positive scale is used, and 1 if
    // there is none.
    if (s <= 0.0f) s = d.InheritValueFloat(1.0f, [](const Data& x) { return x.scaleBullet_c; });
    go->transform().set_local_scale({s * pb->original_scale.x, s * pb->original_scale.y});
    pb->AllowPooling = AllowPooling;
    // Reset has to come before Setup; in the other order it could wipe out the values of the new
    // shot.
    if (AllowPooling) pb->Reset();
    // For this kind startDistance is already part of the start point and must not be applied
    // twice.
    const float sd = startPositionType == TypeStartPosition::CameraIntersectionWithArc ? 0.0f : startDistance;
    pb->Setup(data_, dir, sd, life, NetworkLogic::weapons_random.Next());
    if (d.positionSystem == CoordinateSystem::Polar) {
        // The speed is replaced just for these two tiny moves, whose times cancel out. It must be
        // put back, because the projectile and the weapon share this data.
        const float keep = d.normal_speed_c;
        d.normal_speed_c = keep < 0.0f ? -180.0f : 180.0f;
        pb->update_move(-0.001f);
        pb->update_move(0.001f);
        d.normal_speed_c = keep;
    } else {
        pb->update_move(0.001f);
        // The life is only ever shortened: a range of 10 at speed 5 takes 2 s, so a life of 3 s
        // becomes 2 s and one of 1 s stays.
        if (MaxProjectileRange > 0.0f) pb->life = std::min(pb->life, calcTimeToHitRange(MaxProjectileRange, d, pb));
    }
    // Set after the first moves so that a rotation made by them does not replace the forced one.
    if (forced_bullet_rotation != 0.0f) go->transform().set_rotation(forced_bullet_rotation);
    d.all_bullet_instances.push_back(pb);
    ParticleEffects::AtShot(go->transform().position(), dir.angle_deg());
    ProjectileFired(pb);
    return go;
}

void WeaponController::instantiatePreview(Vec2 point, Vec2 dir, float life) {
    if (!previewSprite) return;
    eng::GameObject* m = eng::instantiate(*previewSprite);
    if (typepreview == typePreview::PreviewLine) {
        // The line is shown 1.5 units ahead of the start point and turned to the flight direction,
        // plus the angle at which the template was drawn.
        m->transform().set_position(point + dir * 1.5f);
        float extra = 0.0f;
        if (prefab)
            if (auto* p = prefab->get_component<ProjectileBehaviour>()) extra = p->original_prefab_angle;
        m->transform().set_rotation(std::atan2(dir.y, dir.x) * eng::kRad2Deg + extra);
    } else {
        // The life is cut to whole steps of about a sixtieth of a second: 1 s gives 60 steps and
        // about 0.9996 s. Speed times this time gives the point where a straight shot ends.
        float t = std::trunc(life / 0.016666f) * 0.01666f;
        m->transform().set_position(point + dir * data_->speed_c * t);
    }
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(m), durationPreviewWeapon);
}

}  // namespace vexlo
