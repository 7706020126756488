/*
 * Turns an enemy's target into a heading and carries that heading into motion, one fixed step at a
 * time. update_control_to_target writes control_direction, and move_step uses it directly for a
 * dynamic body, while a kinematic or missing body moves by frame_displacement. Knock-backs take a
 * side path: KickBack halts the enemy and queues a timed velocity in effects, which move_step adds
 * up and uses up. All state lives in the EnemyLogic passed in, so the functions work together only
 * through its fields.
 */
#include "actors/EnemySteering.h"

#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/Gravity.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "foundations/NetworkLogic.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;

void EnemySteering::move_step(EnemyLogic& e, float dt) {
    // The halt ends on a step that finds the timer already at or below zero, and that step still
    // stands still. Only the enemy's own movement is cleared; the effects below still apply, so a
    // knock-back can push a halted enemy.
    if (e.stopMovement) {
        if (e.stopMovement_timer > 0.0f) e.stopMovement_timer -= dt;
        else e.stopMovement_end();
        e.control_direction = {};
        e.frame_displacement = {};
    }
    // Time is taken off before the effect is applied: with 0.05 s left and steps of 0.02 s it
    // pushes on two steps and is erased on the third. After an erase the index steps back so that
    // the element which slid into the gap is not skipped; at 0 it wraps round and the loop's
    // increment brings it back to 0.
    for (size_t i = 0; i < e.effects.size(); ++i) {
        e.effects[i].Duration -= dt;
        if (e.effects[i].Duration <= 0.0f) {
            e.effects.erase(e.effects.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        if (e.effects[i].EffectType == EnemyLogic::TempEffect::Type::ImposedVelocity) e.imposed_velocity += {e.effects[i].X, e.effects[i].Y};
    }
    eng::Rigidbody2D* body = e.body_.get();
    if (!body || body->body_type() != eng::BodyType::Dynamic) {
        const Vec2 target = e.transform().position() + e.frame_displacement + e.imposed_velocity * dt;
        if (body) body->move_position(target);
        else e.transform().set_position(target);
    } else {
        // An impulse of mass times the missing velocity brings the body to the wanted velocity at
        // once, whatever its mass. Wanting 3 while moving at 1 with mass 2 gives an impulse of 4,
        // which adds 2.
        body->add_impulse((e.control_direction * e.movementSpeed_c + e.imposed_velocity - body->velocity()) * body->mass());
        const Vec2 pos = e.gravityObject.empty() ? Vec2{} : e.transform().position();
        for (auto& g : e.gravityObject)
            if (Gravity* zone = g.get()) {
                // Only the direction to the zone counts, so the pull is equally strong at any
                // distance. It fades with resistanceToFreeze and is gone at 1.
                const Vec2 pull = (zone->transform().position() - pos).normalized();
                body->add_force(pull * zone->strenght * (1.0f - e.resistanceToFreeze));
            }
    }
    // Imposed velocity holds for one step only; a lasting push has to be added again before each
    // step, as the effects loop does.
    e.imposed_velocity = {};
}

// The larger axis wins and a tie goes to the vertical: (0.5, 0.5) gives 8. A zero vector gives 2,
// so an enemy without a heading faces down.
int EnemySteering::facing_code(Vec2 v) {
    if (std::fabs(v.x) > std::fabs(v.y)) return v.x > 0 ? 6 : 4;
    return v.y > 0 ? 8 : 2;
}

void EnemySteering::SetControlDirection(EnemyLogic& e, Vec2 v, bool also_set_last) {
    // Vectors too short to have a usable direction become exactly zero instead of being
    // normalised.
    Vec2 n = v.magnitude() < 0.00001f ? Vec2{} : v.normalized();
    e.last_control_direction = also_set_last ? n : e.control_direction;
    e.control_direction = n;
}

// Stores d as given, without normalising it, so its length carries over into the speed of a
// dynamic body.
void EnemySteering::turnTowardDirection(EnemyLogic& e, Vec2 d) {
    e.control_direction = e.last_control_direction = e.facing_direction = d;
    update_animation_direction(e);
}

void EnemySteering::SetupCommonDirection(EnemyLogic& e, EnemySpawnEvent::CommonDirection c) {
    using CD = EnemySpawnEvent::CommonDirection;
    // None leaves the current target type alone; any other value clears it first, even those that
    // fall through to the default case.
    if (c == CD::None) return;
    e.targetType = EnemyLogic::TargetType::None;
    switch (c) {
        case CD::PlayerThenStraightCharge:
            // The hero's position is read once, here, so the charge does not follow later moves.
            // Without a hero the heading stays as it was.
            if (PlayerLogic* h = EnemyLogic::current_hero()) SetControlDirection(e, h->Component::transform().position() - e.transform().position(), true);
            break;
        case CD::Left: SetControlDirection(e, {-1, 0}, true); break;
        case CD::Right: SetControlDirection(e, {1, 0}, true); break;
        case CD::Up: SetControlDirection(e, {0, 1}, true); break;
        case CD::Down: SetControlDirection(e, {0, -1}, true); break;
        case CD::Random: {
            // A full turn scaled by the random value: 0.25 gives 90 degrees, a heading of about
            // (0, 1).
            float th = 360.0f * EnemyLogic::random_value() * eng::kDeg2Rad;
            SetControlDirection(e, {std::cos(th), std::sin(th)}, true);
            break;
        }
        default: break;  // flocks and radial groups are aimed by their spawn event
    }
}

void EnemySteering::update_control_to_target(EnemyLogic& e) {
    if (!e.alive_) return;
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    const Vec2 pos = e.transform().position();
    // Aiming at its own position is the fallback: if no hero is found, the difference below is
    // zero and the enemy gets no heading.
    Vec2 a = pos;
    switch (e.targetType) {
        case EnemyLogic::TargetType::None:
            e.control_direction = {};
            return;
        case EnemyLogic::TargetType::GameObject:
            if (GameObject* t = e.target_object.get()) {
                a = t->transform().position() + e.target_offset;
            } else {
                // A lost target object turns the enemy into a random walker within this same call,
                // since the RandomDirection block below tests the type again.
                e.target_object.reset();
                e.targetType = EnemyLogic::TargetType::RandomDirection;
            }
            break;
        case EnemyLogic::TargetType::Player:
            // Aims ahead of the hero by its prediction_effect over PREDICTION_TIME_SECONDS, then
            // shifts by the enemy's own offset.
            if (PlayerLogic* h = EnemyLogic::current_hero()) a = h->target_position + h->prediction_effect * e.PREDICTION_TIME_SECONDS + e.target_offset;
            break;
        default:
            break;
    }
    e.last_control_direction = e.control_direction;
    // Runs down by 12 a second, so a value of 24 lasts about 2 seconds before fear ends. A
    // negative value means there is nothing to count.
    if (e.timerSetOriginaDir >= 0.0f) {
        e.timerSetOriginaDir -= std::max(12.0f * dt, 0.0f);
        if (e.timerSetOriginaDir <= 0.0f) e.deactivateFear();
    }
    if (e.targetType == EnemyLogic::TargetType::RandomDirection) {
        e.timerChangeDir -= 12.0f * dt;
        if (e.timerChangeDir <= 0.0f) {
            // At 12 a second, 5 gives a new choice about every 0.42 seconds. Enemies that do not
            // pick random headings keep the destination they already have.
            e.timerChangeDir = 5.0f;
            if (e.picks_random_headings()) {
                static const Vec2 headings[4] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
                // A random value of 0.6 gives index 2, to the right. The clamp keeps a value of
                // exactly 1 from reaching past the table.
                int k = std::clamp(static_cast<int>(EnemyLogic::random_value() * 4.0f), 0, 3);
                // Five times the speed lies about five seconds away, well beyond the next choice,
                // so the enemy does not arrive and stop first.
                e.targetDestination = pos + headings[k] * 5.0f * e.movementSpeed_c;
            }
        }
        a = e.targetDestination;
    }
    Vec2 d = a - pos;
    e.control_direction = d.magnitude() < 0.00001f ? Vec2{} : d.normalized();
    // The heading has length 0 or 1 here, so the test means "has a heading"; an enemy that stops
    // keeps its last facing.
    if (e.control_direction.magnitude() > 0.5f) e.facing_direction = e.control_direction;
}

void EnemySteering::update_animation_direction(EnemyLogic& e) {
    SpriteAnimator* a = e.animator_.get();
    if (!a) return;
    a->set_direction(facing_code(e.control_direction));
    // Move is started only if it is not already playing, otherwise each call would restart it, and
    // not while another animation holds override_movement.
    if (!e.override_movement && a->current_animation_key != "Move" && a->has_animation("Move")) a->try_play("Move", true, nullptr);
}

void EnemySteering::PlayAnimation(EnemyLogic& e, const std::string& name) {
    SpriteAnimator* a = e.animator_.get();
    if (!a) return;
    // Any other animation blocks the automatic return to Move in update_animation_direction until
    // Move is asked for here.
    e.override_movement = name != "Move";
    a->try_play(name, true, nullptr);
}

// Spreads the knock-back over a time proportional to its length, at a velocity that covers exactly
// that distance. A delta of (4, 0) with resistance 0.5 leaves (2, 0); if that takes 0.2 s, the
// imposed velocity is (10, 0). The halt lasts equally long, so the enemy's own walk does not mix
// in.
void EnemySteering::KickBack(EnemyLogic& e, Vec2 delta) {
    if (e.resistanceToKickback >= 1.0f) return;
    Vec2 d = delta * (1.0f - e.resistanceToKickback);
    float t = d.magnitude() * EnemyLogic::time_kb_per_kb_unit;
    e.StopMovement(t, std::nullopt, false);
    // A zero-length push has zero time, which must not be divided by.
    if (t > 0.0f) e.effects.emplace_back(EnemyLogic::TempEffect::Type::ImposedVelocity, t, d.x / t, d.y / t);
}

// Moves an enemy that is beyond the view plus its allowance to the opposite side. With a view from
// x 0 to 20 and an allowance of 2, passing 22 puts it between -1 and 0. Half the allowance keeps
// the new place inside the limit, so the move does not trigger another one. The x sides are tested
// first, so leaving by a corner counts as leaving sideways.
void EnemySteering::CheckIfLeftCamera(EnemyLogic& e) {
    const eng::Rect R = LevelSettings::current_view();
    const Vec2 p = e.transform().position();
    const Vec2 d = e.control_direction;
    if (p.x > R.x + R.w + e.x_camera_allowance)
        ProcessLeaveCameraRect(e, {R.x - 0.5f * e.x_camera_allowance * EnemyLogic::random_value(), EnemyLogic::random_range(R.y, R.y + R.h)}, {-d.x, d.y});
    else if (p.x < R.x - e.x_camera_allowance)
        ProcessLeaveCameraRect(e, {R.x + R.w + 0.5f * e.x_camera_allowance * EnemyLogic::random_value(), EnemyLogic::random_range(R.y, R.y + R.h)},
                               {-d.x, d.y});
    else if (p.y > R.y + R.h + e.y_camera_allowance)
        ProcessLeaveCameraRect(e, {EnemyLogic::random_range(R.x, R.x + R.w), R.y - 0.5f * e.y_camera_allowance * EnemyLogic::random_value()}, {d.x, -d.y});
    else if (p.y < R.y - e.y_camera_allowance)
        ProcessLeaveCameraRect(e, {EnemyLogic::random_range(R.x, R.x + R.w), R.y + R.h + 0.5f * e.y_camera_allowance * EnemyLogic::random_value()},
                               {d.x, -d.y});
}

void EnemySteering::ProcessLeaveCameraRect(EnemyLogic& e, Vec2 newpos, Vec2 newdir) {
    e.deactivateFear();
    // In a Forge level the flag is set on the enemy itself, so leaving the view destroys it
    // instead of moving it.
    if (LevelSettings* l = LevelSettings::Instance.get(); l && l->IsForge) e.destroyOnDespawn = true;
    if (e.destroyOnDespawn) {
        NetworkLogic::MyDestroy(eng::Ref<GameObject>(&e.game_object()));
        return;
    }
    e.leave_flock();
    // Returning to the target takes precedence: newpos and newdir are then ignored and the last
    // heading is restored.
    if (e.backOnTargetPositionOnDespawn && e.target_object.get()) {
        e.transform().set_position(e.target_object->transform().position() + e.target_offset);
        e.control_direction = e.last_control_direction;
    } else {
        e.transform().set_position(newpos);
        e.transform().set_local_z(0.0f);
        e.control_direction = e.last_control_direction = newdir;
    }
    update_animation_direction(e);
}

}  // namespace vexlo
