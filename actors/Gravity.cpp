/*
 * Keeps each enemy's gravityObject list in step with the areas it stands in: entering adds this
 * area once, leaving takes it out.
 */
#include "actors/Gravity.h"

#include <algorithm>

#include "actors/EnemyLogic.h"
#include "engine/physics/Collider2D.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Gravity);

void Gravity::on_trigger_enter(eng::Collider2D& other) {
    EnemyLogic* e = other.game_object().get_component<EnemyLogic>();
    if (!e) return;
    for (auto& g : e->gravityObject)
        if (g.get() == this) return;
    e->gravityObject.push_back(this);
}

void Gravity::on_trigger_exit(eng::Collider2D& other) {
    EnemyLogic* e = other.game_object().get_component<EnemyLogic>();
    if (!e) return;
    // References to destroyed areas go too, since those never send an exit.
    std::erase_if(e->gravityObject, [this](const eng::Ref<Gravity>& g) { return g.get() == this || !g.get(); });
}

}  // namespace vexlo
