/*
 * Turns a projectile's contacts into damage, effects, statistics and numbers on screen.
 * ManageGenericCollision is the gate: it finds the target, decides between a direct hit and a
 * blast hit, runs the matching method and credits what was dealt. StartExplosionFromFixedUpdate
 * switches the projectile to exploding and sends what lies in the radius through the same gate.
 * Two lists stop repeated hits, enemyPierced for direct ones and exploded_ for the blast. A hit
 * can end the flight and empty data_, so methods that go on after damage hold their own shared
 * pointer to it.
 */
#include "actors/ProjectileHits.h"

#include "actors/ProjectileBehaviour.h"
#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/EnemyLogicBoids.h"
#include "actors/IDamageable.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponVolley.h"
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

namespace {
const eng::Color kFreezeColor{0.55f, 0.8f, 1.0f, 1.0f};
}  // namespace

bool ProjectileHits::in_pierce_list(const ProjectileBehaviour& pb, const IDamageable& d) {
    // IDamageable carries no id of its own here, so the target is cast across to its component;
    // one that is not a component counts as not hit.
    auto* c = dynamic_cast<const eng::Component*>(&d);
    return c && pierced(pb, c->id());
}

bool ProjectileHits::pierced(const ProjectileBehaviour& pb, eng::ObjectId id) {
    for (auto& r : pb.enemyPierced)
        if (r.id() == id) return true;
    return false;
}

// Finds what this projectile may damage, judged by tag and by who owns the weapon. The result and
// component are set together, both null or both valid, and the caller relies on that when it reads
// the component's id. data_ must be set.
IDamageable* ProjectileHits::target_of(const ProjectileBehaviour& pb, eng::Collider2D& other, eng::Component*& component) {
    eng::GameObject& go = other.game_object();
    IDamageable* d = nullptr;
    if (go.compare_tag("Enemy") && pb.data_->player) {
        // The boid lookup by collider is tried first; the search through the parents is the
        // fallback.
        EnemyLogic* e = EnemyLogicBoids::holding(other);
        if (!e) e = go.get_component_in_parent<EnemyLogic>();
        d = e;
        component = e;
    } else if (go.compare_tag("Player") && pb.data_->enemy.id().valid() && !pb.data_->player) {
        auto* p = go.get_component_in_parent<PlayerLogic>();
        d = p;
        component = p;
    } else if (go.compare_tag("Destructable")) {
        for (auto& c : go.components())
            if (auto* x = dynamic_cast<IDamageable*>(c.get())) {
                d = x;
                component = c.get();
                break;
            }
    }
    return d;
}

void ProjectileHits::ManageGenericCollision(ProjectileBehaviour& pb, eng::Collider2D& other) {
    if (GameLogic::run.Paused || !pb.data_ || pb.destroy_started) return;
    eng::Component* comp = nullptr;
    IDamageable* target = target_of(pb, other, comp);
    if (!target || !target->is_alive()) return;
    // Most stays are on targets hit already: those take no hit.
    const bool blast = pb.exploding &&
                       std::find(pb.exploded_.begin(), pb.exploded_.end(), comp->id()) == pb.exploded_.end();
    // A life below zero marks a projectile whose penetration is used up: it may still touch
    // targets but lands no more direct hits.
    const bool direct = !pb.exploding && pb.life >= 0.0f && !pierced(pb, comp->id());
    if (blast || direct) {
        // A death this hit causes can end the flight at once (the victory clears the
        // field, a weapon resets its projectiles), which lets go of data_: the hit keeps
        // its own.
        const std::shared_ptr<WeaponStats> data = pb.data_;
        float dealt = 0.0f;
        if (blast) {
            // Listed before the damage is applied, so a contact raised by the hit itself cannot
            // hurt the same target twice in one blast.
            pb.exploded_.push_back(comp->id());
            dealt = ProcessExplodingContactWithDamageable(pb, other, *target);
        } else {
            dealt = ProcessNonExplodingContactWithDamageable(pb, other, *target);
        }
        if (dealt > 0.0f) credit(*data, dealt);
    }
    // The hit may have cleaned the projectile up, in which case there is no record left to steer
    // by.
    if (pb.data_) follow_next_enemy(pb);
}

