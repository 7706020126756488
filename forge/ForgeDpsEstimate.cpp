/*
 * Works out damage figures by arithmetic on a weapon's current stats and its projectile template.
 * Estimate enters calc_weapon_dps at depth 0, which takes the damage of one projectile, multiplies
 * it by the projectiles of a clip and divides by the firing period. get_single_bullet_total_damage
 * does most of the work and recurses, directly or through the two dps functions, into the weapons
 * a projectile carries, leaves or fires at its end, with depth + 1 and verbose off. The trace and
 * the queue of mounted copies are static and so shared by nested calls: the queue is filled and
 * moved out with no recursive call in between.
 */
#include "forge/ForgeDpsEstimate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "actors/BulletFeatures.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/TimedAction.h"
#include "control/TriggeredAction.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "foundations/DataBase.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

using BF = BulletFeatureType;
using Action = ActivatedAction::ActionType;
using Trigger = ActivationTrigger::TriggerType;

namespace {

bool is(const BulletFeature& f, BF t) { return f.type == static_cast<int32_t>(t); }

// The object and its active descendants, parents before children.
void preorder(eng::GameObject& go, std::vector<eng::GameObject*>& out) {
    // The root is taken without asking whether it is active; an inactive child drops out together
    // with its whole subtree.
    out.push_back(&go);
    for (size_t i = 0; i < go.transform().child_count(); ++i) {
        eng::GameObject& c = go.transform().child_object(i);
        if (c.active_self()) preorder(c, out);
    }
}

std::vector<eng::GameObject*> with_descendants(eng::GameObject& go) {
    std::vector<eng::GameObject*> out;
    preorder(go, out);
    return out;
}

// The spread's cost to accuracy: beyond 90 degrees a twentieth as much again.
float spread_penalty(float a) {
    // The result is zero or negative and is added to the accuracy. At 130 degrees the 40 beyond 90
    // cost 0.01 * 40 / 20 = 0.02 and the first 90 cost 0.225, so the result is -0.245.
    float p = 0.0f;
    if (a > 0.0f) {
        const float e = a - 90.0f;
        if (e > 0.0f) {
            p -= 0.01f * e / 20.0f;
            a = 90.0f;
        }
        p -= 0.01f * 0.25f * a;
    }
    return p;
}

// The penetration hits weighted in bands of 0.7, 0.5, 0.25, then 0.15 each.
float penetration_weights(int64_t hits, float O) {
    // The first three bands take up to two hits each, and with only two left a band takes one and
    // leaves the other to the next band. With O = 1, 2 hits give 0.7 + 0.5 = 1.2, 3 give 1.4 + 0.5
    // = 1.9, and 8 give 1.4 + 1.0 + 0.5 + 2 * 0.15 = 3.2. O can raise a weight, but never above 1
    // per hit.
    float W = 0.0f;
    int64_t left = hits;
    for (float k : {0.7f, 0.5f, 0.25f}) {
        const int64_t take = left >= 3 ? 2 : (left >= 1 ? 1 : 0);
        W += static_cast<float>(take) * std::min(1.0f, O * k);
        left -= take;
    }
    if (left > 0) W += static_cast<float>(left) * std::min(1.0f, O * 0.15f);
    return W;
}

const ProjectileBehaviour* projectile_of(const WeaponController& w) {
    eng::GameObject* p = w.prefab.get();
    return p ? p->get_component<ProjectileBehaviour>() : nullptr;
}

std::string f2(float v) { return NumberFormat::Format(v, "0.00"); }
std::string f1(float v) { return NumberFormat::Format(v, "0.0"); }

// Clears the queue on every exit of a projectile's walk: whatever is left in it dies.
struct QueueGuard {
    std::function<void()> clear;
    ~QueueGuard() { clear(); }
};

}  // namespace

void ForgeDpsEstimate::Log(const std::string& text) { trace_.push_back(text); }

