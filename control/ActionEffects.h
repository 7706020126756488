#pragma once
// The actions a scripted trigger runs when it fires: destroy, spawn, damage, teleport,
// clone, shoot, animate, switch components, weather, arrows.
#include "control/ActivatedAction.h"

namespace vexlo {

class TriggeredAction;

class ActionEffects {
public:
    static void perform(TriggeredAction& t, const ActivatedAction& a);

private:
    static void damage(TriggeredAction& t, const ActivatedAction& a);
    static void teleport(TriggeredAction& t, const ActivatedAction& a);
    static void clone_to(TriggeredAction& t, const ActivatedAction& a);
    static void shoot_weapon(TriggeredAction& t, const ActivatedAction& a);
    static void play_animation(TriggeredAction& t, const ActivatedAction& a);
    static void switch_component(TriggeredAction& t, const ActivatedAction& a, bool on);
    static void create_arrow(TriggeredAction& t);
};

}  // namespace vexlo