// Once a MultiEnemyFollow projectile is within 0.5 of its target, picks the next one and turns
// towards it. With no next enemy the target is cleared and the projectile keeps its direction.
void ProjectileHits::follow_next_enemy(ProjectileBehaviour& pb) {
    for (auto& f : pb.features) {
        if (static_cast<BulletFeatureType>(f->type) != BulletFeatureType::MultiEnemyFollow) continue;
        EnemyLogic* current = pb.data_->target_enemy.get();
        if (!current || (current->transform().position() - pb.transform().position()).magnitude() >= 0.5f) continue;
        EnemyLogic* next = WeaponVolley::choose_nearest_enemy(pb.game_object(), 1.0f);
        // Written to the weapon's record, not to the projectile, so whatever shares that record
        // sees the new target.
        pb.data_->target_enemy = next;
        if (!next) continue;
        const Vec2 d = next->transform().position() - pb.transform().position();
        const float m = d.magnitude();
        // Normalises by hand: an offset of (3, 4) has length 5 and gives (0.6, 0.8). A near-zero
        // distance gives a zero direction instead of a division by zero.
        pb.direction = m <= 0.00001f ? Vec2{} : d / m;
        pb.UpdateObjectRotation();
    }
}

bool ProjectileHits::roll_critical(const ProjectileBehaviour& pb) {
    float chance = pb.data_->criticalChance_c;
    if (PlayerLogic* p = pb.data_->player.get()) {
        const float luck = p->luckf_c;
        // Luck scales an existing chance, but with none it adds what exceeds 1. At luck 1.5 a
        // chance of 10 becomes 15, so a roll of 14 is critical and 15 is not; a chance of 0
        // becomes 0.5, which only a roll of 0 meets.
        chance = chance > 0.0f ? chance * luck : luck - 1.0f;
    }
    // Drawn even when the chance is zero, so each call takes one number from the shared weapon
    // generator.
    const int32_t roll = Extensions::Range(NetworkLogic::weapons_random, 0, 100);
    return chance > static_cast<float>(roll);
}

ProjectileBehaviour::Hit ProjectileHits::hit_damage(const ProjectileBehaviour& pb, float base, IDamageable& target) {
    const WeaponStats& d = *pb.data_;
    ProjectileBehaviour::Hit hit{base, roll_critical(pb)};
    // Multiplier first, then bonus: 10 with a multiplier of 2 and a bonus of 3 gives 23. The
    // environment multiplier comes last and covers the bonus too, so 0.5 would make that 11.5.
    if (hit.critical) hit.damage = hit.damage * d.criticalMultiplier_c + d.criticalBonus_c;
    // Breakable means anything damageable that is neither an enemy nor the hero.
    const bool breakable = !dynamic_cast<EnemyLogic*>(&target) && !dynamic_cast<PlayerLogic*>(&target);
    if (d.environment_multiplier != 1.0f && breakable) hit.damage *= d.environment_multiplier;
    return hit;
}