float ForgeDpsEstimate::calc_weapon_dps(const std::shared_ptr<WeaponStats>& weapon, const ProjectileBehaviour* bullet,
                                        int depth, bool verbose) {
    const WeaponStats& d = *weapon;
    const float D = static_cast<float>(get_single_bullet_total_damage(weapon, bullet, depth, verbose));
    // When the reload counts from the end of the bullets, their life lengthens the period.
    const float L = d.countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f;
    // A clip of n shots has n - 1 gaps, and the max keeps a clip below 1 from shortening the
    // period. With 2 projectiles of 10 damage per shot, a clip of 3, a reload of 1 and gaps of
    // 0.25, this is 60 / 1.5 = 40.
    return d.manyShoot_c * D * d.burstClipSize_c /
           (d.reloadTime_c + d.burstTimeBtwProjectiles_c * (std::max(d.burstClipSize_c, 1.0f) - 1.0f) + L);
}

float ForgeDpsEstimate::calc_nonstandard_weapon_dps(const std::shared_ptr<WeaponStats>& weapon,
                                                    const ProjectileBehaviour* bullet, int depth,
                                                    float total_burst_time, bool verbose) {
    const WeaponStats& d = *weapon;
    // total_burst_time stands in for the reload and the gaps together, so neither is read here;
    // the bullet life is still added on top when the weapon asks for it.
    const float D = static_cast<float>(get_single_bullet_total_damage(weapon, bullet, depth, verbose));
    const float L = d.countReloadFromEndOfBullets ? d.bulletLife_c : 0.0f;
    return d.manyShoot_c * D * d.burstClipSize_c / (total_burst_time + L);
}

float ForgeDpsEstimate::calculate_range(const WeaponStats& d, const ProjectileBehaviour& bullet) {
    const DataBase& db = DataBase::Instance();
    float v = d.speed_c;
    // A polar projectile also circles: normal_speed_c is taken as an angular speed in degrees and
    // turned into a path speed at startDistance. At distance 2 and 90 degrees per second that adds
    // about 3.14.
    if (d.positionSystem == CoordinateSystem::Polar)
        v += std::fabs(d.startDistance * d.normal_speed_c * std::numbers::pi_v<float> / 180.0f);
    const float L = d.bulletLife_c;
    const BulletFeature* accel = nullptr;
    // Only the first acceleration feature counts; later ones are ignored.
    for (const auto& f : bullet.features)
        if (f && is(*f, BF::AccelerationExitDirection)) {
            accel = f.get();
            break;
        }
    float x = 0.0f;
    if (accel) {
        float a = accel->value1, u = accel->value2;
        // A limit speed of the opposite sign to the acceleration is dropped to 0, which the code
        // below treats as no limit.
        if (a * u < 0.0f) u = 0.0f;
        // Mirrors the whole motion so that the acceleration is positive and one set of formulas
        // serves both directions. The fabs on the return makes the sign irrelevant.
        if (a < 0.0f) {
            a = -a;
            u = -u;
            v = -v;
        }
        if (u == 0.0f) {
            x = 0.5f * a * L * L;
        } else {
            // tau is the time at which the speed reaches the limit u. x holds only what the
            // acceleration adds to v * L: with v = 2, u = 6, a = 4 and L = 3, tau is 1 and x is 2
            // + 4 * 2 = 10, which with v * L = 6 makes a range of 16.
            const float tau = (u - v) / a;
            const float c = tau < 0.0f ? 0.0f : std::min(tau, L);
            x = 0.5f * a * c * c;
            if (L > tau) x += (u - v) * (L - tau);
        }
    } else {
        // Without an acceleration feature the speed has a floor, the average enemy speed for a
        // globally placed projectile and the average player speed otherwise. copysign keeps the
        // direction of v.
        const float carrier = d.positionType == TypePosition::Global ? db.Forge_PARAM_average_enemy_speed
                                                                     : db.Forge_PARAM_average_player_speed;
        if (carrier > std::fabs(v)) v = std::copysign(carrier, v);
    }
    return std::fabs(x + v * L);
}

