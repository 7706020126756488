#include "actors/EnemyContacts.h"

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

void EnemyContacts::hurt_hero(EnemyLogic& e, GameObject& other) {
    PlayerLogic* h = other.get_component_in_parent<PlayerLogic>();  // the hero or its contact area
    if (!h) return;
    // At most once per step, however many of our colliders report the contact.
    int64_t step = eng::Engine::current() ? static_cast<int64_t>(eng::Engine::current()->fixed_step_count()) : 0;
    if (e.hero_contact_step_ == step) return;
    e.hero_contact_step_ = step;
    h->applyDamageFromSource(e);
}

void EnemyContacts::hero_contact_begin(EnemyLogic& e, GameObject& other) {
    if (GameLogic::run.Paused || !e.alive_ || e.stopMovementFrozen) return;
    hurt_hero(e, other);
}

void EnemyContacts::hero_contact_stay(EnemyLogic& e, GameObject& other, bool touching) {
    if (GameLogic::run.Paused || !e.alive_) return;
    if (other.compare_tag("Player") && !e.stopMovementFrozen && touching) hurt_hero(e, other);
}

void EnemyContacts::trigger_stay(EnemyLogic& e, eng::Collider2D& other) {
    if (e.ignore_next_stay_from_collider.get() == &other) {
        e.ignore_next_stay_from_collider.reset();
        return;
    }
    if (!other.game_object().compare_tag("Player")) return;
    // A flocker's stay counts while its trigger area really touches the hero (the wide
    // flock circle round it reports stays too); another enemy's while any of its trigger
    // colliders, or any of its colliders when it has none, does.
    bool touching = false;
    if (eng::Collider2D* area = e.trigger_collider()) {
        touching = area->is_touching(other);
    } else {
        bool any_trigger = false;
        auto colliders = e.game_object().get_components_in_children<eng::Collider2D>();
        for (eng::Collider2D* c : colliders) any_trigger = any_trigger || c->is_trigger();
        for (eng::Collider2D* c : colliders)
            if ((!any_trigger || c->is_trigger()) && c->is_touching(other)) touching = true;
    }
    hero_contact_stay(e, other.game_object(), touching);
}

void EnemyContacts::destructable_contact(EnemyLogic& e, GameObject& other) {
    if (GameLogic::run.Paused || !e.alive_ || e.damageToDestructable <= 0.0f) return;
    if (!other.compare_tag("Destructable") || !damageable_of(other)) return;
    for (auto& r : e.collided_destructables)
        if (r.get() == &other) return;
    e.collided_destructables.push_back(&other);
}

void EnemyContacts::damage_destructables_tick(EnemyLogic& e) {
    if (e.collided_destructables.empty()) return;
    int before = e.collision_counter++;
    if (before < 15) return;
    e.collision_counter = 0;
    auto hit = e.collided_destructables;
    e.collided_destructables.clear();
    const float dmg = std::trunc(e.damageToDestructable);
    for (auto& r : hit)
        if (GameObject* go = r.get())
            if (IDamageable* d = damageable_of(*go)) d->applyDamage(dmg, false, {}, true, 0);
}

}  // namespace vexlo