float ProjectileHits::ProcessNonExplodingContactWithDamageable(ProjectileBehaviour& pb, eng::Collider2D& other, IDamageable& target) {
    const std::shared_ptr<WeaponStats> keep = pb.data_;  // outlives a clean-up the hit causes
    WeaponStats& d = *keep;
    // Recorded before damage is applied, together with its cooldown. The two lists run in
    // parallel, so an entry must be added to or removed from both.
    pb.enemyPierced.push_back(eng::Ref<eng::Component>(ProjectileBehaviour::component_of(target)));
    pb.enemyPierced_cooldown.push_back(pb.durationInvulnerability);
    // With explosionDamageOnDirectHit the direct hit carries the blast damage as well, 10 and 5
    // making 15; the blast later skips targets still in the pierce list.
    const ProjectileBehaviour::Hit hit = hit_damage(pb, d.damage_c + (d.explosionDamageOnDirectHit ? d.explosionDamage_c : 0.0f), target);
    const float dmg = hit.damage;
    const bool critical = hit.critical;
    auto* enemy = dynamic_cast<EnemyLogic*>(&target);
    if (pb.coloronHit) target.setDefaultColor(*pb.coloronHit);
    float dealt = 0.0f;
    // Base is the one effect that deals damage. The others leave dealt at zero, so they show no
    // number, push nobody back and earn no credit, but they still use up penetration.
    switch (pb.typeEffect) {
        case ProjectileBehaviour::Effect::Base: dealt = target.applyDamage(dmg, critical, pb.direction, false, d.weapon_id); break;
        case ProjectileBehaviour::Effect::Freeze:
            if (enemy) {
                // Resistance shortens the stop: a value of 2 at resistance 0.25 lasts 1.5, and at
                // resistance 1 or more nothing happens.
                float dur = pb.effectValue * (1.0f - enemy->resistanceToFreeze);
                if (dur > 0.0f) enemy->StopMovement(dur, kFreezeColor, true);
            }
            break;
        case ProjectileBehaviour::Effect::Fear:
            // Fear works on boid enemies alone; a target that is no enemy gives a null cast here.
            if (auto* boid = dynamic_cast<EnemyLogicBoids*>(enemy))
                boid->start_fear(pb.effectValue * (1.0f - boid->resistanceToFreeze));
            break;
        case ProjectileBehaviour::Effect::Attract: {
            eng::log_error("Effect.Attract dovrebbe non essere usato.");
            eng::Transform& t = other.game_object().transform();
            Vec2 to = pb.transform().position() - t.position();
            float step = pb.effectValue * (eng::Engine::current() ? eng::Engine::current()->delta_time() : 0.0f);
            // Snaps to the projectile when the step would overshoot, which also keeps a zero
            // offset from being normalised.
            if (to.magnitude() <= step) t.set_position(pb.transform().position());
            else t.set_position(t.position() + to.normalized() * step);
            break;
        }
    }
    if (dealt > 0.0f) show_number(target, dealt, critical);
    // Only enemies that survive a damaging hit are knocked back.
    if (enemy && dealt > 0.0f && target.hp() > 0.0f && d.shiftFromKickback_c > 0.0f)
        enemy->KickBack(pb.direction * d.shiftFromKickback_c);
    pb.penetrated_hits += target.PenetrationCost();
    // A negative penetration_c means no limit. With 2 and targets costing 1 each, the third hit
    // makes 2 less than 3 and ends the direct hits.
    if (d.penetration_c >= 0.0f && d.penetration_c < static_cast<float>(pb.penetrated_hits)) pb.life = -1.0f;
    return dealt;
}

float ProjectileHits::ProcessExplodingContactWithDamageable(ProjectileBehaviour& pb, eng::Collider2D&, IDamageable& target) {
    const std::shared_ptr<WeaponStats> keep = pb.data_;  // outlives a clean-up the hit causes
    WeaponStats& d = *keep;
    // The blast freezes every enemy it reaches, directly hit ones included.
    if (auto* e = dynamic_cast<EnemyLogic*>(&target))
        for (auto& f : pb.features)
            if (static_cast<BulletFeatureType>(f->type) == BulletFeatureType::FreezeEnemyExplosionInRadius)
                e->StopMovement(f->value1 * (1.0f - e->resistanceToFreeze), kFreezeColor, true);
    // This target has already taken the explosion damage with the direct hit. The check follows
    // the freeze above so that such targets are still frozen.
    if (d.explosionDamageOnDirectHit && in_pierce_list(pb, target)) return 0.0f;
    // The push points away from the centre of the blast, where a direct hit pushes along the
    // flight direction.
    const Vec2 push = (target.transform().position() - pb.transform().position()).normalized();
    const ProjectileBehaviour::Hit hit = hit_damage(pb, d.explosionDamage_c, target);
    const float dmg = hit.damage;
    const bool critical = hit.critical;
    auto* enemy = dynamic_cast<EnemyLogic*>(&target);
    if (pb.coloronHit) target.setDefaultColor(*pb.coloronHit);
    const float dealt = target.applyDamage(dmg, critical, push, false, d.weapon_id);
    if (dealt > 0.0f) show_number(target, dealt, critical);
    if (enemy && dealt > 0.0f && target.hp() > 0.0f && d.shiftFromKickback_c > 0.0f)
        enemy->KickBack(push * d.shiftFromKickback_c);
    return dealt;
}

