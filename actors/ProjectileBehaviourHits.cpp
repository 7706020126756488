// Projectile hits: pierce bookkeeping, what a contact damages, direct and exploding
// hits, the shared hit-damage calculation, credit and numbers.
#include "actors/ProjectileBehaviour.h"

#include <algorithm>
#include <cmath>

#include "actors/EnemyLogic.h"
#include "actors/EnemyLogicBoids.h"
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
#include "presentation/GameObjectPool.h"
#include "presentation/SoundManager.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

using eng::Vec2;

namespace {
// Tint handed to StopMovement by both kinds of freezing, the direct effect and the blast.
const eng::Color kFreezeColor{0.55f, 0.8f, 1.0f, 1.0f};
}  // namespace

// Null if the target is not a component.
eng::Component* ProjectileBehaviour::component_of(IDamageable& d) { return dynamic_cast<eng::Component*>(&d); }

// Compares ids, so listed targets are not dereferenced. A target that is not a component counts as
// not listed.
bool ProjectileBehaviour::in_pierce_list(const IDamageable& d) const {
    auto* c = dynamic_cast<const eng::Component*>(&d);
    if (!c) return false;
    for (auto& r : enemyPierced)
        if (r.id() == c->id()) return true;
    return false;
}

// Decides by tag and by the shooter's side: the hero's shots reach enemies, enemy shots reach the
// hero, and breakable objects are open to both. For an enemy shot the stored id is tested, not the
// enemy object itself. Enemies and the hero are looked up through the parents, so their colliders
// may sit on child objects. component is set along with the result and otherwise left as the
// caller passed it.
IDamageable* ProjectileBehaviour::target_of(eng::Collider2D& other, eng::Component*& component) const {
    eng::GameObject& go = other.game_object();
    IDamageable* d = nullptr;
    if (go.compare_tag("Enemy") && data_->player) {
        auto* e = go.get_component_in_parent<EnemyLogic>();
        d = e;
        component = e;
    } else if (go.compare_tag("Player") && data_->enemy.id().valid() && !data_->player) {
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

void ProjectileBehaviour::on_trigger_enter(eng::Collider2D& other) { ManageGenericCollision(other); }
void ProjectileBehaviour::on_trigger_stay(eng::Collider2D& other) { ManageGenericCollision(other); }

void ProjectileBehaviour::ManageGenericCollision(eng::Collider2D& other) {
    // data_ has to be checked before target_of, which reads it without a test.
    if (GameLogic::run.Paused || !data_ || destroy_started) return;
    // A death this hit causes can end the flight at once (the victory clears the field,
    // a weapon resets its projectiles), which lets go of data_: the hit keeps its own.
    const std::shared_ptr<WeaponController::Data> data = data_;
    eng::Component* comp = nullptr;
    IDamageable* target = target_of(other, comp);
    if (!target || !target->is_alive()) return;
    float dealt = 0.0f;
    bool hit = false;
    if (exploding) {
        if (std::find(exploded_.begin(), exploded_.end(), comp->id()) == exploded_.end()) {
            // Listed before the damage is dealt, so the radius query and the trigger callbacks
            // together hit a target once per explosion.
            exploded_.push_back(comp->id());
            dealt = ProcessExplodingContactWithDamageable(other, *target);
            hit = true;
        }
    } else if (life >= 0.0f && !in_pierce_list(*target)) {
        // A hit that used up the penetration has set life to -1, which turns away further direct
        // contacts until the next fixed step ends the flight.
        dealt = ProcessNonExplodingContactWithDamageable(other, *target);
        hit = true;
    }
    // Effects that deal no damage, such as freezing, earn no credit.
    if (hit && dealt > 0.0f) credit(*data, dealt);
    if (data_) follow_next_enemy();
}

// A projectile that follows enemy to enemy picks the next one once it reaches its target.
void ProjectileBehaviour::follow_next_enemy() {
    for (auto& f : features) {
        if (static_cast<BulletFeatureType>(f->type) != BulletFeatureType::MultiEnemyFollow) continue;
        EnemyLogic* current = data_->target_enemy.get();
        // The next enemy is looked for within 0.5 units of the current one; further away the
        // flight goes on unchanged.
        if (!current || (current->transform().position() - transform().position()).magnitude() >= 0.5f) continue;
        EnemyLogic* next = WeaponController::choose_nearest_enemy(game_object(), 1.0f);
        data_->target_enemy = next;
        // With nobody left to follow, the projectile keeps its last direction.
        if (!next) continue;
        const Vec2 d = next->transform().position() - transform().position();
        const float m = d.magnitude();
        // Sitting exactly on the new target gives a zero direction instead of a division by zero.
        direction = m <= 0.00001f ? Vec2{} : d / m;
        UpdateObjectRotation();
    }
}

// With a hero, luck multiplies a positive chance: 10 with luck 1.5 gives 15, which beats rolls 0
// to 14 of 0 to 99. A chance of zero becomes luck - 1, so luck 3 wins on rolls 0 and 1 and luck 1
// never wins. The roll is drawn even at zero chance, so each call advances weapons_random once.
bool ProjectileBehaviour::roll_critical() const {
    float chance = data_->criticalChance_c;
    if (PlayerLogic* p = data_->player.get()) {
        const float luck = p->luckf_c;
        chance = chance > 0.0f ? chance * luck : luck - 1.0f;
    }
    const int32_t roll = Extensions::Range(NetworkLogic::weapons_random, 0, 100);
    return chance > static_cast<float>(roll);
}

// Rolls anew on each call, so call it once per hit. A base of 10 with multiplier 2 and bonus 5
// gives 25 on a critical hit; the environment factor comes last, so 0.5 makes that 12.5 on a
// breakable object.
ProjectileBehaviour::Hit ProjectileBehaviour::hit_damage(float base, IDamageable& target) const {
    const WeaponController::Data& d = *data_;
    Hit hit{base, roll_critical()};
    if (hit.critical) hit.damage = hit.damage * d.criticalMultiplier_c + d.criticalBonus_c;
    const bool breakable = !dynamic_cast<EnemyLogic*>(&target) && !dynamic_cast<PlayerLogic*>(&target);
    if (d.environment_multiplier != 1.0f && breakable) hit.damage *= d.environment_multiplier;
    return hit;
}

float ProjectileBehaviour::ProcessNonExplodingContactWithDamageable(eng::Collider2D& other, IDamageable& target) {
    const std::shared_ptr<WeaponController::Data> keep = data_;  // outlives a clean-up the hit causes
    WeaponController::Data& d = *keep;
    // Both lists grow together, and before the effect is applied. Effects without damage are
    // listed too, otherwise a freeze would start again with each stay callback.
    enemyPierced.push_back(eng::Ref<eng::Component>(component_of(target)));
    enemyPierced_cooldown.push_back(durationInvulnerability);
    // With explosionDamageOnDirectHit the blast's damage is paid here: 10 plus 30 hits for 40, and
    // the later explosion skips the target while it is still in the pierce list.
    const Hit hit = hit_damage(d.damage_c + (d.explosionDamageOnDirectHit ? d.explosionDamage_c : 0.0f), target);
    const float dmg = hit.damage;
    const bool critical = hit.critical;
    auto* enemy = dynamic_cast<EnemyLogic*>(&target);
    if (coloronHit) target.setDefaultColor(*coloronHit);
    float dealt = 0.0f;
    switch (typeEffect) {
        case Effect::Base: dealt = target.applyDamage(dmg, critical, direction, false, d.weapon_id); break;
        case Effect::Freeze:
            if (enemy) {
                // Resistance shortens the freeze: 2 seconds at resistance 0.25 become 1.5, and at
                // 1 the enemy is not stopped.
                float dur = effectValue * (1.0f - enemy->resistanceToFreeze);
                if (dur > 0.0f) enemy->StopMovement(dur, kFreezeColor, true);
            }
            break;
        case Effect::Fear:
            // Fear works on boid enemies alone and is reduced by the same resistance as freezing.
            if (auto* boid = dynamic_cast<EnemyLogicBoids*>(enemy))
                boid->start_fear(effectValue * (1.0f - boid->resistanceToFreeze));
            break;
        case Effect::Attract: {
            eng::log_error("Effect.Attract dovrebbe non essere usato.");
            eng::Transform& t = other.game_object().transform();
            Vec2 to = transform().position() - t.position();
            float step = effectValue * (eng::Engine::current() ? eng::Engine::current()->delta_time() : 0.0f);
            if (to.magnitude() <= step) t.set_position(transform().position());
            else t.set_position(t.position() + to.normalized() * step);
            break;
        }
    }
    if (dealt > 0.0f) show_number(target, dealt, critical);
    // Survivors alone are pushed back, along the flight direction.
    if (enemy && dealt > 0.0f && target.hp() > 0.0f && d.shiftFromKickback_c > 0.0f)
        enemy->KickBack(direction * d.shiftFromKickback_c);
    penetrated_hits += target.PenetrationCost();
    // With penetration_c 2 and a cost of 1 per target, the third hit ends the flight, since 2 < 3.
    // Zero ends it at the first target with a cost, and a negative value means no limit. The next
    // fixed_update then explodes or destroys the projectile.
    if (d.penetration_c >= 0.0f && d.penetration_c < static_cast<float>(penetrated_hits)) life = -1.0f;
    return dealt;
}

float ProjectileBehaviour::ProcessExplodingContactWithDamageable(eng::Collider2D&, IDamageable& target) {
    const std::shared_ptr<WeaponController::Data> keep = data_;  // outlives a clean-up the hit causes
    WeaponController::Data& d = *keep;
    // The blast freezes every enemy it reaches, directly hit ones included.
    if (auto* e = dynamic_cast<EnemyLogic*>(&target))
        for (auto& f : features)
            if (static_cast<BulletFeatureType>(f->type) == BulletFeatureType::FreezeEnemyExplosionInRadius)
                e->StopMovement(f->value1 * (1.0f - e->resistanceToFreeze), kFreezeColor, true);
    // This target already took the blast's damage with its direct hit.
    if (d.explosionDamageOnDirectHit && in_pierce_list(target)) return 0.0f;
    // The blast pushes away from its centre, whatever direction the projectile was flying in.
    const Vec2 push = (target.transform().position() - transform().position()).normalized();
    const Hit hit = hit_damage(d.explosionDamage_c, target);
    const float dmg = hit.damage;
    const bool critical = hit.critical;
    auto* enemy = dynamic_cast<EnemyLogic*>(&target);
    if (coloronHit) target.setDefaultColor(*coloronHit);
    const float dealt = target.applyDamage(dmg, critical, push, false, d.weapon_id);
    if (dealt > 0.0f) show_number(target, dealt, critical);
    if (enemy && dealt > 0.0f && target.hp() > 0.0f && d.shiftFromKickback_c > 0.0f)
        enemy->KickBack(push * d.shiftFromKickback_c);
    return dealt;
}

void ProjectileBehaviour::StartExplosionFromFixedUpdate() {
    // The pierce list is kept only if the blast must still know who has paid already; otherwise
    // directly hit targets take the explosion as well.
    if (!data_->explosionDamageOnDirectHit) clear_pierce_list();
    destroyDelay = 0.0f;
    // Set before explode_in_radius, because this flag sends contacts down the explosion branch.
    exploding = true;
    exploded_.clear();
    const Vec2 ls = transform().local_scale();
    if (eng::CircleCollider2D* c = circle_.get(); c && ls.x != 0.0f) {
        // The collider's radius is in local units, so the scale is divided out: radius 3 at scale
        // 2 is set as 1.5. A forced scale of 0.5 gives 0.75, which is 1.5 in the world, the same
        // radius explode_in_radius queries.
        if (forced_bullet_scale.sqr_magnitude() < 1e-10f) c->set_radius(data_->explosionRadius_c / std::fabs(ls.x));
        else c->set_radius(data_->explosionRadius_c * forced_bullet_scale.x / ls.x);
    }
    // Played before the hits, which may end the flight and let go of data_.
    if (SoundManager* sound = SoundManager::Instance.get())
        sound->playSEClip(data_->soundWhenBulletExplodes, transform().position());
    explode_in_radius();
}

// Hits everything in the radius now, so that an explosion never depends on whether a
// physics step falls inside its single fixed step.
void ProjectileBehaviour::explode_in_radius() {
    eng::PhysicsWorld* world = eng::PhysicsWorld::current();
    if (!world) return;
    float radius = data_->explosionRadius_c;
    if (forced_bullet_scale.sqr_magnitude() >= 1e-10f) radius *= std::fabs(forced_bullet_scale.x);
    for (eng::Collider2D* c : world->overlap_circle(transform().position(), radius)) {
        if (!c || c->owner() == owner()) continue;
        eng::Ref<eng::Collider2D> keep(c);
        ManageGenericCollision(*c);
        // A hit in this loop can end the flight; the remaining colliders are then left alone.
        if (!exploding || !data_) break;
    }
}

// Books damage for the hero's side alone and leaves temporary weapons out. It goes to the record
// returned by GetPrimitiveData, so that record must belong to the hero's side as well.
void ProjectileBehaviour::credit(const WeaponController::Data& d, float dealt) {
    if (d.enemy.id().valid() && !d.player) return;
    if (d.is_temporary_wapon) return;
    const WeaponController::Data& root = d.GetPrimitiveData();
    if (root.enemy.id().valid() && !root.player) return;
    // Fractions are dropped per hit, not carried over: two hits of 7.9 add 14.
    const int32_t whole = static_cast<int32_t>(std::trunc(dealt));
    auto add = [whole](Statistics::Counts& damage, Statistics::Counts& acquired, int32_t key) {
        // The time is stored at a weapon's first credited hit. This must come before the next
        // line, which creates the key that count looks for.
        if (!damage.count(key)) acquired[key] = GameLogic::run.secondi_passati;
        damage[key] += whole;
    };
    add(Statistics::run.weapon_damage, Statistics::run.weapon_acquired_times, root.weapon_id);
    if (GameLogic::advancedStatsEnabled)
        add(Statistics::run.weapon_damage_advanced, Statistics::run.weapon_acquired_times_advanced,
            root.weapon_id + root.level * 1000);
}

void ProjectileBehaviour::show_number(IDamageable& target, float dealt, bool critical) {
    if (dynamic_cast<PlayerLogic*>(&target)) return;  // the hero shows its own
    // Truncated in the same way as the credited damage, so both show the same whole number.
    DamageBehaviour::Show(target.transform().position(), static_cast<int>(std::trunc(dealt)),
                          critical ? eng::Color{1, 0, 0, 1} : eng::Color::white());
}

}  // namespace vexlo
