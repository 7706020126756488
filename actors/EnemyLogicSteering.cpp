#include "actors/EnemyLogic.h"

#include <algorithm>
#include <cmath>

#include "actors/Gravity.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "foundations/Extensions.h"
#include "foundations/NetworkLogic.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;

void EnemyLogic::move_step(float dt) {
    if (stopMovement) {
        if (stopMovement_timer > 0.0f) stopMovement_timer -= dt;
        else stopMovement_end();
        control_direction = {};
        frame_displacement = {};
    }
    for (size_t i = 0; i < effects.size(); ++i) {
        effects[i].Duration -= dt;
        if (effects[i].Duration <= 0.0f) {
            effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        if (effects[i].EffectType == TempEffect::Type::ImposedVelocity) imposed_velocity += {effects[i].X, effects[i].Y};
    }
    eng::Rigidbody2D* body = body_.get();
    if (!body || body->body_type() != eng::BodyType::Dynamic) {
        const Vec2 target = transform().position() + frame_displacement + imposed_velocity * dt;
        if (body) body->move_position(target);
        else transform().set_position(target);
    } else {
        body->add_impulse((control_direction * movementSpeed_c + imposed_velocity - body->velocity()) * body->mass());
        const Vec2 pos = transform().position();
        for (auto& g : gravityObject)
            if (Gravity* zone = g.get()) {
                const Vec2 pull = (zone->transform().position() - pos).normalized();
                body->add_force(pull * zone->strenght * (1.0f - resistanceToFreeze));
            }
    }
    imposed_velocity = {};
}

// ---- Steering -----------------------------------------------------------------------

int EnemyLogic::facing_code(Vec2 v) {
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? 6 : 4;
    return v.y > 0 ? 8 : 2;
}

void EnemyLogic::SetControlDirection(Vec2 v, bool also_set_last) {
    Vec2 n = v.magnitude() < 0.00001f ? Vec2{} : v.normalized();
    last_control_direction = also_set_last ? n : control_direction;
    control_direction = n;
}

void EnemyLogic::turnTowardDirection(Vec2 d) {
    control_direction = last_control_direction = facing_direction = d;
    update_animation_direction();
}

void EnemyLogic::SetupCommonDirection(EnemySpawnEvent::CommonDirection c) {
    using CD = EnemySpawnEvent::CommonDirection;
    if (c == CD::None) return;
    targetType = TargetType::None;
    switch (c) {
        case CD::PlayerThenStraightCharge:
            if (PlayerLogic* h = current_hero()) SetControlDirection(h->Component::transform().position() - transform().position(), true);
            break;
        case CD::Left: SetControlDirection({-1, 0}, true); break;
        case CD::Right: SetControlDirection({1, 0}, true); break;
        case CD::Up: SetControlDirection({0, 1}, true); break;
        case CD::Down: SetControlDirection({0, -1}, true); break;
        case CD::Random: {
            float th = 360.0f * random_value() * eng::kDeg2Rad;
            SetControlDirection({std::cos(th), std::sin(th)}, true);
            break;
        }
        default: break;  // flocks and radial groups are aimed by their spawn event
    }
}

void EnemyLogic::update_control_to_target() {
    if (!alive_) return;
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    const Vec2 pos = transform().position();
    Vec2 a = pos;
    switch (targetType) {
        case TargetType::None:
            control_direction = {};
            return;
        case TargetType::GameObject:
            if (GameObject* t = target_object.get()) {
                a = t->transform().position() + target_offset;
            } else {
                target_object.reset();
                targetType = TargetType::RandomDirection;
            }
            break;
        case TargetType::Player:
            if (PlayerLogic* h = current_hero()) a = h->target_position + h->prediction_effect * PREDICTION_TIME_SECONDS + target_offset;
            break;
        default:
            break;
    }
    last_control_direction = control_direction;
    if (timerSetOriginaDir >= 0.0f) {
        timerSetOriginaDir -= std::max(12.0f * dt, 0.0f);
        if (timerSetOriginaDir <= 0.0f) deactivateFear();
    }
    if (targetType == TargetType::RandomDirection) {
        timerChangeDir -= 12.0f * dt;
        if (timerChangeDir <= 0.0f) {
            timerChangeDir = 5.0f;
            if (picks_random_headings()) {
                static const Vec2 headings[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
                int k = std::clamp(static_cast<int>(random_value() * 4.0f), 0, 3);
                targetDestination = pos + headings[k] * 5.0f * movementSpeed_c;
            }
        }
        a = targetDestination;
    }
    Vec2 d = a - pos;
    control_direction = d.magnitude() < 0.00001f ? Vec2{} : d.normalized();
    if (control_direction.magnitude() > 0.5f) facing_direction = control_direction;
}

void EnemyLogic::update_animation_direction() {
    SpriteAnimator* a = animator_.get();
    if (!a) return;
    a->set_direction(facing_code(control_direction));
    if (!override_movement && a->current_animation_key != "Move" && a->has_animation("Move")) a->try_play("Move", true, nullptr);
    a->refresh();
}

void EnemyLogic::PlayAnimation(const std::string& name) {
    SpriteAnimator* a = animator_.get();
    if (!a) return;
    override_movement = name != "Move";
    a->try_play(name, true, nullptr);
}

void EnemyLogic::KickBack(Vec2 delta) {
    if (resistanceToKickback >= 1.0f) return;
    Vec2 d = delta * (1.0f - resistanceToKickback);
    float t = d.magnitude() * time_kb_per_kb_unit;
    StopMovement(t, std::nullopt, false);
    if (t > 0.0f) effects.emplace_back(TempEffect::Type::ImposedVelocity, t, d.x / t, d.y / t);
}

void EnemyLogic::CheckIfLeftCamera() {
    const eng::Rect R = LevelSettings::current_view();
    const Vec2 p = transform().position();
    const Vec2 d = control_direction;
    if (p.x > R.x + R.w + x_camera_allowance)
        ProcessLeaveCameraRect({R.x - 0.5f * x_camera_allowance * random_value(), random_range(R.y, R.y + R.h)}, {-d.x, d.y});
    else if (p.x < R.x - x_camera_allowance)
        ProcessLeaveCameraRect({R.x + R.w + 0.5f * x_camera_allowance * random_value(), random_range(R.y, R.y + R.h)},
                               {-d.x, d.y});
    else if (p.y > R.y + R.h + y_camera_allowance)
        ProcessLeaveCameraRect({random_range(R.x, R.x + R.w), R.y - 0.5f * y_camera_allowance * random_value()}, {d.x, -d.y});
    else if (p.y < R.y - y_camera_allowance)
        ProcessLeaveCameraRect({random_range(R.x, R.x + R.w), R.y + R.h + 0.5f * y_camera_allowance * random_value()},
                               {d.x, -d.y});
}

void EnemyLogic::ProcessLeaveCameraRect(Vec2 newpos, Vec2 newdir) {
    deactivateFear();
    if (LevelSettings* l = LevelSettings::Instance.get(); l && l->IsForge) destroyOnDespawn = true;
    if (destroyOnDespawn) {
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(&game_object()));
        return;
    }
    leave_flock();
    if (backOnTargetPositionOnDespawn && target_object.get()) {
        transform().set_position(target_object->transform().position() + target_offset);
        control_direction = last_control_direction;
    } else {
        transform().set_position(newpos);
        transform().set_local_z(0.0f);
        control_direction = last_control_direction = newdir;
    }
    update_animation_direction();
}

}  // namespace vexlo
