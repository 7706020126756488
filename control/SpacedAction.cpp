/*
 * Uses up a distance budget as the object moves between fixed steps and acts when the budget drops
 * below 0.
 */
#include "control/SpacedAction.h"

#include "engine/core/Log.h"

namespace vexlo {

void SpacedAction::describe(eng::Fields<SpacedAction>& f) {
    f.add("space_s", &SpacedAction::space_s).add("repeat", &SpacedAction::repeat).add("action", &SpacedAction::action);
}

VEXLO_REGISTER_COMPONENT(SpacedAction);

void SpacedAction::start() {
    distance_s = space_s;
    last_position = game_object().transform().position();
    if (space_s <= 0.0f) eng::log_warning("SpacedAction on " + game_object().name() + ": space_s is not above 0; it never acts");
}

void SpacedAction::fixed_update() {
    // Stops a non-repeating action that has acted, and keeps a space_s of 0 or less out of the
    // loop, which would never end.
    if (distance_s <= 0.0f) return;
    const eng::Vec2 now = game_object().transform().position();
    distance_s -= eng::Vec2::distance(now, last_position);
    last_position = now;
    // A long step can act several times: with space_s 3, a move of 7 leaves -4, acts at -4 and -1,
    // and carries on with 2.
    while (distance_s < 0.0f) {
        perform();
        if (!repeat) return;
        distance_s += space_s;
    }
}

void SpacedAction::perform() {
    eng::safe_call("spaced action", [this] {
        if (action.action_type == ActivatedAction::ActionType::Istantiate) action.instantiate_at(game_object());
        else if (action.action_type == ActivatedAction::ActionType::DestroySelf) action.destroy_target(game_object());
    });
}

}  // namespace vexlo
