#pragma once
// The actions a scripted trigger runs when it fires: destroy, spawn, damage, teleport,
// clone, shoot, animate, switch components, weather, arrows.
#include <string>

#include "control/ActivatedAction.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class TriggeredAction;

class ActionEffects {
public:
    static void perform(TriggeredAction& t, const ActivatedAction& a);

    // What the camera carries out: a weather change (the scripted object, the weather's
    // number, its power and time), and an arrow that leads the player to the object.
    static inline eng::Event<const eng::GameObject&, int, float, float> WeatherRequested;
    static inline eng::Event<eng::GameObject&> ArrowRequested;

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
