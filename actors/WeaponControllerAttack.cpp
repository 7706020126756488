/*
 * Runs a weapon's firing cycle on the fixed step: count down the reload, start a burst, fire one
 * volley per burst interval, then reload again. The list angles is both the aiming plan and the
 * burst counter: generate_angles fills it when a burst begins, attack takes entries off as
 * projectiles are fired, and the burst ends once it is empty. Directions and start points are kept
 * between volleys, so a weapon can repeat or gradually shift those of its first volley. Shots that
 * have a preview wait in projcoroutines and are spawned later by advance_delayed_shots.
 */
#include "actors/WeaponController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "foundations/Extensions.h"

namespace vexlo {

using eng::Vec2;
using AF = WeaponAdditionalFeature::FeatureType;

// ---- Attack cycle ----

float WeaponController::unseeded01() {
    // An installed global_random01 takes over completely. Otherwise one static engine, seeded once
    // on first use, serves all weapons, and such draws do not advance the random stream used by
    // the Extensions calls.
    if (global_random01) return global_random01();
    static std::minstd_rand engine{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
}

// Either the burst timer or the reload timer runs in a step, chosen by attack_in_progress. A held
// weapon freezes both, so it resumes exactly where it stopped.
void WeaponController::fixed_update() {
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    bool hold = false;
    // The id can be valid while get() returns null: an enemy was assigned but can no longer be
    // reached, and the weapon holds. A weapon that has neither a player nor an enemy id is not
    // held.
    if (!data_->player && data_->enemy.id().valid()) {
        EnemyLogic* e = data_->enemy.get();
        if (!e || !e->is_alive() || e->stopMovementFrozen) hold = true;
        else if (e->some_weapons_paused && e->pause_all_weapons) {
            // Pauses are kept per weapontype; an entry holds the weapon only while its value is
            // above zero.
            auto it = e->pause_all_weapons->find(weapontype);
            if (it != e->pause_all_weapons->end() && it->second > 0.0f) hold = true;
        }
    }
    if (!hold) {
        if (attack_in_progress) {
            currentBurstCooldown -= dt;
            if (currentBurstCooldown <= 0.0f) attack(false);
        } else {
            currentReloadCooldown -= dt;
            if (currentReloadCooldown <= 0.0f) {
                // stop_next is looked at only when the reload has run out, so the object stays
                // active through the reload that follows its last burst. The early return also
                // skips the delayed shots for this step.
                if (stop_next) {
                    stop_next = false;
                    game_object().set_active(false);
                    return;
                }
                // When the conditions fail, the next try comes about half a second later. The wait
                // is added to the leftover, so -0.01 becomes 0.49.
                if (shootingConditionsVerified()) beginAttack();
                else currentReloadCooldown += 0.5f;
            }
        }
    }
    // Outside the hold check on purpose: shots already announced by a preview keep counting down
    // while the weapon is held. Whether they may still spawn is decided in GenerateProjectileMain.
    advance_delayed_shots();
}

// The delay is tested before it is reduced: with a step of 0.02, a delay of 0.04 is reduced on two
// passes and fires on the third.
void WeaponController::advance_delayed_shots() {
    for (size_t i = 0; i < projcoroutines.size(); ++i) {
        DelayedShot& s = projcoroutines[i];
        if (s.done) continue;
        if (s.delay <= 0.0f) {
            // Marked done before spawning so the entry cannot fire twice. The copy keeps the
            // arguments valid even if spawning makes projcoroutines grow and move its elements,
            // which would leave s dangling.
            s.done = true;
            DelayedShot copy = s;
            GenerateProjectileMain(copy.direction, copy.life, copy.start, copy.index);
        } else {
            s.delay -= GameLogic::process.GamePlayFixedDeltaTime;
        }
    }
    // Finished entries are erased after the loop, because erasing inside it would shift the
    // indices still to be visited.
    std::erase_if(projcoroutines, [](const DelayedShot& s) { return s.done; });
}

// The angles must exist before the first volley: attack reads them for aiming and takes an empty
// list as the end of the burst.
void WeaponController::beginAttack() {
    attack_in_progress = true;
    generate_angles();
    attack(true);
}

// Ending early must drop the unused angles, or they would outlive the burst. With
// countReloadFromEndOfBullets the bullet life is added to the wait: a reload of 2 s and a life of
// 3 s give 5 s.
void WeaponController::terminate_burst(bool terminated_early) {
    if (terminated_early) angles.clear();
    attack_in_progress = false;
    currentReloadCooldown = data_->reloadTime_c + (countReloadFromEndOfBullets ? data_->bulletLife_c : 0.0f);
}

// Fires one volley. first is true only for the opening volley of a burst, which always works out
// fresh directions and start points; later volleys do so unless use_only_first_init_as_start is
// set.
void WeaponController::attack(bool first) {
    Data& d = *data_;
    if (first && pauseWeapons != 0) {
        // The pause covers the gaps between the volleys and, if the reload counts from the end of
        // the bullets, their life too. A clip of 4 at 0.5 s with a life of 2 s gives 3 * 0.5 + 2 =
        // 3.5 s.
        float life = (d.burstClipSize_c - 1.0f) * d.burstTimeBtwProjectiles_c +
                     (countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f);
        if (EnemyLogic* e = d.enemy.get(); e && !d.player) e->PauseWeapons(pauseWeapons, life);
    }
    currentBurstCooldown = d.burstTimeBtwProjectiles_c;
    const bool compute = first || !use_only_first_init_as_start;
    if (compute) {
        // The loop below appends to these lists, so old entries would be fired again if they were
        // not cleared. Clearing type_start_pos also limits the no-repeat rule for start points to
        // one volley.
        init_positions.clear();
        rotated_directions.clear();
        type_start_pos.clear();
        direction = {};
        if (directionType != TypeDirection::None) direction = choose_type_direction();
    }
    // No usable direction, for example because there is no target, cancels the whole burst and
    // starts the reload. TypeDirection::None is exempt, since a zero direction is normal there.
    if (direction.sqr_magnitude() < 9.9999994e-11f && directionType != TypeDirection::None) {
        terminate_burst(true);
        return;
    }
    // Taking the larger timer means that a longer stop already running is never cut short by a
    // shot.
    for (auto& f : additionalFeatures) {
        EnemyLogic* e = d.player ? nullptr : d.enemy.get();
        if (f.type == AF::StopEnemyDuringShoot && e) {
            e->stopMovement = true;
            e->stopMovement_timer = std::max(e->stopMovement_timer, d.burstTimeBtwProjectiles_c + timeAnticipoPreview);
        } else if (f.type == AF::StopEnemyForXTime && e) {
            e->stopMovement = true;
            e->stopMovement_timer = std::max(e->stopMovement_timer, f.value1);
        }
    }
    for (int i = 0; static_cast<float>(i) < d.manyShoot_c; ++i) {
        float life = d.bulletLife_c;
        if (casualBulletLife) life = Extensions::Range(random, 0.1f, d.bulletLife_c);
        if (compute) {
            float a = angles.empty() ? 0.0f : angles.front();
            // The direction has to be stored before the start point is asked for, because
            // get_start_position reads rotated_directions at this index for
            // CameraIntersectionWithArc.
            rotated_directions.push_back(directionType == TypeDirection::None ? direction : direction.rotated(a));
            init_positions.push_back(get_start_position(life, i));
        }
        const size_t ui = static_cast<size_t>(i);
        // When the first volley's lists are reused they may be shorter than the present
        // manyShoot_c; the surplus projectiles are then left out.
        if (ui >= rotated_directions.size() || ui >= init_positions.size()) break;
        for (auto& f : additionalFeatures) {
            // These changes are written into the stored lists, so they add up when the lists are
            // reused: a value1 of 0.5 moves the second volley by 0.5 and the third by 1.0. With
            // fresh lists each later volley is moved once. ChangeDirectionForShot acts on the
            // projectiles that follow in the volley, because this one's direction is already
            // stored.
            if (f.type == AF::IncreaseStartDistanceEachShot && !first)
                init_positions[ui] += rotated_directions[ui] * f.value1;
            else if (f.type == AF::increaseStartAngleEachShot && (!first || d.burstClipSize_c == 1.0f))
                rotated_directions[ui] = rotated_directions[ui].rotated(f.value1).normalized();
            else if (f.type == AF::ChangeDirectionForShot && directionType != TypeDirection::None)
                direction = choose_type_direction();
        }
        // One angle is used up per projectile. A clip of 3 with 2 projectiles per volley starts
        // with 6 angles and so lasts three volleys.
        if (!angles.empty()) angles.erase(angles.begin());
        if (previewSprite) {
            // The values are copied into the queue, so a delayed shot keeps the direction and
            // start point that its preview showed even if the next volley changes the lists.
            projcoroutines.push_back({timeAnticipoPreview, rotated_directions[ui], life, init_positions[ui], i});
        } else {
            GenerateProjectileMain(rotated_directions[ui], life, init_positions[ui], i);
            if (first || !playAudioOnlyAtBurstStart) soundWhenFired.Play();
        }
        instantiatePreview(init_positions[ui] + rotated_directions[ui] * startDistance, rotated_directions[ui], life);
    }
    // Angles left over mean that more volleys follow; attack_in_progress stays true and
    // fixed_update calls again after the burst interval.
    if (!angles.empty()) return;
    terminate_burst(false);
    for (auto& f : additionalFeatures) {
        if (f.type == AF::StopAfterFirstShot) stop_next = true;
        else if (f.type == AF::DisableAfterFirstShot) {
            start();
            set_enabled(false);
        }
    }
}

// Orders the angles in the sequence in which attack will use them. FromCenterToSides compares
// absolute values, and the stable sort keeps ties in order: -20, 0, 20 becomes 0, -20, 20.
// FromSideToCenter leaves the order in which they were generated.
void WeaponController::sortGeneratedAngles(std::vector<float>& list) const {
    switch (spreadMode) {
        case SpreadMode::FromCenterToSides:
            std::stable_sort(list.begin(), list.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
            break;
        case SpreadMode::ClockWise: std::stable_sort(list.begin(), list.end()); break;
        case SpreadMode::CounterClockWise: std::stable_sort(list.begin(), list.end(), std::greater<float>()); break;
        case SpreadMode::FromSideToCenter: break;
    }
}

void WeaponController::generate_angles() {
    const Data& d = *data_;
    const int n = trunc_int(d.burstClipSize_c), c = trunc_int(d.manyShoot_c);
    const float E = d.equiSpreadAngle_c, R = d.randomSpreadAngle_c, F = d.fixedSpreadAngle_c;
    // A full circle is divided by the count, so the last shot does not land on the first: 360 with
    // 4 gives 90. A narrower fan has shots on both edges and is divided by one less: 60 with 3
    // gives 30, that is -30, 0 and 30. A single shot in a fan gets no step.
    auto step_for = [E](int k) {
        if (E > 359.0f) return k > 0 ? E / static_cast<float>(k) : 0.0f;
        return k > 1 ? E / static_cast<float>(k - 1) : 0.0f;
    };
    std::vector<float> out;
    // A lone shot ignores the even spread and varies by at most half of R to either side of F.
    if (c == 1 && n < 2) {
        out.push_back(F + R * (unseeded01() - 0.5f));
    } else if (c == 1) {
        // With one projectile per volley the fan is spread over time: each successive shot of the
        // burst takes the next angle, and the whole burst is sorted as one list.
        const float step = step_for(n);
        for (int i = 0; i < n; ++i)
            out.push_back(F + (step * static_cast<float>(i) - E / 2.0f) + (unseeded01() * R - R / 2.0f));
        sortGeneratedAngles(out);
    } else {
        const float step = step_for(c);
        // With several projectiles the whole fan is repeated in each volley with new random
        // offsets. Groups are sorted one by one, because sorting the joined list would mix angles
        // of different volleys.
        for (int s = 0; s < n; ++s) {
            std::vector<float> group;
            for (int j = 0; j < c; ++j)
                group.push_back(F + (step * static_cast<float>(j) - E / 2.0f) + Extensions::Range(random, -R / 2.0f, R / 2.0f));
            sortGeneratedAngles(group);
            out.insert(out.end(), group.begin(), group.end());
        }
    }
    angles = std::move(out);
}

Vec2 WeaponController::towards(Vec2 p) const { return (p - transform().position()).normalized(); }

Vec2 WeaponController::player_direction() const {
    if (const PlayerMovement* m = data_->playermovement.get()) return m->dir_vector();
    return {};
}

// Turns directionType into a vector. A zero result means there is nothing to aim at, which attack
// takes as a reason to cancel the burst. Some cases also write state: target_enemy or
// directionType itself.
Vec2 WeaponController::choose_type_direction() {
    Data& d = *data_;
    switch (directionType) {
        case TypeDirection::PlayerDirection: return player_direction();
        case TypeDirection::TargetNearestEnemy: {
            // An unsuitable start position is only logged; aiming goes on all the same.
            if (startPositionType != TypeStartPosition::Player)
                eng::log_error("TypeStartPosition:" +
                               std::string(enum_name(StartPositionNames(), int32_t(startPositionType)) ?: "?") +
                               " non supporta il TypeDirection.TargetNearestEnemy");
            // Stored in the shared data so that start positions and range checks can use the same
            // target. Without an enemy the shot follows the player's own direction.
            d.target_enemy = choose_nearest_enemy(game_object(), 0.0f);
            if (EnemyLogic* t = d.target_enemy.get()) return towards(t->transform().position());
            return d.playermovement ? player_direction() : Vec2{};
        }
        case TypeDirection::Casual: {
            Vec2 p;
            // Points outside the unit circle are drawn again. Normalising points from the whole
            // square would favour the diagonals.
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
            return d.target_player ? towards(d.target_player->transform().position()) : Vec2{};
        case TypeDirection::VectorOutsidePlayerAndWeapon:
            return (transform().position() - parentLastPosition).normalized();
        case TypeDirection::CornerUpLeft: return {-1.0f, 0.5f};
        case TypeDirection::CasualInclinatedLeftRight:
            // The chosen side is written to directionType, so the recursive call takes the
            // matching case and get_start_position can pick the fitting edge of the view. That
            // method sets the random type again after using the side.
            directionType = Extensions::Range(random, 0, 2) == 0 ? TypeDirection::InclinatedGoRight
                                                                   : TypeDirection::InclinatedGoLeft;
            return choose_type_direction();
        case TypeDirection::InclinatedGoRight: {
            // At most 30 degrees up or down from straight right; the left case below mirrors x,
            // which gives angles within 30 degrees of straight left.
            float t = (unseeded01() * 60.0f - 30.0f) * eng::kDeg2Rad;
            return {std::cos(t), std::sin(t)};
        }
        case TypeDirection::InclinatedGoLeft: {
            float t = (unseeded01() * 60.0f - 30.0f) * eng::kDeg2Rad;
            return {-std::cos(t), std::sin(t)};
        }
        case TypeDirection::InFrontOfParent: return Vec2{1, 0}.rotated(transform().rotation());
        default: throw std::runtime_error("Miss type direction");
    }
}

// One failing distance check is enough to block the burst; a weapon without such a feature may
// always fire.
bool WeaponController::shootingConditionsVerified() {
    for (auto& f : additionalFeatures)
        if (f.type == AF::CheckTargetDistanceBeforeShooting && !targetInRange(f.value1)) return false;
    return true;
}

bool WeaponController::targetInRange(float value1) {
    Data& d = *data_;
    if (PlayerLogic* hero = d.player.get()) {
        EnemyLogic* t = d.target_enemy.get();
        // A remembered target is preferred even if another enemy is nearer. The substitute found
        // here is used for this check only and is not stored.
        if (!t) t = choose_nearest_enemy(game_object(), 0.0f);
        if (!t) return false;
        return Vec2::distance(t->transform().position(), hero->transform().position()) <= value1;
    }
    if (EnemyLogic* e = d.enemy.get()) {
        if (!d.target_player) return false;
        return Vec2::distance(d.target_player->transform().position(), e->transform().position()) <= value1;
    }
    // With neither a player nor an enemy as owner there is no distance to measure, so any limit
    // that is not negative passes.
    return value1 >= 0.0f;
}

}  // namespace vexlo