void ProjectileHits::StartExplosionFromFixedUpdate(ProjectileBehaviour& pb) {
    // Without the flag, targets hit directly can be hurt again by the blast; with it, the list
    // must survive so they can be recognised. data_ must be set on entry.
    if (!pb.data_->explosionDamageOnDirectHit) pb.clear_pierce_list();
    pb.destroyDelay = 0.0f;
    // Set before the radius search below, since ManageGenericCollision reads it to treat those
    // contacts as blast hits.
    pb.exploding = true;
    pb.exploded_.clear();
    const Vec2 ls = pb.transform().local_scale();
    if (eng::CircleCollider2D* c = pb.circle_.get(); c && ls.x != 0.0f) {
        // The collider's radius is multiplied by the object's scale, so it is divided out: a blast
        // of 3 at scale 2 needs a radius of 1.5. A zero scale leaves the radius alone.
        if (pb.forced_bullet_scale.sqr_magnitude() < 1e-10f) c->set_radius(pb.data_->explosionRadius_c / std::fabs(ls.x));
        else c->set_radius(pb.data_->explosionRadius_c * pb.forced_bullet_scale.x / ls.x);
    }
    if (SoundManager* sound = SoundManager::Instance.get())
        sound->playSEClip(pb.data_->soundWhenBulletExplodes, pb.transform().position());
    // Hits what is already in range within this call; later contacts still go through the gate,
    // where exploded_ prevents a second hit.
    explode_in_radius(pb);
}

void ProjectileHits::explode_in_radius(ProjectileBehaviour& pb) {
    eng::PhysicsWorld* world = eng::PhysicsWorld::current();
    if (!world) return;
    float radius = pb.data_->explosionRadius_c;
    // A forced scale enlarges the blast itself: 3 with a forced scale of 1.5 reaches 4.5. A forced
    // scale close to zero counts as not set.
    if (pb.forced_bullet_scale.sqr_magnitude() >= 1e-10f) radius *= std::fabs(pb.forced_bullet_scale.x);
    for (eng::Collider2D* c : world->overlap_circle(pb.transform().position(), radius)) {
        if (!c || c->owner() == pb.owner()) continue;
        eng::Ref<eng::Collider2D> keep(c);
        ManageGenericCollision(pb, *c);
        // A hit can end the flight in the middle of the loop, after which the remaining colliders
        // are left alone.
        if (!pb.exploding || !pb.data_) break;
    }
}

void ProjectileHits::credit(const WeaponStats& d, float dealt) {
    if (d.enemy.id().valid() && !d.player) return;
    if (d.is_temporary_wapon) return;
    // Damage is booked under the weapon that GetPrimitiveData returns, so the ownership test is
    // repeated for that record.
    const WeaponStats& root = d.GetPrimitiveData();
    if (root.enemy.id().valid() && !root.player) return;
    // Fractions are dropped on each hit, not on the total: two hits of 7.9 add 14. A hit below 1
    // adds nothing but still creates the entry.
    const int32_t whole = static_cast<int32_t>(std::trunc(dealt));
    auto add = [whole](Statistics::Counts& damage, Statistics::Counts& acquired, int32_t key) {
        // Checked before the sum below creates the key, so the time is stored with the weapon's
        // first credited damage and not overwritten later.
        if (!damage.count(key)) acquired[key] = GameLogic::run.secondi_passati;
        damage[key] += whole;
    };
    add(Statistics::run.weapon_damage, Statistics::run.weapon_acquired_times, root.weapon_id);
    if (GameLogic::advancedStatsEnabled)
        add(Statistics::run.weapon_damage_advanced, Statistics::run.weapon_acquired_times_advanced,
            root.weapon_id + root.level * 1000);
}

void ProjectileHits::show_number(IDamageable& target, float dealt, bool critical) {
    if (dynamic_cast<PlayerLogic*>(&target)) return;  // the hero shows its own
    // Shows the same whole number that the statistics count, in red when critical.
    DamageBehaviour::Show(target.transform().position(), static_cast<int>(std::trunc(dealt)),
                          critical ? eng::Color{1, 0, 0, 1} : eng::Color::white());
}

}  // namespace vexlo
