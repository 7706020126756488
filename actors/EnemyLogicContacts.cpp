#include "actors/EnemyLogic.h"

#include <algorithm>

#include "actors/IDamageable.h"
#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"

namespace vexlo {

using eng::GameObject;

namespace {

IDamageable* damageable_of(GameObject& go) {
    for (auto& c : go.components())
        if (auto* d = dynamic_cast<IDamageable*>(c.get())) return d;
    return nullptr;
}

}  // namespace

// ---- Contacts ----------------------------------------------------------------------

void EnemyLogic::hurt_hero(GameObject& other) {
    PlayerLogic* h = other.get_component_in_parent<PlayerLogic>();  // the hero or its contact area
    if (!h) return;
    // At most once per step, however many of our colliders report the contact.
    int64_t step = eng::Engine::current() ? static_cast<int64_t>(eng::Engine::current()->fixed_step_count()) : 0;
    if (hero_contact_step_ == step) return;
    hero_contact_step_ = step;
    h->applyDamageFromSource(*this);
}

void EnemyLogic::hero_contact_begin(GameObject& other) {
    if (GameLogic::run.Paused || !alive_ || stopMovementFrozen) return;
    hurt_hero(other);
}

void EnemyLogic::hero_contact_stay(GameObject& other, bool touching) {
    if (GameLogic::run.Paused || !alive_) return;
    if (other.compare_tag("Player") && !stopMovementFrozen && touching) hurt_hero(other);
}

void EnemyLogic::on_trigger_enter(eng::Collider2D& other) {
    if (other.game_object().compare_tag("Player")) hero_contact_begin(other.game_object());
}

void EnemyLogic::on_trigger_stay(eng::Collider2D& other) {
    if (ignore_next_stay_from_collider.get() == &other) {
        ignore_next_stay_from_collider.reset();
        return;
    }
    if (!other.game_object().compare_tag("Player")) return;
    // A stay report counts when the enemy's own trigger area (its trigger colliders, or
    // any of its colliders when it has none) really touches the hero.
    bool touching = false, any_trigger = false;
    auto colliders = game_object().get_components_in_children<eng::Collider2D>();
    for (eng::Collider2D* c : colliders) any_trigger = any_trigger || c->is_trigger();
    for (eng::Collider2D* c : colliders)
        if ((!any_trigger || c->is_trigger()) && c->is_touching(other)) touching = true;
    hero_contact_stay(other.game_object(), touching);
}

void EnemyLogic::on_collision_enter(const eng::Collision2D& c) {
    if (GameObject* go = c.game_object()) destructable_contact(*go);
}

void EnemyLogic::on_collision_stay(const eng::Collision2D& c) {
    if (GameObject* go = c.game_object()) destructable_contact(*go);
}

void EnemyLogic::destructable_contact(GameObject& other) {
    if (GameLogic::run.Paused || !alive_ || damageToDestructable <= 0.0f) return;
    if (!other.compare_tag("Destructable") || !damageable_of(other)) return;
    for (auto& r : collided_destructables)
        if (r.get() == &other) return;
    collided_destructables.push_back(&other);
}

void EnemyLogic::damage_destructables_tick() {
    if (collided_destructables.empty()) return;
    int before = collision_counter++;
    if (before < 15) return;
    collision_counter = 0;
    auto hit = collided_destructables;
    collided_destructables.clear();
    const float dmg = std::trunc(damageToDestructable);
    for (auto& r : hit)
        if (GameObject* go = r.get())
            if (IDamageable* d = damageable_of(*go)) d->applyDamage(dmg, false, {}, true, 0);
}

}  // namespace vexlo