void ForgeDpsEstimate::add_subweapon_for_calculation(const std::shared_ptr<WeaponStats>& weapon,
                                                     const WeaponController& mounted, SubWeaponType type,
                                                     float duration) {
    // Works on a clone so that setOriginalData never touches the template. The object can hold
    // several weapon components, so the one wanted is found in the clone by its position in the
    // component list.
    Mounted m;
    m.object = eng::clone_tree(mounted.game_object());
    auto originals = mounted.game_object().get_components<WeaponController>();
    auto copies = m.object->get_components<WeaponController>();
    for (size_t i = 0; i < originals.size() && i < copies.size(); ++i)
        if (originals[i] == &mounted) m.weapon = copies[i];
    // Leaving here destroys the clone, since m still owns it.
    if (!m.weapon) return;
    m.weapon->setOriginalData(weapon, type);
    // A negative duration stands for the life of the projectile that carries the weapon, and is
    // resolved when the queue is evaluated.
    m.duration = duration;
    mounted_weapons_for_calculation.push_back(std::move(m));
}

double ForgeDpsEstimate::get_single_bullet_total_damage(const std::shared_ptr<WeaponStats>& weapon,
                                                        const ProjectileBehaviour* bullet, int depth, bool verbose) {
    const WeaponStats& d = *weapon;
    // Only the outermost verbose call empties the trace, so it keeps the lines of the last verbose
    // estimate until the next one.
    if (depth == 0 && verbose) trace_.clear();
    // Depths 0 to 10 are evaluated; at 11 the branch is worth 0 and the rest of the estimate goes
    // on. The check precedes the one for a missing projectile, hence the null test in its message.
    if (depth > MaxDepth) {
        eng::log_error(d.name + ": Circular reference detected, is maybe " +
                       (bullet ? bullet->game_object().name() : std::string("(none)")) + " shooting itself in some way?");
        return 0.0;
    }
    if (!bullet) throw MissingObject(d.name + ": the weapon has no projectile template");
    const DataBase& db = DataBase::Instance();
    eng::GameObject& tpl = bullet->game_object();
    const auto& features = bullet->features;

    // Radius of the projectile.
    float radius = db.Forge_PARAM_benchmark_radius;
    eng::Collider2D* col = tpl.get_component<eng::Collider2D>();
    if (!col) {
        const std::string w = d.name + ": Bullet collider for bullet " + tpl.name() + " not found, weapon radius set to default";
        eng::log_warning(w);
        if (verbose) Log(w);
    } else if (auto* circle = dynamic_cast<eng::CircleCollider2D*>(col)) {
        radius = circle->radius();
    } else if (auto* box = dynamic_cast<eng::BoxCollider2D*>(col)) {
        // Half the diagonal when the box is square: sides of 1 give 2 / 2.828 = 0.707. A collider
        // that is neither circle nor box keeps the benchmark radius.
        radius = static_cast<float>((static_cast<double>(box->size().x) + static_cast<double>(box->size().y)) /
                                    2.8284271247461903);
    }
    const float s = d.scaleBullet_c > 0.0f ? d.scaleBullet_c
                                           : d.InheritValueFloat(1.0f, [](const WeaponStats& w) { return w.scaleBullet_c; });
    const eng::Vec2 ls = tpl.transform().local_scale();
    const float r = (ls.x + ls.y) * 0.5f * radius * s;
    if (verbose) Log(d.name + ": projectile_radius is " + f2(r) + " tiles");

    // Accuracy.
    float A = 1.0f;
    // Seeking sets the accuracy and does not add to it, so several such features still give 1.2.
    // The spread penalties come off afterwards.
    for (const auto& f : features)
        if (f && is(*f, BF::Seeking_NotImplementedYet)) A = 1.2f;
    A += spread_penalty(d.randomSpreadAngle_c);
    const float n = d.manyShoot_c * d.burstClipSize_c;
    // The even spread is shared among the n projectiles of a clip, and a lone projectile pays
    // nothing for it. For 90 degrees and n = 5 the cost is 0.225 / 5 = 0.045.
    if (n > 1.0f) A += spread_penalty(d.equiSpreadAngle_c) / n;

    // The hit, critical hits weighed in.
    const float c = d.criticalChance_c / 100.0f;
    const float B = d.damage_c + (d.explosionDamageOnDirectHit ? d.explosionDamage_c : 0.0f);
    // The expected hit. With B = 10, a critical chance of 25 percent, a multiplier of 2 and a
    // bonus of 4, it is 0.75 * 10 + 0.25 * 24 = 13.5.
    const float H = (1.0f - c) * B + c * (B * d.criticalMultiplier_c + d.criticalBonus_c);
    float G = 0.0f;
    // G gathers effects as equivalent damage: freeze and fear by value1 * 15, a declared
    // equivalent by its own value1, scaled with the primitive bullet scale when value2 rounds to
    // 1.
    for (const auto& f : features) {
        if (!f) continue;
        if (is(*f, BF::ApplyFreeze) || is(*f, BF::ApplyFear)) {
            G += f->value1 * 15.0f;
        } else if (is(*f, BF::DeclareEquivalentDamageForDpsCalculation)) {
            G += f->value1 * (std::nearbyint(f->value2) == 1.0f ? d.GetPrimitiveData().scaleBullet_c : 1.0f);
        } else if (is(*f, BF::ApplyAttract)) {
            eng::log_error("BulletFeature.FeatureType.ApplyAttract è deprecato e non andrebbe usato");
        }
    }
    // Accuracy and the effect equivalents weigh on the first hit only; the penetration damage
    // below is built from H alone.
    const float F = A * (H + G);
    if (verbose) Log(d.name + ": first_hit_damage is " + f1(F) + " hp");

    // Penetration, weighted by range.
    bool roaming = d.positionSystem == CoordinateSystem::Polar;
    for (const auto& f : features)
        if (f && (IsBouncing(f->type) || is(*f, BF::ChangeDirRightUpLeft) || is(*f, BF::ChangeDirTargetEnemy)))
            roaming = true;
    const float O = d.positionType == TypePosition::Global ? 1.0f : 1.15f;
    float W = 0.0f;
    if (d.penetration_c != 0.0f) {
        const float rounded = std::nearbyint(d.penetration_c);
        // A penetration that rounds below zero means unlimited, and the cap on the next line then
        // decides the hits. The min with 1e9 keeps the cast to an integer in range.
        const int64_t N = rounded < 0.0f ? INT64_MAX : static_cast<int64_t>(std::min(rounded, 1e9f));
        W = penetration_weights(std::min<int64_t>(N, roaming ? 20 : 8), O);
    }
    float R = calculate_range(d, *bullet);
    if (!roaming && R > db.Forge_PARAM_range_limit_from_cam_size) {
        R = db.Forge_PARAM_range_limit_from_cam_size;
        if (verbose)
            Log(d.name + ": effective range is capped to " + NumberFormat::Format(R, "") +
                " tiles due to escaping camera limits");
    }
    if (verbose) Log(d.name + ": total_range is " + f1(R) + " tiles");
    // The range at which M is 1. It shrinks as the projectile grows: twice the benchmark radius
    // needs half the benchmark range.
    const float b = db.Forge_PARAM_benchmark_range / (r / db.Forge_PARAM_benchmark_radius);
    // Up to b the factor grows in proportion to R; beyond it the excess counts half unless the
    // projectile roams. At R = 3b that is 2, or 3 when roaming.
    float M = (roaming || R < b) ? R / b : 1.0f + (R - b) / b * 0.5f;
    if (d.penetration_c > 0.0f) {
        if (verbose) Log(d.name + ": penetration_range_demultiplier_at_benchmark_range is " + f2(W / d.penetration_c));
        // Keeps W * M from exceeding the penetration itself. With a penetration of 3 and W = 1.9,
        // M stops at about 1.58. Unlimited penetration is negative and skips this, and W is 0 when
        // a small penetration such as 0.3 rounds to no hits, so it is tested before the division.
        if (W > 0.0f && d.penetration_c / W < M) {
            M = d.penetration_c / W;
            if (verbose)
                Log(d.name + ": effective range effect is capped to " + f2(b * d.penetration_c / W) +
                    " tiles due to low penetration");
        }
    }
    if (verbose) Log(d.name + ": penetration_multiplier_bonus is " + f2(M));
    const float P = H * W * M;
    if (verbose) Log(d.name + ": total_penetration_damage is " + f1(P) + " hp");

    // The weapon fired when the projectile ends.
    float E = 0.0f;
    if (eng::GameObject* end = bullet->weaponControllerOnEnd.get()) {
        // The copy lives to the end of this block, and the recursive call reads its data while it
        // is alive.
        std::unique_ptr<eng::GameObject> copy_obj = eng::clone_tree(*end);
        WeaponController* copy = copy_obj->get_component_in_children<WeaponController>();
        if (!copy) throw MissingObject(d.name + ": the end object " + end->name() + " carries no weapon");
        copy->setOriginalData(weapon, SubWeaponType::OnEndWeapon);
        // Set ahead of the refresh, because the stats used below are read after it.
        if (bullet->weaponControllerOnEndInheritScale) copy->forgeScaleMultiplier = d.forgeScaleMultiplier_c;
        copy->refresh_weapon_stats();
        const float sub = static_cast<float>(get_single_bullet_total_damage(copy->data(), projectile_of(*copy), depth + 1, false));
        // The end weapon is credited with one shot of manyShoot_c projectiles; its clip and firing
        // period play no part.
        E = copy->Data_().manyShoot_c * sub;
        if (verbose) {
            Log(d.name + ": weaponControllerOnEnd sub_single_bullet_total_damage is " + f1(sub) + " hp");
            Log(d.name + ": weaponControllerOnEnd bullet_end_weapon_damage is " + f1(E) + " hp");
        }
    }

    // Weapons the projectile carries, then those its features bring.
    float Q = 0.0f;
    // The template's own object is included along with its active descendants. Each weapon found
    // is estimated on a clone of the object it sits on, matched by component position.
    for (eng::GameObject* go : with_descendants(tpl)) {
        for (WeaponController* child : go->get_components<WeaponController>()) {
            std::unique_ptr<eng::GameObject> copy_obj = eng::clone_tree(child->game_object());
            auto originals = child->game_object().get_components<WeaponController>();
            auto copies = copy_obj->get_components<WeaponController>();
            WeaponController* copy = nullptr;
            for (size_t i = 0; i < originals.size() && i < copies.size(); ++i)
                if (originals[i] == child) copy = copies[i];
            if (!copy) continue;
            copy->setOriginalData(weapon, SubWeaponType::SubObjectUseWeapon);
            copy->refresh_weapon_stats();
            const WeaponStats& cd = copy->Data_();
            // The weapon's ordinary period, used when no trigger fires it. A trigger found below
            // replaces T, and the last one that matches wins.
            float T = cd.burstTimeBtwProjectiles_c * (std::max(cd.burstClipSize_c, 1.0f) - 1.0f) + cd.reloadTime_c;
            for (TriggeredAction* ta : tpl.get_components<TriggeredAction>()) {
                // A shoot action without a target object counts as firing every carried weapon.
                const bool shoots_it = std::any_of(ta->actions.begin(), ta->actions.end(), [&](const ActivatedAction& a) {
                    return a.action_type == Action::ShootWeapon && (!a.O || a.O.get() == &child->game_object());
                });
                if (!shoots_it) continue;
                if (ta->trigger.type == Trigger::TravelledDistance) {
                    // The time needed to cover the trigger distance: a shot every 2 tiles at speed
                    // 8 gives a period of 0.25.
                    T = ta->trigger.value1 / d.speed_c;
                } else if (ta->trigger.type == Trigger::TravelledAngle) {
                    float g = ta->trigger.value1;
                    if (g < 0.0f) {
                        // The number of gaps between the projectiles of a volley. Four over a full
                        // circle have 4 gaps of 90 degrees, while four over a 90 degree arc have 3
                        // gaps of 30.
                        const float shots = std::trunc(d.manyShoot_c) - (d.equiSpreadAngle_c <= 359.0f ? 1.0f : 0.0f);
                        // A negative trigger angle is an upper bound, narrowed to the gap between
                        // neighbours. For a single projectile on an arc shots is 0, and the
                        // quotient is then infinite or not a number; the min returns its first
                        // argument in both cases, so the order of the arguments matters.
                        g = std::min(-ta->trigger.value1, d.equiSpreadAngle_c / shots);
                    }
                    const float K = d.manyShoot_c * std::max(1.0f, d.burstClipSize_c);
                    // Each projectile gets its triggers over its life plus 1/K, one extra shot
                    // shared by the K projectiles of the clip. With a life of 4, 90 degrees per
                    // second, g = 45 and K = 2 that is (8 * 2 + 1) / 2 = 8.5 shots, so T is about
                    // 0.47.
                    T = d.bulletLife_c / ((d.bulletLife_c * d.normal_speed_c / g * K + 1.0f) / K);
                }
            }
            Q += d.bulletLife_c * calc_nonstandard_weapon_dps(copy->data(), projectile_of(*copy), depth + 1, T, false);
        }
    }

    // The copies are moved into this local list before any is estimated, because the nested
    // estimates clear and refill the same static queue.
    std::vector<Mounted> queued;
    {
        QueueGuard guard{[] { mounted_weapons_for_calculation.clear(); }};
        mounted_weapons_for_calculation.clear();
        for (const auto& f : features) {
            if (!f) continue;
            if (is(*f, BF::ReplaceWithPrefabOnDestroy) || is(*f, BF::MakePrefabOnStartDestroy)) {
                eng::GameObject* o = f->value3.get();
                if (!o) throw MissingObject(d.name + ": a replacing feature of " + tpl.name() + " has no object");
                const auto objects = with_descendants(*o);
                // t is how long the left object lasts. It stays 0 unless a triggered action that
                // destroys the object is found, and a timer is looked up only in that case.
                float t = 0.0f;
                const TriggeredAction* destroying = nullptr;
                for (eng::GameObject* go : objects) {
                    for (TriggeredAction* ta : go->get_components<TriggeredAction>())
                        if (std::any_of(ta->actions.begin(), ta->actions.end(),
                                        [](const ActivatedAction& a) { return a.action_type == Action::DestroySelf; })) {
                            destroying = ta;
                            break;
                        }
                    if (destroying) break;
                }
                if (destroying) {
                    // A positive bulletTransformLife_c overrides both the trigger and the timer.
                    // Otherwise the shorter one holds: a trigger value of 5 and a timer of 3 give
                    // 3.
                    t = d.bulletTransformLife_c > 0.0f ? d.bulletTransformLife_c : destroying->trigger.value1;
                    const TimedAction* timer = nullptr;
                    for (eng::GameObject* go : objects) {
                        for (TimedAction* ta : go->get_components<TimedAction>())
                            if (ta->action.action_type == Action::DestroySelf) {
                                timer = ta;
                                break;
                            }
                        if (timer) break;
                    }
                    if (timer) t = d.bulletTransformLife_c > 0.0f ? d.bulletTransformLife_c : std::min(timer->time_s, t);
                }
                for (eng::GameObject* go : objects)
                    for (WeaponController* wc : go->get_components<WeaponController>())
                        add_subweapon_for_calculation(weapon, *wc, SubWeaponType::ReplacePrefabOnDestroyWeapon, t);
            } else if (is(*f, BF::UseWeapon)) {
                eng::GameObject* o = f->value3.get();
                if (!o) throw MissingObject(d.name + ": a weapon feature of " + tpl.name() + " has no object");
                // Only the object's own first weapon is taken, not those of its children, and it
                // fires for the projectile's life.
                if (WeaponController* wc = o->get_component<WeaponController>())
                    add_subweapon_for_calculation(weapon, *wc, SubWeaponType::SubObjectUseWeapon, -1.0f);
            }
        }
        queued = std::move(mounted_weapons_for_calculation);
    }
    const bool any_queued = !queued.empty();
    for (Mounted& m : queued) {
        WeaponController& copy = *m.weapon;
        copy.refresh_weapon_stats();
        float dur = m.duration < 0.0f ? d.bulletLife_c : m.duration;
        if (copy.startLoaded) {
            // A weapon that starts loaded is credited with whole cycles, so a begun one counts in
            // full: a duration of 4 with a cycle of 1.5 becomes 3 cycles, or 4.5. The test on C
            // avoids dividing by zero.
            const float C = copy.reloadTime + copy.burstTimeBtwProjectiles * static_cast<float>(copy.burstClipSize - 1);
            if (C > 0.0f) dur = C * std::ceil(dur / C);
        }
        Q += dur * calc_weapon_dps(copy.data(), projectile_of(copy), depth + 1, false);
        // Frees each copy as soon as its damage is added, so they do not all last until the
        // return.
        m.object.reset();
    }
    if (verbose && any_queued) Log(d.name + ": bullet_mounted_weapon_damage is " + f1(Q) + " hp");

    // The explosion.
    float X = (1.0f - c) * d.explosionDamage_c + c * (d.explosionDamage_c * d.criticalMultiplier_c + d.criticalBonus_c);
    for (const auto& f : features)
        if (f && is(*f, BF::FreezeEnemyExplosionInRadius)) X += f->value1 * 15.0f;
    // A radius above 1 scales the explosion by its power of 1.5, so a radius of 4 gives 8 times
    // the damage. A smaller radius does not reduce it.
    if (d.explosionRadius_c > 1.0f) X = static_cast<float>(X * std::pow(static_cast<double>(d.explosionRadius_c), 1.5));
    if (verbose) {
        Log(d.name + ": weighted_exposion_area_damage is " + f1(X) + " hp");
        Log(d.name + ": single_bullet_total_damage is " + f1(F) + " + " + f1(P) + " + " + f1(X) + " + " + f1(Q) +
            " + " + f1(E) + " hp");
    }
    // The sum is made in float, where regrouping the terms can change the last digits.
    const float total = E + (Q + ((F + P) + X));
    return static_cast<double>(total);
}

