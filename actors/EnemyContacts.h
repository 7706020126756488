#pragma once
// An enemy's contacts: the hero touching its trigger area (hurt at most once a step),
// and the breakable objects it pushes against, damaged every sixteenth step.
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace vexlo {

class EnemyLogic;

class EnemyContacts {
public:
    static void hero_contact_begin(EnemyLogic& e, eng::GameObject& other);
    static void hero_contact_stay(EnemyLogic& e, eng::GameObject& other, bool touching);
    // A stay report: counts when the enemy's own trigger area really touches the hero.
    static void trigger_stay(EnemyLogic& e, eng::Collider2D& other);
    static void destructable_contact(EnemyLogic& e, eng::GameObject& other);
    static void damage_destructables_tick(EnemyLogic& e);

private:
    static void hurt_hero(EnemyLogic& e, eng::GameObject& other);
};

}  // namespace vexlo