float ForgeDpsEstimate::Estimate(WeaponController& weapon, bool verbose) {
    const ProjectileBehaviour* bullet = projectile_of(weapon);
    if (!bullet) throw MissingObject(weapon.name + ": the weapon has no projectile template");
    return calc_weapon_dps(weapon.data(), bullet, 0, verbose);
}

int ForgeDpsEstimate::calcDPSMax(ForgeWeaponType bullet_type) {
    using C = CharacterUpgradeData::CharacterFeatureType;
    // Every type other than Support and Orbiting counts against the projectile limit.
    const C counted = bullet_type == ForgeWeaponType::Support    ? C::ForgeSupportDPSLimit
                      : bullet_type == ForgeWeaponType::Orbiting ? C::ForgeOrbitingDPSLimit
                                                                 : C::ForgeProjectileDPSLimit;
    int sum = 0;
    if (GameLogic::profile.game_unlocks)
        for (const auto& g : *GameLogic::profile.game_unlocks) {
            if (!g || g->level == 0) continue;
            // Each effect is cut to a whole number before it is added, so two of 2.7 give 4 and
            // not 5. Unlocks at level 0 give nothing.
            for (const CharacterUpgradeData* e : g->effects())
                if (e && e->type == counted) sum += static_cast<int>(std::trunc(e->X));
        }
    return sum + DataBase::Instance().base_forge_dps_limit;
}

}  // namespace vexlo
